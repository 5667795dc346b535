#pragma once

#include "Engine/World/Entity.h"

namespace GAME {

// A placed visual effect. Its emitters run between StartEmitting and
// StopEmitting.
class EffectEntity : public Entity
{
    GAME_DECLARE_CLASS(EffectEntity)

public:
    EffectEntity() = default;
    ~EffectEntity() override;

    void StartEmitting();
    void StopEmitting();
    bool IsEmitting() const { return emitting; }

    // Marks an effect spawned onto a parent: it goes when its parent goes.
    void MakeSelfDeletingChild() { selfDeletingChild = true; }
    bool IsSelfDeletingChild() const { return selfDeletingChild; }

private:
    bool emitting = false;
    bool selfDeletingChild = false;
};

} // namespace GAME
