/*
 * Strikes a target and plays a single beam from it to the caster, with one effect at each end.
 * Load makes the beam and reads the effect records. ActivateNow checks the target and sends it as
 * a result, TargetResult strikes and puts the beam in the world, and Update drives the beam and
 * both effects from the one progress value. The beam and the effects are held by id and looked up
 * at each use, so one that has ended reads as null.
 */
#include "Game/Skills/Beams/Skill_RirodaSkillTransfer.h"

#include "Engine/Core/Name.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Beams/BossBeams.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_RirodaSkillTransfer, SkillActivatedSpell)

namespace {

const Name& SkillTransferBeamPoint()
{
    static const Name name = Name::Create("Beam");
    return name;
}

// The character's position raised to the height of its centre of mass.
WorldVec3 SkillTransferCentre(const Character& character)
{
    // Only the height of the centre of mass is used: a centre of (0.2, 1.1, 0.1) raises the point
    // by 1.1 and leaves it straight above the origin.
    WorldVec3 point = character.GetCoords().GetOrigin();
    point.TranslateInRegion(Vec3(0.0f, character.GetCenterOfMass().y, 0.0f));
    return point;
}

} // namespace

Skill_RirodaSkillTransfer::Skill_RirodaSkillTransfer()
{
    kindLabel = "^bRiroda Skill Transfer";
    primary = true;
    secondary = true;
}

Skill_RirodaSkillTransfer::~Skill_RirodaSkillTransfer()
{
    // The ids can only be resolved through the object manager, so without one there is nothing to
    // release.
    if (ObjectManager::Get() == nullptr)
        return;
    DropEndEffect(sourceEnd);
    DropEndEffect(targetEnd);
    if (SkillGodBeam* made = GetBeam(); made != nullptr)
        made->Liberate();
}

void Skill_RirodaSkillTransfer::Load(const LoadTable& table)
{
    SkillActivated::Load(table);
    const std::string beamRecord = table.GetValue("skillGodBeam", "");
    beamVelocity = table.GetFloat("beamVelocity", 1.0f);
    sourceEndName = table.GetValue("sourceEnd", "");
    targetEndName = table.GetValue("targetEnd", "");
    // The test for 0 keeps a second Load from making another beam and losing the id of the first.
    if (beam == 0 && !beamRecord.empty() && ObjectManager::Get() != nullptr)
        if (SkillGodBeam* made = ObjectManager::Get()->CreateObjectFromFile<SkillGodBeam>(beamRecord);
            made != nullptr)
            beam = made->GetObjectId();
}

bool Skill_RirodaSkillTransfer::PreLoad(int priority, bool force)
{
    if (SkillGodBeam* made = GetBeam(); made != nullptr)
        made->PreLoad(priority, force);
    return SkillActivatedSpell::PreLoad(priority, force);
}

SkillGodBeam* Skill_RirodaSkillTransfer::GetBeam() const
{
    return beam != 0 && ObjectManager::Get() != nullptr ? FindObject<SkillGodBeam>(beam) : nullptr;
}

EffectEntity* Skill_RirodaSkillTransfer::GetSourceEndEffect() const
{
    return sourceEnd != 0 ? FindObject<EffectEntity>(sourceEnd) : nullptr;
}

EffectEntity* Skill_RirodaSkillTransfer::GetTargetEndEffect() const
{
    return targetEnd != 0 ? FindObject<EffectEntity>(targetEnd) : nullptr;
}

// The id must be kept by the caller, since it is the only hold on the effect that DropEndEffect
// can later use.
uint32_t Skill_RirodaSkillTransfer::StartEndEffect(const std::string& record, const WorldCoords& coords)
{
    if (record.empty() || ObjectManager::Get() == nullptr)
        return 0;
    EffectEntity* effect = ObjectManager::Get()->CreateObjectFromFile<EffectEntity>(record);
    if (effect == nullptr)
        return 0;
    effect->StartEmitting();
    effect->AddToWorld(coords, false);
    return effect->GetObjectId();
}

// Takes the id by reference and sets it to 0, so that a repeated call does nothing and the getters
// report no effect, which lets Update start a new one.
void Skill_RirodaSkillTransfer::DropEndEffect(uint32_t& id)
{
    if (id == 0)
        return;
    if (EffectEntity* effect = FindObject<EffectEntity>(id); effect != nullptr) {
        effect->StopEmitting();
        // An effect in the world is left to remove itself after its last particles; one outside
        // the world is destroyed at once.
        if (effect->IsInWorld())
            effect->SetSelfRemove(true);
        else
            ObjectManager::Get()->DestroyObjectEx(effect, __FILE__, __LINE__);
    }
    id = 0;
}

