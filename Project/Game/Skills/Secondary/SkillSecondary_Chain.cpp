/*
 * Sends a line from the primary's target on to further characters. ActivateNow picks them and
 * sends the list, TargetResult begins the chain with it, and Update moves the chain on. The
 * LightningChain member holds the links and works through the hooks built here, which resolve a
 * target, find its point, make a line and report an arrival. Subclasses decide between friends and
 * foes and what an arrival does.
 */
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

    // The primary's own targets and its main target are barred from the picks, so the chain is
    // meant for characters the primary has not touched.
    std::vector<uint32_t> excluded = targets;
    excluded.push_back(targetId);
    LightningChain::TargetSearch search;
    search.from = position;
    search.tries = count;
    search.chance = chance;
    search.belowChance = true;
    // Captures the locals by reference, so the search must not outlive this call.
    search.findCandidates = [&](const WorldVec3& center, std::vector<uint32_t>& candidates) {
        gGameEngine->GetTargetsInRadius(character, center, gap, candidates, 0, ChainsFriends(), false);
    };
    const std::vector<uint32_t> picks = LightningChain::PickTargets(search, excluded);
    if (!picks.empty())
        services->SendTargetResult(this, picks, SecondaryCoordsAt(position), gGameEngine->GetRandomSeed(), 0, false);
}

void SkillSecondary_Chain::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                        const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                        bool /*useWeapon*/)
{
    // One chain at a time: a result while lines still grow or fade is dropped.
    if (!chain.Begin(origin.GetOrigin(), targets))
        return;
    // Stored before the update below, since an arrival runs CompleteLink and the lightning kind
    // reads the seed there.
    storedSeed = seed;
    chain.Update(ChainHooks(character));
}

void SkillSecondary_Chain::Update(Character& character, int ms)
{
    SkillSecondary::Update(character, ms);
    chain.Update(ChainHooks(character));
}

// Built anew for each update: the arrived hook refers to the character passed in, so the hooks
// must not be kept beyond that call.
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
    const uint32_t bolt =
            LightningChain::MakeBolt(GetSkillProfile()->GetLightningName(), from, to, SecondaryCoordsAt(to));
    // A 0 means that no bolt was made, and then there is no sound either.
    if (bolt != 0)
        PlayHitSound(from);
    return bolt;
}

} // namespace GAME
