/*
 * Carries a loose world object through a small state machine and throws it. SetAvailability looks
 * for a free object, SwipeAction looks again and claims one, and Update then drives the phase from
 * reaching beam to holding, one step a call. ActivateNow hands the held object a ProjectileInfo
 * and launches it, and TargetResult deals the damage for the ids it receives. The held object,
 * puppet, beam and sound are kept as object ids and looked up anew at each use, so one that has
 * vanished is simply skipped. Every way out goes through LetGo, which clears the ids of object,
 * puppet and beam.
 */
#include "Game/Skills/Launchers/Skill_AttackTelekinesis.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/ChaosBeam.h"
#include "Engine/World/World.h"
#include "Game/Characters/AnimationSet.h"
#include "Game/Characters/CharFxPak.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Effects/Puppet.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Game/Skills/Projectiles/ProjectileTelekinesis.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackTelekinesis, SkillActivatedSpell)

namespace {

const Name& TelekinesisHandPoint()
{
    static const Name kHand = Name::Create("SpecialHit01");
    return kHand;
}

const Name& TelekinesisWrist()
{
    static const Name kWrist = Name::Create("Wrist");
    return kWrist;
}

// Degrees per millisecond the wobble turns.
constexpr float kTelekinesisWobbleRate = 0.18f;

} // namespace

// The two offsets shift the phase of the second and third wobble axes. With no game engine both
// stay 0 and the three axes swing in step.
Skill_AttackTelekinesis::Skill_AttackTelekinesis() : beamOriginFx(std::make_unique<CharFxPak>())
{
    kindLabel = "^bTelekinesis Projectile Attack";
    primary = false;
    secondary = true;
    if (gGameEngine != nullptr) {
        wobbleOffset1 = static_cast<float>(gGameEngine->GetRandomGen().IGenerate(0, 36));
        wobbleOffset2 = static_cast<float>(gGameEngine->GetRandomGen().IGenerate(0, 36));
    }
}

Skill_AttackTelekinesis::~Skill_AttackTelekinesis()
{
    // The beam and the puppet live in the world only while the skill holds
    // something: a skill going away (with its caster) takes them along.
    if (ObjectManager::Get() != nullptr) {
        // LetGo must run before the sound pack is destroyed, because it still looks that pack up
        // to fade its last sound.
        LetGo();
        if (SoundPak* sound = FindObject<SoundPak>(beamSound); sound != nullptr)
            ObjectManager::Get()->DestroyObjectEx(sound, __FILE__, __LINE__);
    }
    beamSound = 0;
}

// Reads the speeds and effect names; beam and puppet are kept as names and made afresh at each
// claim, while the sound pack is created here once and reused. headVelocity defaults to 0, and the
// beam phase advances only with a positive value.
void Skill_AttackTelekinesis::Load(const LoadTable& table)
{
    SkillActivatedSpell::Load(table);
    loopingAnimation = Name::Create(table.GetValue("specialLoopingAnimationName", ""));
    endingAnimation = Name::Create(table.GetValue("specialEndingAnimationName", ""));
    headVelocity = table.GetFloat("headVelocity", 0.0f);
    beamName = table.GetValue("chaosBeamName", "");
    puppetName = table.GetValue("puppetName", "");
    liftSpeed = table.GetFloat("liftSpeed", 2.0f);
    moveOverHeadVelocity = table.GetFloat("moveOverHeadVelocity", 3.0f);
    beamOriginFx->LoadFromDatabase(table.GetValue("beamOriginCharFxPak", ""));
    const std::string sound = table.GetValue("chaosBeamSound", "");
    if (!sound.empty() && ObjectManager::Get() != nullptr)
        if (SoundPak* made = ObjectManager::Get()->CreateObjectFromFile<SoundPak>(sound); made != nullptr)
            beamSound = made->GetObjectId();
}

