#include "Game/Skills/Secondary/SkillSecondary_Chain.h"

#include "Engine/Records/ObjectLookup.h"
#include "Engine/World/World.h"
#include "Game/Creatures/Lightning.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Secondary/SecondarySupport.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

void SkillSecondary_Chain::ActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                                       const WorldVec3& position)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (!IsSkillEnabled() || services == nullptr || gGameEngine == nullptr)
        return;
    SkillSecondary::ActivateNow(character, targetId, targets, position);
    const SkillProfile& profile = *GetSkillProfile();
    const unsigned level = GetCurrentLevel();
    const float gap = profile.GetSparkGap(level);
    const float chance = profile.GetSparkChance(level);
    const int count = profile.GetSparkMaxNumber(level);

    std::vector<uint32_t> excluded = targets;
    excluded.push_back(targetId);
    WorldVec3 searchPoint = position;
    std::vector<uint32_t> chain;
    for (int step = 0; step < count; ++step) {
        if (static_cast<float>(gGameEngine->GetRandomGen().IGenerate(0, 100)) >= chance)
            continue;
        std::vector<uint32_t> candidates;
        gGameEngine->GetTargetsInRadius(character, searchPoint, gap, candidates, 0, ChainsFriends(), false);
        const uint32_t picked = gGameEngine->PickObject(candidates, excluded);
        const Character* next = FindObject<Character>(picked);
        if (next == nullptr)
            break;
        excluded.push_back(picked);
        chain.push_back(picked);
        searchPoint = next->GetCoords().GetOrigin();
    }
    if (!chain.empty())
        services->SendTargetResult(this, chain, SecondaryCoordsAt(position), gGameEngine->GetRandomSeed(), 0, false);
}

void SkillSecondary_Chain::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                        const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                        bool /*useWeapon*/)
{
    // One chain at a time: a result while lines still grow or fade is dropped.
    if (!links.empty())
        return;
    chainStart = origin.GetOrigin();
    for (const uint32_t id : targets) {
        Link link;
        link.target = id;
        links.push_back(link);
    }
    decaying = false;
    storedSeed = seed;
    GrowChain(character);
}

void SkillSecondary_Chain::Update(Character& character, int ms)
{
    SkillSecondary::Update(character, ms);
    if (decaying)
        DecayChain();
    else if (!links.empty())
        GrowChain(character);
}

void SkillSecondary_Chain::GrowChain(Character& character)
{
    WorldVec3 running = chainStart;
    for (std::size_t i = 0; i < links.size(); ++i) {
        Link& link = links[i];
        if (link.done) {
            // A link whose target vanished before its line began never took
            // an end point: the next line starts where the last one arrived.
            if (link.started)
                running = link.end;
            continue;
        }
        if (!link.started) {
            const Character* target = ResolveValidateTarget(link.target);
            if (target == nullptr) {
                link.done = true;
                continue;
            }
            link.end = SecondaryTargetPoint(*target);
            link.start = running;
            link.started = true;
            link.effect = CreateLine(link.start, link.end);
            return;
        }
        // A line that could not be made counts as arrived, or the chain
        // would wait for it for ever.
        const Lightning* line = FindObject<Lightning>(link.effect);
        if (line == nullptr || line->HasReachedTarget()) {
            const Link reached = link;
            link.done = true;
            CompleteLink(character, reached.target, reached.end, reached.start);
        }
        return;
    }
    decaying = true;
}

void SkillSecondary_Chain::DecayChain()
{
    for (Link& link : links) {
        if (link.effect == 0)
            continue;
        if (LineEffect* line = FindObject<LineEffect>(link.effect); line != nullptr) {
            line->SetPause(false);
            return;
        }
        link.effect = 0;
    }
    links.clear();
    decaying = false;
}

uint32_t SkillSecondary_Chain::CreateLine(const WorldVec3& from, const WorldVec3& to)
{
    const std::string& name = GetSkillProfile()->GetLightningName();
    ObjectManager* objects = ObjectManager::Get();
    if (name.empty() || objects == nullptr)
        return 0;
    Lightning* bolt = objects->CreateObjectFromFile<Lightning>(name);
    if (bolt == nullptr)
        return 0;
    bolt->SetTarget(from, to);
    bolt->DoSetPauseAtTarget();
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(bolt, SecondaryCoordsAt(to), false);
    PlayHitSound(from);
    return bolt->GetObjectId();
}

} // namespace GAME
