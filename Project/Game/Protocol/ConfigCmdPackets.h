#pragma once

#include "Engine/Net/TypedPacket.h"

namespace GAME {

// Configuration commands: changes to a character's equipment, attributes, skills and states.
// Each type is a class of its own; its contents come with the rules that send it.
using AttachItemConfigCmdPacket = TypedPacket<94>;
using DetachItemConfigCmdPacket = TypedPacket<95>;
using ReleasePetConfigCmdPacket = TypedPacket<96>;
using UseItemConfigCmdPacket = TypedPacket<97>;
using UseRelicConfigCmdPacket = TypedPacket<98>;
using PickupItemConfigCmdPacket = TypedPacket<99>;
using CreateRemoveSkillBuffConfigCmdPacket = TypedPacket<100>;
using SkillTargetResultConfigCmdPacket = TypedPacket<101>;
using IncBaseStrengthConfigCmdPacket = TypedPacket<102>;
using DecBaseStrengthConfigCmdPacket = TypedPacket<103>;
using IncBaseDexterityConfigCmdPacket = TypedPacket<104>;
using DecBaseDexterityConfigCmdPacket = TypedPacket<105>;
using IncBaseIntelligenceConfigCmdPacket = TypedPacket<106>;
using DecBaseIntelligenceConfigCmdPacket = TypedPacket<107>;
using IncBaseLifeConfigCmdPacket = TypedPacket<108>;
using DecBaseLifeConfigCmdPacket = TypedPacket<109>;
using IncBaseManaConfigCmdPacket = TypedPacket<110>;
using DecBaseManaConfigCmdPacket = TypedPacket<111>;
using ReleaseTrapConfigCmdPacket = TypedPacket<112>;
using ReleaseStunConfigCmdPacket = TypedPacket<113>;
using ReleaseSleepConfigCmdPacket = TypedPacket<114>;
using ReleaseImmobilizeConfigCmdPacket = TypedPacket<115>;
using CreateProjectileConfigCmdPacket = TypedPacket<116>;
using SpawnObjectConfigCmdPacket = TypedPacket<117>;
using SkillStateUpdateConfigCmdPacket = TypedPacket<118>;
using SkillActiveStateUpdateConfigCmdPacket = TypedPacket<119>;
using RemoveInventoryItemConfigCmdPacket = TypedPacket<120>;
using AddInventoryItemConfigCmdPacket = TypedPacket<121>;
using CreateArtifactConfigCmdPacket = TypedPacket<122>;
using EnchanterRecoveryConfigCmdPacket = TypedPacket<123>;
using FixedItemStateChangeConfigCmdPacket = TypedPacket<124>;
using FixedItemTargetConfigCmdPacket = TypedPacket<125>;
using FixedItemSkillTargetConfigCmdPacket = TypedPacket<126>;
using StrategicMovementTargetConfigCmdPacket = TypedPacket<127>;
using PlaySoundConfigCmdPacket = TypedPacket<137>;
using RequestAllyAttackConfigCmdPacket = TypedPacket<138>;
using RequestAllyMoveConfigCmdPacket = TypedPacket<139>;
using ShowCharacterConfigCmdPacket = TypedPacket<140>;
using StartStopDamageEffectConfigCmdPacket = TypedPacket<141>;
using ActivateSkillConfigCmdPacket = TypedPacket<142>;
using QuestMoveCompletedConfigCmdPacket = TypedPacket<143>;
using QuestAnimationCompletedConfigCmdPacket = TypedPacket<144>;
using DisableRirodaSkillEffectsConfigCmdPacket = TypedPacket<145>;
using SetCausesAngerConfigCmdPacket = TypedPacket<146>;
using SetInvincibleConfigCmdPacket = TypedPacket<147>;
using SetTeamConfigCmdPacket = TypedPacket<148>;

} // namespace GAME