void Skill_RirodaSkillTransfer::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                            const WorldVec3& /*targetPosition*/)
{
    progress = 0.0f;
    SkillServicesBase* services = GetManager() != nullptr ? GetManager()->GetSkillServices() : nullptr;
    // The id must belong to a Character, and both the services and the engine must exist, or no
    // result is sent.
    if (ObjectManager::Get()->GetObject<Character>(targetId) == nullptr || services == nullptr ||
        gGameEngine == nullptr)
        return;
    services->SendTargetResult(this, {targetId}, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, false);
}

void Skill_RirodaSkillTransfer::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                             const WorldCoords& /*origin*/, unsigned seed, unsigned /*weaponId*/,
                                             bool /*useWeapon*/)
{
    RandomUniform random;
    // The seed comes with the result, so every handler of the same result starts from the same
    // random sequence.
    random.Seed(seed);
    World* world = World::GetCurrent();
    for (const uint32_t id : targets) {
        Character* target = ObjectManager::Get()->GetObject<Character>(id);
        if (target == nullptr)
            continue;
        ParametersCombat parameters(random);
        parameters.attackerId = character.GetObjectId();
        parameters.style = ParametersCombatStyle_None;
        // Copied before the strike, so the target effect and the hit sound use the same place
        // whatever the attack does to the target.
        const WorldCoords targetCoords = target->GetCoords();
        CreateTargetFx(targetCoords);
        character.AttackTarget(*target, parameters, true, 0);
        PlayHitSound(targetCoords.GetOrigin());
        SkillGodBeam* made = GetBeam();
        // Without a beam the strike, effect and sound still happen; only the beam state and
        // current target are left unchanged.
        if (made == nullptr)
            continue;
        // These ends at the centres of mass are only a start, drawn at zero length; Update
        // replaces them with the "Beam" attachment points.
        made->SetEndPoints(SkillTransferCentre(*target), SkillTransferCentre(character));
        made->SetTopBottomPercent(0.0f, 0.0f);
        if (world != nullptr) {
            // The beam is left in the world after a use, so it is removed before it is added again
            // at the caster's present place.
            if (made->IsInWorld())
                world->RemoveEntity(made);
            world->AddEntity(made, character.GetCoords(), false);
        }
        beamInWorld = true;
        // There is one beam for all targets, so the last target found is the one it is drawn from.
        currentTarget = id;
    }
}

void Skill_RirodaSkillTransfer::Update(Character& character, int ms)
{
    SkillActivatedSpell::Update(character, ms);
    SkillGodBeam* made = GetBeam();
    const Character* target = currentTarget != 0 ? ObjectManager::Get()->GetObject<Character>(currentTarget) : nullptr;
    // Progress stands still while the beam or the target cannot be found.
    if (made == nullptr || target == nullptr)
        return;
    // Velocity is progress per second: at 2.0, an update of 50 ms adds 0.1, and each of the two
    // phases lasts half a second.
    progress += static_cast<float>(ms) * beamVelocity * 0.001f;
    const WorldCoords source = target->GetAttachedCoords(SkillTransferBeamPoint());
    const WorldCoords sink = character.GetAttachedCoords(SkillTransferBeamPoint());
    // First phase: the beam grows from the target. Its ends are set again on each update to follow
    // both characters, while the effect stays where it was started.
    if (progress <= 1.0f) {
        made->SetEndPoints(source.GetOrigin(), sink.GetOrigin());
        // Starts the effect once, as the stored id is found on later updates. If the record makes
        // none, the id stays 0 and the next update tries again.
        if (GetSourceEndEffect() == nullptr)
            sourceEnd = StartEndEffect(sourceEndName, source);
        made->SetTopBottomPercent(progress, 0.0f);
    } else if (progress <= 2.0f) {
        made->SetEndPoints(source.GetOrigin(), sink.GetOrigin());
        // Called on each update of this phase, but only the first call finds an id to drop.
        DropEndEffect(sourceEnd);
        if (GetTargetEndEffect() == nullptr)
            targetEnd = StartEndEffect(targetEndName, sink);
        // Second phase: the top stays at the caster and the bottom catches up, so progress 1.4
        // gives (1, 0.4).
        made->SetTopBottomPercent(1.0f, progress - 1.0f);
    } else {
        DropEndEffect(targetEnd);
        // Hidden, but kept in the world for the next use.
        made->SetTopBottomPercent(0.0f, 0.0f);
    }
}

} // namespace GAME