// The effect pack needs the caster's object id as parent before it is initialized, so SetParent
// comes first. UnInstall undoes both with UnLoad and parent 0.
void Skill_AttackTelekinesis::Install(Character* character)
{
    SkillActivatedSpell::Install(character);
    if (character != nullptr) {
        beamOriginFx->SetParent(character->GetObjectId());
        beamOriginFx->InitializeFxPak();
    }
}

void Skill_AttackTelekinesis::UnInstall(Character* character)
{
    beamOriginFx->UnLoad();
    beamOriginFx->SetParent(0);
    SkillActivatedSpell::UnInstall(character);
}

bool Skill_AttackTelekinesis::PreLoad(int priority, bool force)
{
    const bool loaded = SkillActivatedSpell::PreLoad(priority, force);
    beamOriginFx->PreLoad();
    if (SoundPak* sound = FindObject<SoundPak>(beamSound); sound != nullptr)
        sound->PreLoad(ResourcePriority::Normal);
    return loaded;
}

// Fills objectToThrow with one free object near the position, or leaves it 0 when there is no
// world, region or engine. It only chooses; nothing is reserved until ClaimObject runs.
void Skill_AttackTelekinesis::FindObjectToThrow(const WorldVec3& position)
{
    // Cleared before the early return, so a failed search can't leave the choice of an earlier one
    // behind.
    objectToThrow = 0;
    World* world = World::GetCurrent();
    if (world == nullptr || position.GetRegion() == nullptr || gGameEngine == nullptr)
        return;
    std::vector<Entity*> near;
    world->GetEntitiesInSphere(near, position.GetRegion(), Sphere(position.GetRegionPosition(), kSearchRadius), true,
                               EntityListInitialized);
    std::vector<uint32_t> free;
    // The sphere query yields entities of all kinds. Kept are telekinesis objects that no one is
    // using and whose origin lies within kSearchRadius: one at 11.5 stays, one at 12.5 is dropped
    // even if the query returned it.
    for (Entity* entity : near) {
        const auto* object = DynamicCast<ProjectileTelekinesis>(entity);
        if (object != nullptr && !object->IsInUse() &&
            world->GetDistance(object->GetCoords().GetOrigin(), position) <= kSearchRadius)
            free.push_back(object->GetObjectId());
    }
    objectToThrow = gGameEngine->PickObject(free, {});
}

// Usable only if the base check passes and a free object is near. While something is already held
// the answer is true at once, without a new search or the base check, so mana and cooldown can't
// interrupt a cast in progress.
bool Skill_AttackTelekinesis::SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown)
{
    if (heldObject != 0)
        return true;
    Character* owner = GetManager()->GetParent();
    // The search is centred on the manager's parent, and on the passed character only when there
    // is no parent.
    FindObjectToThrow((owner != nullptr ? *owner : character).GetCoords().GetOrigin());
    const bool usable = SkillActivatedSpell::SetAvailability(character, ignoreMana, ignoreCooldown);
    if (objectToThrow == 0) {
        // Set after the base check, so the lack of an object replaces whatever reason that check
        // left, even when it failed too.
        reason = static_cast<Skill_UseQuery>(6);
        return false;
    }
    return usable;
}

// Starts the cast. The object found by SetAvailability may since have been taken or moved, so the
// search is repeated here, right before the claim. The looping animation plays whether or not the
// claim succeeds.
void Skill_AttackTelekinesis::SwipeAction(Character& character, const Name& event, uint32_t targetId,
                                          const WorldVec3& targetPosition)
{
    SkillActivatedSpell::SwipeAction(character, event, targetId, targetPosition);
    FindObjectToThrow(character.GetCoords().GetOrigin());
    ClaimObject(character);
    if (AnimationSet* animations = character.GetAnimationSet(); animations != nullptr)
        animations->PlayAnimationIfAvailable(character, AnimationSet_TypeSpecial, loopingAnimation, 1.0f, true, 0);
}

