#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Game/Attributes/AttributePak.h"
#include "Game/Rules/GameText.h"

namespace GAME {

class Character;

// What a player's pets give their owner's characters: attributes from one
// record, for the pet types it names. Owned by whoever made it.
class PetBonus
{
public:
    // The class a pet bonus record names.
    static constexpr const char* kRecordClass = "PetBonus";

    PetBonus() = default;
    virtual ~PetBonus() = default;

    PetBonus(const PetBonus&) = delete;
    PetBonus& operator=(const PetBonus&) = delete;

    // A loaded bonus of the record; null when there is no such record (a
    // missing record gives no bonus rather than an empty one).
    static std::unique_ptr<PetBonus> CreateFromRecord(const std::string& record);

    // Reads the record through the object manager; a missing record leaves
    // an empty bonus.
    void Load(const std::string& record);
    void PostLoad() {}
    // The record exists and is a pet bonus's.
    static bool IsPetBonusRecord(const std::string& record);

    const std::string& GetRecordName() const { return recordName; }
    const AttributePak& GetAttributePak() const { return attributePak; }
    const std::vector<std::string>& GetPetTypeNames() const { return petTypeNames; }
    float GetMarketAdjustmentPercent() const { return marketAdjustmentPercent; }
    int GetPetBonusCost() const { return petBonusCost; }
    // True when either list is empty or they share a name (case and slash
    // direction ignored).
    bool AppliesToPetTypes(const std::vector<std::string>& petTypes) const;
    // Through the game engine under the character's id, only for the
    // character this machine controls: each machine installs its own.
    void InstallOnCharacter(Character& character, unsigned level) const;
    void RemoveFromCharacter(Character& character, unsigned level) const;
    // Adds the bonus's cost and market adjustment to an item's.
    void ContributeCost(int& cost, float& marketAdjustment) const;
    // A separator, the pets it is for (style 54, a longer list under a header
    // in the caller's style), then the attributes at the level (style 55).
    void GetUIDisplayText(GameTextClass headerStyle, std::vector<GameTextLine>& lines, unsigned level) const;
    // The same for the next level (styles 56 and 57); when the attributes do
    // not change, the list is left as it was.
    void GetUIDisplayNextText(GameTextClass headerStyle, std::vector<GameTextLine>& lines, unsigned level,
                              unsigned nextLevel) const;

private:
    void AppendPetTypeLines(GameTextClass headerStyle, GameTextClass nameStyle, std::vector<GameTextLine>& lines) const;

    std::string recordName;
    AttributePak attributePak;
    std::vector<std::string> petTypeNames;
    float marketAdjustmentPercent = 0.0f;
    int petBonusCost = 0;
};

} // namespace GAME
