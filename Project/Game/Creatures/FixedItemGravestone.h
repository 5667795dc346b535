#pragma once

#include <cstdint>
#include <string>

#include "Game/Characters/AnimationBase.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItems/FixedItemSound.h"

namespace GAME {

// The gravestone a dead player leaves: its owner touches it to win back the
// experience lost. It dissolves once used or once the game engine forgets it.
class FixedItemGravestone : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemGravestone)

public:
    static constexpr const char* kDissolveTexture = "System/Textures/Cloud.tex";

    FixedItemGravestone() = default;
    ~FixedItemGravestone() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    // Only its owner: the experience comes back (sent from the deciding
    // machine; the owner's own client takes it without sending), then the
    // stone dissolves.
    void RequestToUse(uint32_t characterId) override;
    std::u16string GetGameDescription(bool highlight, bool colour) const override;

    void SetOwner(uint32_t playerId) { owner = playerId; }
    uint32_t GetOwner() const { return owner; }
    bool IsDying() const { return dying; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void PlayAnim(bool dissolve);

    bool dying = false;
    int32_t dissolveCountdown = 0;
    int32_t dissolveTimeMs = 0;
    AnimationSingle closeAnimation;
    AnimationSingle openAnimation;
    FixedItemSound openSound;
    FixedItemSound closeSound;
    std::string graveEffect;
    uint32_t graveEffectId = 0;
    uint32_t owner = 0;
};

} // namespace GAME