// Takes the chosen object for this caster and sets up all that the phases in Update work on: hand
// and object coordinates, distance, puppet, beam and sound. Returns false and changes nothing when
// the object is gone or in use. Puppet and beam are optional; without a puppet the beam ends at
// the object itself.
bool Skill_AttackTelekinesis::ClaimObject(Character& character)
{
    auto* object = objectToThrow != 0 ? FindObject<ProjectileTelekinesis>(objectToThrow) : nullptr;
    if (object == nullptr || object->IsInUse())
        return false;
    object->ProjectileCome(character.GetObjectId());
    beamProgress = 0.0f;
    heldObject = objectToThrow;
    phase = PhaseBeamReaching;

    // The hand position is taken once, here. Lifting, moving and holding all aim at this stored
    // place, whereas the near end of the beam follows the live hand in Update.
    handCoords = character.GetAttachedCoords(TelekinesisHandPoint());
    claimCoords = object->GetCoords();
    carryCoords = claimCoords;
    World* world = World::GetCurrent();
    // Measured before the lift and never again, so MoveEntity's speed is relative to this first
    // distance, not to what remains after lifting.
    moveDistance = world != nullptr ? world->GetDistance(handCoords.GetOrigin(), claimCoords.GetOrigin()) : 0.0f;
    moved = 0.0f;

    ObjectManager* objects = ObjectManager::Get();
    WorldVec3 farEnd = claimCoords.GetOrigin();
    if (!puppetName.empty() && world != nullptr)
        if (Puppet* puppet = objects->CreateObjectFromFile<Puppet>(puppetName); puppet != nullptr) {
            // Hidden until the beam has arrived; Update shows it and starts its animation at the
            // end of PhaseBeamReaching.
            puppet->SetVisibility(false);
            // Facing away from the caster.
            WorldVec3 beyond = claimCoords.GetOrigin();
            // Adds the caster-to-object vector to the object's position. With the caster at
            // (0,0,0) and the object at (0,0,5), the look-at point is (0,0,10).
            beyond.TranslateInRegion(claimCoords.GetOrigin() - character.GetCoords().GetOrigin());
            const WorldCoords placed = WorldCoords::LookAt(claimCoords.GetOrigin(), beyond, Vec3(0.0f, 1.0f, 0.0f));
            world->AddEntity(puppet, placed, false);
            puppetId = puppet->GetObjectId();
            farEnd = puppet->GetAttachedCoords(TelekinesisWrist()).GetOrigin();
            // From here on the object takes over the puppet's coordinates, so both are carried
            // with one position and facing.
            carryCoords = puppet->GetCoords();
        }
    carryRotation = Coords::Identity();
    if (!beamName.empty() && world != nullptr)
        if (ChaosBeam* beam = objects->CreateObjectFromFile<ChaosBeam>(beamName); beam != nullptr) {
            beam->SetEndPoints(character.GetAttachedCoords(TelekinesisHandPoint()).GetOrigin(), farEnd);
            // The beam starts with no visible length; MoveBeam raises the first value to 1.
            beam->SetTopBottomPercent(0.0f, 0.0f);
            world->AddEntity(beam, character.GetCoords(), false);
            beamId = beam->GetObjectId();
            if (SoundPak* sound = FindObject<SoundPak>(beamSound); sound != nullptr)
                sound->Play3D(character.GetCoords().GetOrigin(), false, false);
        }
    beamOriginFx->Enable(true);
    handPoint = handCoords.GetOrigin();
    return true;
}

bool Skill_AttackTelekinesis::RetrieveObject() const
{
    // True only during the lift and while the held object still exists.
    return phase == PhaseLifting && FindObject<ProjectileTelekinesis>(heldObject) != nullptr;
}

