/*
 * Switches a placed effect's emitting flag; repeating either call changes nothing.
 */
#include "Engine/Render/EffectEntity.h"

namespace GAME {

GAME_REGISTER_CLASS(EffectEntity, Entity)

EffectEntity::~EffectEntity() = default;

void EffectEntity::StartEmitting()
{
    emitting = true;
}

void EffectEntity::StopEmitting()
{
    emitting = false;
}

} // namespace GAME
