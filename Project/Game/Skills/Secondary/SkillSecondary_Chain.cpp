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
    if (!chain.Begin(origin.GetOrigin(), targets))
        return;
    storedSeed = seed;
    chain.Update(ChainHooks(character));
}

void SkillSecondary_Chain::Update(Character& character, int ms)
{
    SkillSecondary::Update(character, ms);
    chain.Update(ChainHooks(character));
}

LightningChain::Hooks SkillSecondary_Chain::ChainHooks(Character& character)
{
    LightningChain::Hooks hooks;
    hooks.resolveTarget = [this](uint32_t id) -> const Character* { return ResolveValidateTarget(id); };
    hooks.targetPoint = [](const Character& target) { return SecondaryTargetPoint(target); };
    hooks.createBolt = [this](const WorldVec3& from, const WorldVec3& to) { return CreateLine(from, to); };
    hooks.arrived = [this, &character](uint32_t target, const WorldVec3& end, const WorldVec3& start) {
        CompleteLink(character, target, end, start);
    };
    return hooks;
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