// Tilts the coordinates about their own x, y and z axes by small angles and leaves the position as
// it was. Each angle is the sine of the shared phase plus that axis's offset, times
// wobbleAmplitude, cut to whole degrees. At phase 90, offset 0 gives 10 degrees, and offset 36
// gives sin(126) * 10 = 8.09, so 8.
WorldCoords Skill_AttackTelekinesis::WobbleCoords(const WorldCoords& coords) const
{
    const auto degrees = [this](float offset) {
        const unsigned turned = (wobblePhase + static_cast<unsigned>(offset)) % 360u;
        return static_cast<float>(static_cast<int>(std::sin(DegreesToRadians(static_cast<float>(turned))) *
                                                   static_cast<float>(wobbleAmplitude)));
    };
    Coords rotation = coords.GetRegionCoords();
    const Vec3 origin = rotation.origin;
    // The origin is zeroed so that the multiplications turn the axes only; the position is put
    // back from coords when the result is built.
    rotation.origin = Vec3();
    rotation = rotation * Coords::FromAxisAngle(Vec3(1.0f, 0.0f, 0.0f), DegreesToRadians(degrees(0.0f))) *
               Coords::FromAxisAngle(Vec3(0.0f, 1.0f, 0.0f), DegreesToRadians(degrees(wobbleOffset1))) *
               Coords::FromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), DegreesToRadians(degrees(wobbleOffset2)));
    // Repairs rounding from the three products, so that the axes handed to the world are of unit
    // length and at right angles.
    rotation.Orthonormalize();
    WorldCoords wobbled(coords.GetOrigin(), rotation.TransformVector(Vec3(1.0f, 0.0f, 0.0f)),
                        rotation.TransformVector(Vec3(0.0f, 1.0f, 0.0f)),
                        rotation.TransformVector(Vec3(0.0f, 0.0f, 1.0f)));
    (void)origin;
    return wobbled;
}

// The single place where puppet and object are moved, which keeps them together. The wobble is
// applied to a copy, so the tilt never builds up in the stored coordinates from call to call.
void Skill_AttackTelekinesis::PlaceCarried(const WorldCoords& coords)
{
    World* world = World::GetCurrent();
    if (world == nullptr)
        return;
    const WorldCoords wobbled = WobbleCoords(coords);
    if (Puppet* puppet = FindObject<Puppet>(puppetId); puppet != nullptr)
        world->SetCoords(puppet, wobbled);
    if (auto* object = FindObject<ProjectileTelekinesis>(heldObject); object != nullptr)
        world->SetCoords(object, wobbled * carryRotation);
}

void Skill_AttackTelekinesis::MoveBeam(int ms)
{
    // headVelocity is a share of the beam's length per second, not a distance: at 2, a step of 100
    // ms adds 0.2 and the beam arrives after half a second however far the object is.
    beamProgress = std::clamp(beamProgress + static_cast<float>(ms) * 0.001f * headVelocity, 0.0f, 1.0f);
    if (ChaosBeam* beam = FindObject<ChaosBeam>(beamId); beam != nullptr)
        beam->SetTopBottomPercent(beamProgress, 0.0f);
}

void Skill_AttackTelekinesis::LiftEntity(int ms)
{
    // Rises by liftSpeed units a second until level with the stored hand height. At speed 2, a 50
    // ms step lifts by 0.1. An object that starts above the hand isn't lowered here; MoveEntity
    // brings it down.
    if (carryCoords.GetOrigin().GetRegionPosition().y < handPoint.GetRegionPosition().y) {
        const Vec3 rise(0.0f, static_cast<float>(ms) * 0.001f * liftSpeed, 0.0f);
        carryCoords.Translate(rise);
        claimCoords.Translate(rise);
    }
    PlaceCarried(carryCoords);
}

