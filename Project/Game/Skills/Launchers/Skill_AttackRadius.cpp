/*
 * Strikes foes around the caster one after another as a ring spreads outward. ActivateNow fixes
 * the centre and the candidates and announces the cast; ReceiveActiveUpdate answers that with
 * cost, sound and visuals. Update then moves the ring on and sends those it has reached, and
 * TargetResult deals the strikes. The ring member carries the cast between these steps, and
 * SetAvailability refuses a new cast while it still spreads.
 */
#include "Game/Skills/Launchers/Skill_AttackRadius.h"

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Effects/ExpandingRing.h"
#include "Game/Skills/Effects/RadiusMagic.h"
#include "Game/Skills/Launchers/LauncherStrike.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackRadius, SkillActivatedSpell)

Skill_AttackRadius::Skill_AttackRadius()
{
    kindLabel = "^bRadius Attack";
    primary = true;
    secondary = true;
    skillType = Skill_TypeBuffSelf;
}

// Needs no target: it accepts any request and clears the id, since the ring starts from the
// caster.
bool Skill_AttackRadius::GetValidTarget(const Character& /*character*/, uint32_t& targetId,
                                        const WorldVec3& /*position*/, bool /*ownPosition*/, float /*radius*/)
{
    targetId = 0;
    return true;
}

void Skill_AttackRadius::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                     const WorldVec3& /*targetPosition*/)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return;
    const unsigned level = GetCurrentLevel();
    const WorldVec3 centre = character.GetCoords().GetOrigin();
    const float finalRadius = GetSkillProfile()->GetSkillModifierData(level).targetRadius;
    // Start hands back the ring's own pending list by reference, so the search below fills the
    // ring directly. A copy here would leave the ring with nobody to strike.
    std::vector<uint32_t>& pending =
            ring.Start(centre, static_cast<int>(GetSkillProfile()->GetRadiusTime(level)), finalRadius);
    gGameEngine->GetTargetsInRadius(character.GetTeam(), centre, finalRadius, pending, 0, false, false);
    services->SendSkillActiveUpdate(this, SkillActiveState(0, true, false));
    PrimaryActivateSecondarySkills(character, targetId, pending, centre);
}

// A forced update only sets the state, with no cost, sound or visuals, so restoring a state does
// not charge for a cast again.
void Skill_AttackRadius::ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool force)
{
    SkillActivatedSpell::ReceiveActiveUpdate(character, state, force);
    if (!state.active)
        return;
    if (!force) {
        SubtractManaCost();
        StartCooldown();
        PlayHitSound(character.GetCoords().GetOrigin());
        CreateVisualEffect(character.GetCoords(), GetSkillProfile()->GetSkillModifierData(GetCurrentLevel()).targetRadius,
                           static_cast<int>(GetSkillProfile()->GetRadiusTime(GetCurrentLevel())));
    }
    // The ring is a moment, not a state to keep: the skill goes back to rest.
    SkillActivatedSpell::ReceiveActiveUpdate(character, SkillActiveState(), true);
}

void Skill_AttackRadius::Update(Character& character, int ms)
{
    // The base is updated first and in every case; the ring needs a world, the services and the
    // engine besides.
    SkillActivatedSpell::Update(character, ms);
    SkillServicesBase* services = GetManager()->GetSkillServices();
    World* world = World::GetCurrent();
    if (services == nullptr || !ring.IsSpreading() || world == nullptr || gGameEngine == nullptr)
        return;
    // The ring stores ids, not pointers, and resolves them through this callback, so a foe that
    // has vanished since the cast is not reached through a stale pointer.
    const std::vector<uint32_t> hits =
            ring.Spread(*world, ms, [this](uint32_t id) -> const Character* { return ResolveValidateTarget(id); });
    // Most ticks may reach nobody, and then nothing is sent. The origin sent is the ring's stored
    // centre, so it stays where the skill was cast even if the caster has walked on.
    if (!hits.empty()) {
        ClearHitIteration();
        services->SendTargetResult(this, hits, WorldCoords::Translation(ring.GetCentre()),
                                   gGameEngine->GetRandomSeed(), 0, false);
    }
}

bool Skill_AttackRadius::SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown)
{
    // One ring is kept per skill, so a second cast would start it over and lose the foes still
    // pending. The base check is not run while the ring holds the skill.
    if (RingHoldsSkill(ring.IsSpreading(), reason))
        return false;
    return SkillActivatedSpell::SetAvailability(character, ignoreMana, ignoreCooldown);
}

void Skill_AttackRadius::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                      const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                      bool /*useWeapon*/)
{
    RandomUniform random;
    // Seeded once for the whole list: the strikes draw from one running sequence, and seeding
    // inside the loop would give each target the same rolls.
    random.Seed(seed);
    for (const uint32_t id : targets) {
        Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        CreateTargetFx(target->GetCoords());
        LauncherStrike(*this, character, *target, random, origin);
    }
    // Gets the full list of ids, including any that no longer resolved above.
    ActivateSecondarySkills(character, 0, targets, origin.GetOrigin());
}

// The two effects are independent: a profile may name the spreading magic, the effect pak, both or
// neither.
void Skill_AttackRadius::CreateVisualEffect(const WorldCoords& coords, float radius, int time)
{
    const SkillProfile& profile = *GetSkillProfile();
    ObjectManager* objects = ObjectManager::Get();
    if (!profile.GetRadiusMagicName().empty() && objects != nullptr) {
        if (RadiusMagic* magic = objects->CreateObjectFromFile<RadiusMagic>(profile.GetRadiusMagicName());
            magic != nullptr) {
            magic->SetEffect(radius, static_cast<float>(time));
            magic->SetPhysicsType(PhysicsTypeNone);
            // Raised on a copy, so the effect pak below still appears at the unraised coordinates.
            WorldVec3 raised = coords.GetOrigin();
            raised.TranslateInRegion(Vec3(0.0f, 1.0f, 0.0f));
            if (World* world = World::GetCurrent(); world != nullptr)
                world->AddEntity(magic, WorldCoords::Translation(raised), false);
        }
    }
    if (!profile.GetRadiusEffectName().empty())
        GetManager()->CreateFxPak(profile.GetRadiusEffectName(), coords);
}

} // namespace GAME
