#pragma once

#include <cstdint>
#include <string>

#include "Game/Characters/AnimationBase.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItems/FixedItemSound.h"

namespace GAME {

// A chest or other loot container: closed until a touch opens it, never
// closed again. Its controller drops the loot at the open animation's
// "lootGen". It can lock itself while strong monsters stand near, shows a
// locked effect while locked, and stops glowing a while after opening.
class FixedItemContainer : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemContainer)

public:
    // The wait between two checks of the lock radius, and how long an opened
    // container keeps its effects going.
    static constexpr int32_t kRadiusCheckMs = 500;
    static constexpr int32_t kEffectFadeMs = 8000;
    // "LockedClassification" text outside the table: no monster reaches it.
    static constexpr uint32_t kUnknownClassification = 999;

    FixedItemContainer() = default;
    ~FixedItemContainer() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    void SetFixedItemState(FixedItem_State state, uint32_t target, bool instant, bool doSound) override;
    void RequestToUse(uint32_t characterId) override;
    bool IsOfInterest() const override { return GetFixedItemState() == FixedItemState_Closed; }
    bool CanCollide(const Entity* other) const override;

    // Whether no living monster of the lock classification or above stands within the lock
    // radius.
    bool CheckRadiusClear() const;

    bool IsRadiusLockEnabled() const { return radiusLockEnabled; }
    uint32_t GetLockClassification() const { return lockClassification; }
    bool IsNotYetOpened() const { return notYetOpened; }
    uint32_t GetOpener() const { return opener; }
    // The locked effect's object id while attached, else 0.
    uint32_t GetLockedEffectId() const { return lockedEffectId; }
    int32_t GetEffectFadeCountdown() const { return effectFadeCountdown; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void Open();
    void UpdateLockedEffect();
    void StopAttachedEffects();

    AnimationSingle idleAnimation;
    AnimationSingle openAnimation;
    FixedItemSound openSound;
    std::string openFxPak;
    bool pathableWhenOpen = false;
    bool collisionsDisabled = false;
    bool radiusLockEnabled = false;
    bool notYetOpened = true;
    float lockRadius = 0.0f;
    uint32_t lockClassification = 0;
    int32_t radiusCheckCountdown = 0;
    uint32_t opener = 0;
    std::string lockedEffect;
    uint32_t lockedEffectId = 0;
    int32_t effectFadeCountdown = kEffectFadeMs;
};

} // namespace GAME
