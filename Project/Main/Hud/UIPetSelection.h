#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/WorldVec3.h"

namespace GAME {

class Monster;
class UIHudStatusManager;

// The pets the player has picked for one order. A picked pet carries the
// control banner over its head and acknowledges with a sound; the next
// ordinary click in the world sends every picked pet to attack the foe
// under the cursor or to walk to the clicked ground, and ends the pick.
class UIPetSelection
{
public:
    // The key of the game-rules record naming the banner entity.
    static constexpr const char* kBannerKey = "petBannerName";
    // "Select all" takes at most the pets of this many panels.
    static constexpr int kSelectAllCount = 5;

    UIPetSelection() = default;
    virtual ~UIPetSelection() = default;

    void SetOwner(uint32_t id) { owner = id; }
    uint32_t GetOwner() const { return owner; }
    void SetStatusManager(UIHudStatusManager* manager) { statusManager = manager; }

    bool HasSelection() const { return !selection.empty(); }
    bool Contains(uint32_t id) const;
    const std::vector<uint32_t>& GetSelection() const { return selection; }

    // Picks the pet, or drops it when picked already; only the owner's
    // pets can be picked. Null changes nothing.
    void Toggle(Monster* monster);
    // Anything that is not a monster changes nothing.
    void ToggleById(uint32_t id);
    // Every banner comes down and the pick is empty.
    void Clear();
    // Each picked pet still standing gets the order: attack the target when
    // there is one, else move to the point. True when one pet got it.
    bool CommandSelected(uint32_t target, const WorldVec3& point);
    // Drops pets that are gone, are no monsters or are no longer alive.
    void Prune();
    // Toggles the pet of that status panel; nothing past the last.
    void SelectByIndex(int index);
    // A fresh pick of the pets of the first five panels.
    void SelectAll();
    void ShowBanner(Monster& monster);
    void HideBanner(Monster& monster);

private:
    std::vector<uint32_t> selection;
    uint32_t owner = 0;
    UIHudStatusManager* statusManager = nullptr;
};

} // namespace GAME