// Slides the load from where the lift ended to the stored hand coordinates. carryCoords stays
// fixed as the start of the interpolation; writing the result back into it would make the motion
// compound.
void Skill_AttackTelekinesis::MoveEntity(int ms)
{
    moved += static_cast<float>(ms) * 0.001f * moveOverHeadVelocity;
    // With moveDistance 6 and a speed of 3, t is 0.5 after one second and 1 after two. A distance
    // of 0 counts as arrived, which also avoids the division.
    const float t = moveDistance > 0.0f ? std::clamp(moved / moveDistance, 0.0f, 1.0f) : 1.0f;
    PlaceCarried(Lerp(carryCoords, handCoords, t));
    if (t >= 1.0f) {
        // Leaving the phase here makes the ending animation start just once, since later updates
        // go to WobbleEntity.
        phase = PhaseHolding;
        if (Character* caster = GetManager()->GetParent(); caster != nullptr)
            if (AnimationSet* animations = caster->GetAnimationSet(); animations != nullptr)
                animations->PlayAnimationIfAvailable(*caster, AnimationSet_TypeSpecial, endingAnimation, 1.0f, false,
                                                     1);
    }
}

void Skill_AttackTelekinesis::WobbleEntity()
{
    PlaceCarried(handCoords);
}

// Advances the cast by one step. The checks before the switch matter: an idle skill does nothing
// more, a thrown one returns to idle, and one whose object has vanished drops its puppet and beam
// rather than carry on empty-handed.
void Skill_AttackTelekinesis::Update(Character& character, int ms)
{
    SkillActivatedSpell::Update(character, ms);
    if (phase == PhaseIdle)
        return;
    if (phase == PhaseThrown) {
        // PhaseThrown lasts only until the next update, after which IsTelkineFinished reports
        // true.
        phase = PhaseIdle;
        return;
    }
    // The phase is kept within 0 to 359, so it can run on for as long as the object is held.
    wobblePhase = (wobblePhase + static_cast<unsigned>(kTelekinesisWobbleRate * static_cast<float>(ms))) % 360u;
    const auto* object = FindObject<ProjectileTelekinesis>(heldObject);
    if (object == nullptr) {
        phase = PhaseIdle;
        ReleaseObject();
        return;
    }
    const Puppet* puppet = FindObject<Puppet>(puppetId);
    // The puppet's wrist is the far end while there is a puppet, otherwise the object's own
    // origin. It is read anew on each update because both are moving.
    const WorldVec3 farEnd =
        puppet != nullptr ? puppet->GetAttachedCoords(TelekinesisWrist()).GetOrigin() : object->GetCoords().GetOrigin();
    if (ChaosBeam* beam = FindObject<ChaosBeam>(beamId); beam != nullptr)
        beam->SetEndPoints(character.GetAttachedCoords(TelekinesisHandPoint()).GetOrigin(), farEnd);
    switch (phase) {
    case PhaseBeamReaching:
        MoveBeam(ms);
        if (beamProgress >= 1.0f) {
            phase = PhaseWaitingForPuppet;
            if (Puppet* shown = FindObject<Puppet>(puppetId); shown != nullptr) {
                shown->SetVisibility(true);
                shown->StartAnimating();
            }
        }
        break;
    case PhaseWaitingForPuppet:
        // No puppet, whether none was configured or it has gone, means nothing to wait for, so the
        // lift may begin.
        if (puppet == nullptr || puppet->IsReady())
            phase = PhaseLifting;
        break;
    case PhaseLifting:
        LiftEntity(ms);
        if (!RetrieveObject() ||
            carryCoords.GetOrigin().GetRegionPosition().y >= handPoint.GetRegionPosition().y)
            phase = PhaseMovingOverHead;
        break;
    case PhaseMovingOverHead:
        MoveEntity(ms);
        break;
    case PhaseHolding:
        WobbleEntity();
        break;
    default:
        break;
    }
}

// The animation's hit may come in any phase, so the object is thrown from wherever it is by then.
// The phase is set first and makes EndAction return true from here on.
void Skill_AttackTelekinesis::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                          const WorldVec3& targetPosition)
{
    phase = PhaseThrown;
    ThrowObject(character, targetPosition, targetId);
    PlayHitSound(character.GetCoords().GetOrigin());
}

