/*
 * Strikes several foes around one point with separate bolts. ActivateNow makes the chance draw,
 * picks the foes and sends them; TargetResult turns each valid target into a link and makes its
 * bolt. Update then lets MonitorFork take out the links whose bolt has arrived and attack their
 * targets. The links are the state between these steps, and those of a new result join any still
 * waiting.
 */
#include "Game/Skills/Secondary/SkillSecondary_ForkLightning.h"

#include "Engine/Records/ObjectLookup.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Lightning.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Secondary/SecondarySupport.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillSecondary_ForkLightning, SkillSecondary)

void SkillSecondary_ForkLightning::ActivateNow(Character& character, uint32_t targetId,
                                               const std::vector<uint32_t>& targets, const WorldVec3& position)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (!IsSkillEnabled() || services == nullptr || gGameEngine == nullptr)
        return;
    SkillSecondary::ActivateNow(character, targetId, targets, position);
    const SkillProfile& profile = *GetSkillProfile();
    const unsigned level = GetCurrentLevel();
    // One draw decides the whole fork.
    if (static_cast<float>(gGameEngine->GetRandomGen().IGenerate(0, 100)) >= profile.GetSparkChance(level))
        return;
    std::vector<uint32_t> excluded = targets;
    excluded.push_back(targetId);
    std::vector<uint32_t> candidates;
    gGameEngine->GetTargetsInRadius(character, position, profile.GetSparkGap(level), candidates, 0, false, false);
    std::vector<uint32_t> fork;
    // A pick joins the excluded list before the next one, so no foe is chosen twice. An id that
    // finds no Character ends the loop early: with 5 allowed and 2 foes in reach, the fork has 2
    // links.
    for (int i = 0; i < profile.GetSparkMaxNumber(level); ++i) {
        const uint32_t picked = gGameEngine->PickObject(candidates, excluded);
        if (FindObject<Character>(picked) == nullptr)
            break;
        excluded.push_back(picked);
        fork.push_back(picked);
    }
    if (!fork.empty())
        services->SendTargetResult(this, fork, SecondaryCoordsAt(position), gGameEngine->GetRandomSeed(), 0, false);
}

void SkillSecondary_ForkLightning::TargetResult(Character& /*character*/, const std::vector<uint32_t>& targets,
                                                const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                                bool /*useWeapon*/)
{
    for (const uint32_t id : targets) {
        const Character* target = ResolveValidateTarget(id);
        if (target == nullptr)
            continue;
        Link link;
        link.target = id;
        // The end point is fixed here; the bolt and the effect on arrival use it even if the
        // target moves meanwhile.
        link.end = SecondaryTargetPoint(*target);
        link.start = origin.GetOrigin();
        links.push_back(link);
    }
    storedSeed = seed;
    PlayHitSound(origin.GetOrigin());
    const std::string& name = GetSkillProfile()->GetLightningName();
    ObjectManager* objects = ObjectManager::Get();
    for (Link& link : links) {
        // Links left from an earlier result have had their turn and must not get a second bolt.
        if (link.started)
            continue;
        // Set before the attempt, so a failed one is not repeated. Such a link keeps lightning at
        // 0, and MonitorFork treats it as arrived.
        link.started = true;
        Lightning* bolt = name.empty() || objects == nullptr ? nullptr : objects->CreateObjectFromFile<Lightning>(name);
        if (bolt == nullptr)
            continue;
        bolt->SetTarget(link.start, link.end);
        if (World* world = World::GetCurrent(); world != nullptr)
            world->AddEntity(bolt, SecondaryCoordsAt(link.start), false);
        link.lightning = bolt->GetObjectId();
    }
}

void SkillSecondary_ForkLightning::Update(Character& character, int ms)
{
    SkillSecondary::Update(character, ms);
    if (!links.empty())
        MonitorFork(character);
}

void SkillSecondary_ForkLightning::MonitorFork(Character& character)
{
    // Taken out first: an attack may reach back into this skill.
    std::vector<Link> arrived;
    // The predicate does two jobs: it copies an arrived link out and, by returning true, has it
    // removed. Links whose bolt is still on its way stay for a later update.
    std::erase_if(links, [&](const Link& link) {
        const Lightning* bolt = FindObject<Lightning>(link.lightning);
        // A bolt that could not be made counts as arrived, or the link would
        // wait for ever.
        if (bolt != nullptr && !bolt->HasReachedTarget())
            return false;
        arrived.push_back(link);
        return true;
    });
    for (const Link& link : arrived) {
        CreateTargetFx(SecondaryCoordsAt(link.end));
        // Resolved again because the target may have gone while the bolt travelled; the effect
        // above is shown regardless.
        if (Character* target = ResolveValidateTarget(link.target); target != nullptr) {
            RandomUniform random;
            // The same seed for each link, so a target's draws do not depend on its place in the
            // fork.
            random.Seed(storedSeed);
            SecondaryAttack(*this, character, *target, random, SecondaryCoordsAt(link.start));
        }
    }
}

} // namespace GAME
