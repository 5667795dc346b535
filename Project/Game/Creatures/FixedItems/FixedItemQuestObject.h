#pragma once

#include <string>

#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/FixedItems/FixedItemLooks.h"

namespace GAME {

// A quest's object whose look follows its lock: closed while locked, open
// once a quest unlocks it. Only a locked one reports its use.
class FixedItemQuestObject : public FixedItem
{
    GAME_DECLARE_CLASS(FixedItemQuestObject)

public:
    FixedItemQuestObject() = default;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    void SetLock(bool value) override;
    void RequestToUse(uint32_t characterId) override;
    void AnimationCallback(int channel, const Name& event) override;
    bool IsOfInterest() const override { return IsLocked(); }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    // The pose of the lock; instant shows its end without sound or effect.
    void SetOperation(bool instant);

    OpenClosedLooks looks;
    bool pathableWhenOpen = false;
    bool updated = false;
};

} // namespace GAME
