/*
 * Gives a character its audible and visible feedback: damage and buff packs switched on and off,
 * one-time effects placed in the world, and sounds looked up by id just before they play. Many of
 * the sound methods take the same path, from a stored id through SoundById to Play3D at the
 * character's position, and stay silent when the lookup gives nothing. Absolute-damage effects
 * must be armed by ResetAbsEffects and then fire at most once per type until the next reset. Net
 * sounds travel as an index into netSounds, so a pack has to be registered before it can be played
 * that way.
 */
#include "Game/Characters/Character.h"

#include <algorithm>

#include "Engine/Audio/AmbianceManager.h"
#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Characters/SpecialCharHandler.h"
#include "Game/Control/ControllerBaseCharacter.h"
#include "Game/Characters/RegionWorld.h"

namespace GAME {

namespace {

// Zero stands for no sound and skips the lookup. Callers test for null, which covers both an unset
// id and an id without an object.
SoundPak* SoundById(uint32_t id)
{
    return id != 0 ? ObjectManager::Get()->GetObject<SoundPak>(id) : nullptr;
}

// The damage packs in the order of their record keys.
int DamagePakIndex(CombatAttributeType type)
{
    // The result is a subscript into damageFxPaks, so this numbering and the order of that array
    // must change together. Fire gives 2, for instance, and a type without a pack gives -1.
    switch (type) {
    case CombatAttributeType_Cold: return 0;
    case CombatAttributeType_Lightning: return 1;
    case CombatAttributeType_Fire: return 2;
    case CombatAttributeType_Poison: return 3;
    case CombatAttributeType_Life: return 4;
    case CombatAttributeType_Bleeding: return 5;
    case CombatAttributeType_AttackSpeed: return 6;
    case CombatAttributeType_SpellCastSpeed: return 7;
    case CombatAttributeType_RunSpeed: return 8;
    case CombatAttributeType_OffensiveAbility: return 9;
    case CombatAttributeType_DefensiveAbility: return 10;
    case CombatAttributeType_OffensiveReduction: return 11;
    case CombatAttributeType_DefensiveReduction: return 12;
    case CombatAttributeType_LifeLeach: return 13;
    case CombatAttributeType_ManaLeach: return 14;
    case CombatAttributeType_Fumble: return 15;
    case CombatAttributeType_Sleep: return 16;
    default: return -1;
    }
}

const Name& TargetPoint()
{
    // Built on the first call and reused, so the name is not created again for each effect or
    // fall.
    static const Name target = Name::Create("Target");
    return target;
}

} // namespace

// ---- Damage and buff packs ----

void Character::StartDamageEffect(CombatAttributeType type)
{
    // The sign is tested before the cast, because -1 converted to size_t would become a huge
    // subscript.
    if (const int index = DamagePakIndex(type); index >= 0)
        damageFxPaks[static_cast<std::size_t>(index)].Enable(true);
}

void Character::StopDamageEffect(CombatAttributeType type)
{
    if (const int index = DamagePakIndex(type); index >= 0)
        damageFxPaks[static_cast<std::size_t>(index)].Enable(false);
}

void Character::ClearDamageFxs()
{
    // Disabling does not depend on which packs are on, so this can be called at any time.
    for (CharFxPak& pak : damageFxPaks)
        pak.Enable(false);
    // The freeze effect has a handler of its own outside the pack array, so the loop above does
    // not reach it.
    if (freezeHandler != nullptr)
        freezeHandler->Disable();
    // Counts every clear, including one that found nothing switched on.
    ++damageFxClears;
}

void Character::SetCharacterBuffFx(CharacterBuff buff, bool on)
{
    if (!on) {
        StopCharacterBuffFx(buff);
        return;
    }
    // A buff that has no pack yields null and is ignored, here and in StopCharacterBuffFx.
    if (CharFxPak* pak = GetBuffFxPak(buff); pak != nullptr)
        pak->Enable(true);
}

void Character::StopCharacterBuffFx(CharacterBuff buff)
{
    if (CharFxPak* pak = GetBuffFxPak(buff); pak != nullptr)
        pak->Enable(false);
}

// ---- Absolute damage ----

void Character::FireAbsEffect(CombatAttributeType type)
{
    // Leaving here does not mark the type as fired, so it can still fire once the character is in
    // the world and armed.
    if (!IsInWorld() || !absEffectsArmed)
        return;
    auto found = absEffects.find(type);
    if (found == absEffects.end() || found->second.fired)
        return;
    AbsEffect& entry = found->second;
    // Set before anything is created, so a failed load or a refused placement also uses up this
    // type until ResetAbsEffects.
    entry.fired = true;
    const WorldCoords at = GetAttachedCoords(TargetPoint());
    if (!entry.effect.empty()) {
        if (auto* effect = ObjectManager::Get()->CreateObjectFromFile<EffectEntity>(entry.effect); effect != nullptr) {
            effect->StartEmitting();
            World* world = WorldOf(at.GetRegion());
            // AddEntity is tried only with both a world and a region. If one is lacking or the
            // call returns false, the new object is destroyed here, since nothing else would keep
            // track of it.
            if (world == nullptr || at.GetRegion() == nullptr || !world->AddEntity(effect, at, true))
                ObjectManager::Get()->DestroyObjectEx(effect, __FILE__, __LINE__);
        }
    }
    // The sound does not depend on the effect: it plays at the same point even if no effect is set
    // or could be placed.
    if (SoundPak* sound = SoundById(entry.sound); sound != nullptr)
        sound->Play3D(at.GetOrigin(), false, true);
}

void Character::ResetAbsEffects()
{
    // The flags are cleared for every type together, so after this each entry can fire once more.
    for (auto& entry : absEffects)
        entry.second.fired = false;
    absEffectsArmed = true;
}

void Character::DisarmAbsEffects()
{
    // The fired flags keep their values; arming again through ResetAbsEffects is what clears them.
    absEffectsArmed = false;
}

// ---- Attached and spawned effects ----

void Character::OneShotParticleEffect(const std::string& effect, const std::string& attachPoint)
{
    pfxManager.OneShotParticleEffect(effect, attachPoint);
}

void Character::StartSpawnEffect()
{
    if (!spawnEffect.empty()) {
        if (auto* effect = ObjectManager::Get()->CreateObjectFromFile<Entity>(spawnEffect); effect != nullptr) {
            World* world = WorldOf(GetRegion());
            // The id is stored only after the entity has entered the world, so spawnEffectId is
            // not set to an object that the other branch destroys.
            if (world != nullptr && GetRegion() != nullptr && world->AddEntity(effect, GetCoords(), true))
                spawnEffectId = effect->GetObjectId();
            else
                ObjectManager::Get()->DestroyObjectEx(effect, __FILE__, __LINE__);
        }
    }
    if (SoundPak* sound = SoundById(spawnSoundEffect); sound != nullptr)
        sound->Play3D(GetCoords().GetOrigin(), false, true);
}

void Character::StopAttachedEffects()
{
    // Attached entities of other kinds are passed over. The effects are told to stop emitting;
    // this loop does not detach or destroy them.
    for (int i = 0; i < GetNumAttachedEntities(); ++i)
        if (auto* effect = DynamicCast<EffectEntity>(GetAttachedEntity(i)); effect != nullptr)
            effect->StopEmitting();
}

float Character::GetAmbientHighlight() const
{
    Region* region = GetRegion();
    // Above ground, or without a region, there is no highlight at all.
    if (region == nullptr || !region->IsUnderground())
        return 0.0f;
    if (gEngine == nullptr || gEngine->GetAmbianceManager() == nullptr)
        return 0.0f;
    const Color sky = gEngine->GetAmbianceManager()->GetSkyAmbientColor(AmbianceManager::Underground);
    // The highlight shrinks as the mean of the three channels grows. With each channel at 0.2 the
    // sum 0.6 times 0.333 is about 0.2, which leaves 0.2; from a mean of about 0.4 upward the
    // clamp holds the result at zero.
    return std::max(0.0f, 0.4f - (sky.red + sky.green + sky.blue) * 0.333f);
}

// ---- Sounds ----

SoundPak* Character::GetSwipeSound() const
{
    return SoundById(swipeSound);
}

SoundPak* Character::GetAttackSound() const
{
    return SoundById(attackSound);
}

void Character::PlayAttackSound()
{
    if (SoundPak* sound = SoundById(attackSound); sound != nullptr)
        sound->Play3D(GetCoords().GetOrigin(), false, true);
}

void Character::PlayArmSwipeSound()
{
    if (SoundPak* sound = SoundById(swipeSound); sound != nullptr)
        sound->Play3D(GetCoords().GetOrigin(), false, true);
}

void Character::PlayStunSound()
{
    if (SoundPak* sound = SoundById(stunSound); sound != nullptr)
        sound->Play3D(GetCoords().GetOrigin(), false, true);
}

void Character::PlayLootSound()
{
    if (SoundPak* sound = SoundById(lootSound); sound != nullptr)
        sound->Play3D(GetCoords().GetOrigin(), false, true);
}

void Character::PlayImpactSound()
{
    // The process-wide 15-bit generator: sound chances need not agree between machines.
    const float draw = static_cast<float>(Rand15()) * (1.0f / static_cast<float>(kRand15Max)) * 100.0f;
    // The draw is scaled to percent: with a chance of 30, a draw of 29.9 plays and a draw of 30
    // does not.
    if (draw >= impactSoundChance)
        return;
    if (SoundPak* sound = SoundById(impactSound); sound != nullptr)
        sound->Play3D(GetCoords().GetOrigin(), false, true);
}

void Character::PlayBodyFallSound(PhysicsSurface surface)
{
    const WorldCoords at = GetAttachedCoordsInRegion(TargetPoint(), true);
    // Water replaces the fall sound entirely: the method returns even when no splash is set or
    // there is no mesh instance.
    if (surface == PhysicsSurface::Water) {
        if (SoundPak* splash = SoundById(splashSound); splash != nullptr && GetMeshInstance() != nullptr)
            splash->Play3D(at.GetOrigin(), false, true);
        return;
    }
    static const Name bodyFall = Name::Create("bodyFallSound");
    animationSound.PlaySound(this, bodyFall, &at);
}

void Character::PlayDeathSound()
{
    static const Name death = Name::Create("deathSound1");
    animationSound.PlaySound(this, death, nullptr);
}

void Character::PlayAnimationSound(Actor& actor, const Name& event)
{
    animationSound.PlaySound(&actor, event, nullptr);
}

void Character::PlayLoopingRunningSound()
{
    // Set before the lookup, so the flag is raised even when there is no sound or the loop is
    // already running.
    runningSoundPlaying = true;
    SoundPak* sound = SoundById(loopingRunningSound);
    // The playing test keeps repeated calls from starting a second loop on top of the first.
    if (sound == nullptr || sound->IsPlaying())
        return;
    const WorldVec3& path = GetPathPosition();
    // The path position counts only when it has a region; otherwise the character's own origin is
    // used.
    sound->Play3D(path.GetRegion() != nullptr ? path : GetCoords().GetOrigin(), true, true);
    sound->Track(GetObjectId());
}

void Character::StopLoopingRunningSound()
{
    runningSoundPlaying = false;
    // Only a sound that is playing is faded, while the flag above is cleared in any case.
    if (SoundPak* sound = SoundById(loopingRunningSound); sound != nullptr && sound->IsPlaying())
        sound->FadeLastPlayedSound(loopingRunningSoundFadeTime, false);
}

void Character::PlayLowHealthSoundIfNeeded(float life)
{
    const float max = GetTotalCharAttribute(CharAttributeType_Life);
    // Once played, the warning waits until life climbs back to the reset level, so life wavering
    // around the trigger does not repeat it. With a maximum of 200, a trigger level of 25 and a
    // reset level of 50, it plays at 50 or less and is ready again at 100 or more.
    if (lowHealthSoundPlayed) {
        if (life >= max * lowHealthResetLevel * 0.01f)
            lowHealthSoundPlayed = false;
        return;
    }
    if (life > max * lowHealthTriggerLevel * 0.01f)
        return;
    lowHealthSoundPlayed = true;
    if (SoundPak* sound = SoundById(lowHealthSound); sound != nullptr)
        sound->Play3D(GetCoords().GetOrigin(), false, true);
    // Told once per warning, whether or not a sound is set.
    if (ControllerBaseCharacter* controller = GetBaseController(); controller != nullptr)
        controller->LowHealth();
}

// ---- Sounds every machine plays ----

void Character::RegisterNetSound(SoundPak* pak)
{
    // The position in this list is what PlayNetSound sends, so every machine has to register the
    // same packs in the same order.
    if (pak != nullptr)
        netSounds.push_back(pak->GetObjectId());
}

void Character::PlayNetSound(SoundPak* pak)
{
    if (pak == nullptr)
        return;
    const auto found = std::find(netSounds.begin(), netSounds.end(), pak->GetObjectId());
    // A pack that was not registered has no index to send, so it is logged and not played at all.
    if (found == netSounds.end()) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityError, "%s attempted to play an invalid Net Sound.", GetObjectName());
        return;
    }
    // Sends the position instead of the pack's id, and OnPlayNetSound resolves it against the
    // receiver's own list. The first registered pack is sent as 0; a pack registered twice uses
    // its first position.
    Enqueue(new PlaySoundConfigCmd(GetObjectId(), static_cast<uint32_t>(found - netSounds.begin())));
}

void Character::CollisionCallback(const CollisionData& data)
{
    // Contacts without the first flag are ignored, so they do not repeat the fall sound.
    if (data.first)
        PlayBodyFallSound(data.surface);
}

} // namespace GAME
