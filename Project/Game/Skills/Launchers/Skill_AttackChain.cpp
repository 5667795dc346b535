/*
 * Casts lightning that passes along a list of targets. ActivateNow picks the list and sends it
 * with a seed through the skill services; TargetResult receives such a list and starts the chain,
 * and Update moves it on. LightningChain keeps the links and their order, calling back through the
 * hooks from ChainHooks to make a bolt or strike a target. The stored seed belongs to the running
 * chain and is shared by its strikes.
 */
#include "Game/Skills/Launchers/Skill_AttackChain.h"

#include <algorithm>

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Lightning.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Launchers/LauncherStrike.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackChain, SkillActivatedSpell)

namespace {

// Without a localization manager or a text for the tag the line is empty, since a string can't be
// built from null.
GameTextLine ChainSparkLine(GameTextClass textClass, int number)
{
    const char16_t* text = LocalizationManager::Instance() != nullptr
                               ? LocalizationManager::Instance()->Localize("xtagSparkMaxNumber", number)
                               : nullptr;
    return GameTextLine(textClass, text != nullptr ? std::u16string(text) : std::u16string(), false);
}

} // namespace

Skill_AttackChain::Skill_AttackChain()
{
    kindLabel = "^bSkill Attack Chain";
    primary = true;
    secondary = true;
}

Skill_AttackChain::~Skill_AttackChain() = default;

void Skill_AttackChain::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                    const WorldVec3& targetPosition)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (!IsSkillEnabled() || services == nullptr || gGameEngine == nullptr)
        return;
    // The limit is on the squared distance, about 31.6 units: 30 units give 900 and pass, 32 give
    // 1024 and end the cast.
    if ((targetPosition - character.GetCoords().GetOrigin()).LengthSquared() > kReachSquared)
        return;
    const SkillProfile& profile = *GetSkillProfile();
    const unsigned level = GetCurrentLevel();
    const float gap = profile.GetSparkGap(level);
    const float chance = profile.GetSparkChance(level);
    int steps = std::max(profile.GetSparkMaxNumber(level), 1);

    std::vector<uint32_t> chain;
    std::vector<uint32_t> excluded;
    // A named target takes the first link without a roll and uses up one step. A maximum of 5 then
    // leaves 4 tries, a maximum of 1 none. Excluding it keeps the chain from returning to it.
    if (targetId != 0) {
        chain.push_back(targetId);
        excluded.push_back(targetId);
        --steps;
    }
    LightningChain::TargetSearch search;
    search.from = targetPosition;
    search.tries = steps;
    search.chance = chance;
    search.findCandidates = [&](const WorldVec3& center, std::vector<uint32_t>& candidates) {
        gGameEngine->GetTargetsInRadius(character.GetTeam(), center, gap, candidates, targetId, false, false);
    };
    const std::vector<uint32_t> picks = LightningChain::PickTargets(search, excluded);
    chain.insert(chain.end(), picks.begin(), picks.end());
    if (!chain.empty())
        services->SendTargetResult(this, chain, character.GetCoords(), gGameEngine->GetRandomSeed(), targetId, false);
}

void Skill_AttackChain::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                     const WorldCoords& origin, unsigned seed, unsigned /*weaponId*/,
                                     bool /*useWeapon*/)
{
    // A result that comes while the last chain still grows or fades is dropped. The seed is stored
    // only after this test, so that chain's remaining strikes keep their own.
    if (!chain.Begin(origin.GetOrigin(), targets))
        return;
    storedSeed = seed;
    chain.Update(ChainHooks(character));
}

void Skill_AttackChain::Update(Character& character, int ms)
{
    SkillActivatedSpell::Update(character, ms);
    chain.Update(ChainHooks(character));
}

LightningChain::Hooks Skill_AttackChain::ChainHooks(Character& character)
{
    LightningChain::Hooks hooks;
    hooks.resolveTarget = [this](uint32_t id) -> const Character* { return ResolveValidateTarget(id); };
    hooks.targetPoint = [](const Character& target) { return LauncherTargetPoint(target); };
    hooks.createBolt = [this](const WorldVec3& from, const WorldVec3& to) { return CreateLightning(from, to); };
    // The hooks hold the character by reference, so they are built anew for each chain update and
    // must not outlive the character.
    hooks.arrived = [this, &character](uint32_t target, const WorldVec3& end, const WorldVec3& start) {
        OnLightningComplete(character, target, end, start);
    };
    return hooks;
}

uint32_t Skill_AttackChain::CreateLightning(const WorldVec3& from, const WorldVec3& to)
{
    const uint32_t bolt =
            LightningChain::MakeBolt(GetSkillProfile()->GetLightningName(), from, to, WorldCoords::Translation(to));
    if (bolt != 0)
        PlayHitSound(from);
    return bolt;
}

void Skill_AttackChain::OnLightningComplete(Character& character, uint32_t targetId, const WorldVec3& end,
                                            const WorldVec3& start)
{
    CreateTargetFx(WorldCoords::Translation(end));
    // The target is looked up again because it may have gone while the bolt grew; the effect and
    // the secondary skills are triggered either way.
    if (Character* target = ResolveValidateTarget(targetId); target != nullptr) {
        RandomUniform random;
        // A fresh generator with the same seed for each strike keeps its draws independent of how
        // many links struck before.
        random.Seed(storedSeed);
        LauncherStrike(*this, character, *target, random, WorldCoords::Translation(start));
    }
    ActivateSecondarySkills(character, targetId, {}, end);
}

void Skill_AttackChain::CreateUISpecializedText1(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    const unsigned level = GetCurrentLevel();
    if (level > 0) {
        const int number = GetSkillProfile()->GetSparkMaxNumber(level);
        if (number > 1)
            lines.push_back(ChainSparkLine(textClass, number));
    }
    SkillActivatedSpell::CreateUISpecializedText1(textClass, lines);
}

void Skill_AttackChain::CreateUINextSpecializedText1(std::vector<GameTextLine>& lines) const
{
    const unsigned level = GetCurrentLevel();
    if (GetUltimateLevel() >= level + 1) {
        const SkillProfile& profile = *GetSkillProfile();
        const int next = profile.GetSparkMaxNumber(level + 1);
        // Shown only if the next level changes the number to more than one: 4 to 5 adds a line, 4
        // to 4 or 0 to 1 doesn't.
        if (next != profile.GetSparkMaxNumber(level) && next > 1)
            lines.push_back(ChainSparkLine(static_cast<GameTextClass>(35), next));
    }
    SkillActivatedSpell::CreateUINextSpecializedText1(lines);
}

} // namespace GAME