void Skill_AttackTelekinesis::ThrowObject(Character& character, const WorldVec3& targetPosition, uint32_t targetId)
{
    // Passes this skill's id, the caster, the team, the target and the piercing chance to the
    // object. The info and the modifiers go in before ProjectileGo, so that it flies with them.
    if (auto* object = FindObject<ProjectileTelekinesis>(heldObject); object != nullptr && gGameEngine != nullptr) {
        ProjectileInfo info;
        info.skillId = GetObjectId();
        info.casterId = character.GetObjectId();
        info.targetId = targetId;
        info.targetPosition = targetPosition;
        info.team = character.GetTeam();
        info.launchCoords = character.GetCoords();
        SkillProfile_Modifiers shape;
        GetSkillModifierData(shape);
        info.piercingChance = shape.projectilePiercing;
        object->LoadInfo(info, gGameEngine->GetRandomSeed());
        AddProjectileModifier(object);
        object->ProjectileGo();
    }
    // Runs even if the object was lost before the throw, so that beam and puppet don't linger.
    LetGo();
}

// Ends the visible side of the hold and forgets the object without touching it. That suits a
// throw, where the object is already on its way; ReleaseObject is for giving it up. Repeated calls
// are harmless to puppet and beam, as their ids are 0 by then.
void Skill_AttackTelekinesis::LetGo()
{
    if (Puppet* puppet = FindObject<Puppet>(puppetId); puppet != nullptr)
        puppet->ReleaseToWorld();
    puppetId = 0;
    if (ChaosBeam* beam = FindObject<ChaosBeam>(beamId); beam != nullptr)
        beam->Liberate();
    beamId = 0;
    if (SoundPak* sound = FindObject<SoundPak>(beamSound); sound != nullptr)
        sound->FadeLastPlayedSound(250, false);
    if (beamOriginFx != nullptr)
        beamOriginFx->Enable(false);
    heldObject = 0;
}

void Skill_AttackTelekinesis::ReleaseObject()
{
    // Must come before LetGo, which zeroes heldObject and with it the only way to find the object.
    if (auto* object = FindObject<ProjectileTelekinesis>(heldObject); object != nullptr)
        object->Release();
    LetGo();
}

void Skill_AttackTelekinesis::Cancel(Character& character)
{
    ReleaseObject();
    phase = PhaseIdle;
    SkillActivatedSpell::Cancel(character);
}

void Skill_AttackTelekinesis::StopSkill(Character& character)
{
    ReleaseObject();
    phase = PhaseIdle;
    SkillActivatedSpell::StopSkill(character);
}

bool Skill_AttackTelekinesis::EndAction(Character& /*character*/)
{
    // The action may end when idle or just thrown; phases 1 to 5 keep it running.
    return phase < PhaseBeamReaching || phase > PhaseHolding;
}

// Strikes each listed character once per entry. Ids that ResolveValidateTarget turns down are
// skipped, as is the caster.
void Skill_AttackTelekinesis::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                           const WorldCoords& origin, unsigned seed, unsigned weaponId,
                                           bool /*useWeapon*/)
{
    if (targets.empty())
        return;
    RandomUniform random;
    // One generator, seeded by the caller, serves the whole list, so the order of the targets
    // affects which rolls each one gets.
    random.Seed(seed);
    for (const uint32_t id : targets) {
        // The thrown object may report its own thrower: he is never struck.
        if (id == character.GetObjectId())
            continue;
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        ParametersCombat parameters(random);
        CollectCombatParameters(character, target, ParametersCombatStyle_Projectile, false, weaponId, parameters,
                                0.0f);
        InitRagDollData(parameters.ragdollData, origin, target->GetCoords());
        CreateTargetFx(target->GetCoords());
        character.AttackTarget(*target, parameters, true, 0);
    }
}

} // namespace GAME
