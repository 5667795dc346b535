/*
 * Sends a wave out from a point and strikes characters as it reaches them. ActivateNow starts the
 * ring and collects the candidates, Update spreads it and reports who was reached, and
 * TargetResult carries out both reports. An empty target list means the wave's start, which pays
 * the cost and shows the effect; a filled one means hits. The ring is shared by these steps and
 * also blocks a new use while it spreads.
 */
#include "Game/Skills/Secondary/SkillSecondary_AttackRadius.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Effects/ExpandingRing.h"
#include "Game/Skills/Effects/RadiusMagic.h"
#include "Game/Skills/Secondary/SecondarySupport.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary_AttackRadius, SkillSecondary)

void SkillSecondary_AttackRadius::ActivateNow(Character& character, uint32_t targetId,
                                              const std::vector<uint32_t>& targets, const WorldVec3& position)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (!IsSkillEnabled() || position.GetRegion() == nullptr || services == nullptr || gGameEngine == nullptr)
        return;
    SkillSecondary::ActivateNow(character, targetId, targets, position);
    WorldVec3 centre = character.GetCoords().GetOrigin();
    // An explicit target comes first, then the front of the list. If neither resolves, the wave
    // starts from the character itself.
    const uint32_t first = targetId != 0 ? targetId : (targets.empty() ? 0u : targets.front());
    if (const Character* target = ResolveValidateTarget(first); target != nullptr)
        centre = target->GetCoords().GetOrigin();

    SkillProfile_Modifiers modifiers;
    GetSkillModifierData(modifiers);
    const float finalRadius = modifiers.targetRadius;
    // A new wave replaces the one still running.
    std::vector<uint32_t>& pending = ring.Start(
            centre, static_cast<int>(GetSkillProfile()->GetRadiusTime(GetCurrentLevel())), finalRadius);
    // Fills the ring's own list once, for the full final radius, so a character who walks in later
    // is not added here.
    gGameEngine->GetTargetsInRadius(character, centre, finalRadius, pending, 0, false, false);

    ClearHitIteration();
    // The empty list announces the start; no dice are rolled for it, so the seed is 0.
    services->SendTargetResult(this, {}, SecondaryCoordsAt(centre), 0, 0, false);
}

void SkillSecondary_AttackRadius::Update(Character& character, int ms)
{
    SkillSecondary::Update(character, ms);
    SkillServicesBase* services = GetManager()->GetSkillServices();
    World* world = World::GetCurrent();
    if (services == nullptr || !ring.IsSpreading() || world == nullptr || gGameEngine == nullptr)
        return;
    const std::vector<uint32_t> hits =
            ring.Spread(*world, ms, [this](uint32_t id) -> const Character* { return ResolveValidateTarget(id); });
    // An empty report must not go out from here: TargetResult would take it for a new start and
    // charge mana and cooldown again.
    if (!hits.empty()) {
        ClearHitIteration();
        // The seed travels with the hits, so every receiver draws the same numbers.
        services->SendTargetResult(this, hits, SecondaryCoordsAt(ring.GetCentre()), gGameEngine->GetRandomSeed(), 0,
                                   false);
    }
}

bool SkillSecondary_AttackRadius::SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown)
{
    if (RingHoldsSkill(ring.IsSpreading(), reason))
        return false;
    return SkillSecondary::SetAvailability(character, ignoreMana, ignoreCooldown);
}

void SkillSecondary_AttackRadius::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                               const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                               bool /*useWeapon*/)
{
    if (targets.empty()) {
        // The wave's start: the same on every machine, so the sizes are read
        // here rather than taken from the machine that decided.
        SubtractManaCost();
        StartCooldown();
        PlayHitSound(origin.GetOrigin());
        SkillProfile_Modifiers modifiers;
        GetSkillModifierData(modifiers);
        CreateVisualEffect(origin, modifiers.targetRadius,
                           static_cast<int>(GetSkillProfile()->GetRadiusTime(GetCurrentLevel())));
        return;
    }
    // One generator serves the whole list, so the results depend on the order of the targets. One
    // that fails to resolve is skipped and uses no draws.
    RandomUniform random;
    random.Seed(seed);
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        CreateTargetFx(target->GetCoords());
        SecondaryAttack(*this, character, *target, random, origin);
    }
    // Runs for every group the wave reaches, not at its start, and passes on the whole group.
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

void SkillSecondary_AttackRadius::CreateVisualEffect(const WorldCoords& at, float radius, int time)
{
    const SkillProfile& profile = *GetSkillProfile();
    ObjectManager* objects = ObjectManager::Get();
    if (!profile.GetRadiusMagicName().empty() && objects != nullptr) {
        if (RadiusMagic* magic = objects->CreateObjectFromFile<RadiusMagic>(profile.GetRadiusMagicName());
            magic != nullptr) {
            // Radius and time are set before the effect enters the world.
            magic->SetEffect(radius, static_cast<float>(time));
            magic->SetPhysicsType(PhysicsTypeNone);
            WorldCoords raised = at;
            // The effect stands upright whatever way the origin faces, one unit above it.
            raised.ClearRotation();
            WorldVec3 up = raised.GetOrigin();
            up.TranslateInRegion(Vec3(0.0f, 1.0f, 0.0f));
            raised.SetOrigin(up);
            if (World* world = World::GetCurrent(); world != nullptr)
                world->AddEntity(magic, raised, false);
        }
    }
    // Independent of the magic above: a profile may name both, and this one is placed at the
    // unraised origin.
    if (!profile.GetRadiusEffectName().empty())
        GetManager()->CreateFxPak(profile.GetRadiusEffectName(), at);
}

} // namespace GAME
