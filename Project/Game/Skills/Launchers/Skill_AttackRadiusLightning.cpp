/*
 * Calls down a lightning bolt and strikes the main target and the foes around it once the bolt
 * lands. ActivateNow gathers the ids and sends them; TargetResult only stores them with the seed
 * and the impact place and starts the bolt. Update waits for the bolt to arrive, vanish or run out
 * of time, then OnLightningComplete deals the strikes. Between those steps boltId and pending hold
 * the cast, and either one keeps the skill unavailable.
 */
#include "Game/Skills/Launchers/Skill_AttackRadiusLightning.h"

#include "Engine/Math/RandomUniform.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Lightning.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Effects/ExpandingRing.h"
#include "Game/Skills/Launchers/LauncherStrike.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfile_Modifiers.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackRadiusLightning, SkillActivatedSpell)

Skill_AttackRadiusLightning::Skill_AttackRadiusLightning()
{
    kindLabel = "^bLightning Radius Attack";
    primary = true;
    secondary = true;
}

// Takes along a bolt that is still out, which this skill would otherwise leave behind.
Skill_AttackRadiusLightning::~Skill_AttackRadiusLightning()
{
    ReleaseBolt();
}

// The bolt is held by id and looked up on each use, so one that was destroyed elsewhere is simply
// not found. It leaves the world before it is destroyed, and only if it has a region to leave.
void Skill_AttackRadiusLightning::ReleaseBolt()
{
    ObjectManager* objects = ObjectManager::Get();
    if (boltId == 0 || objects == nullptr)
        return;
    if (Lightning* bolt = FindObject<Lightning>(boltId); bolt != nullptr) {
        if (World* world = World::GetCurrent(); world != nullptr && bolt->GetCoords().GetRegion() != nullptr)
            world->RemoveEntity(bolt);
        objects->DestroyObjectEx(bolt, __FILE__, __LINE__);
    }
    boltId = 0;
}

void Skill_AttackRadiusLightning::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                              const WorldVec3& targetPosition)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr)
        return;
    const unsigned level = GetCurrentLevel();
    expansionTime = static_cast<int>(GetSkillProfile()->GetRadiusTime(level));
    targetPoint = targetPosition;
    // The main target goes in first and so is struck first.
    std::vector<uint32_t> targets{targetId};
    // The main target is left out of the search: each foe is struck once.
    gGameEngine->GetTargetsInRadius(character.GetTeam(), targetPoint,
                                    GetSkillProfile()->GetSkillModifierData(level).targetRadius, targets, targetId,
                                    false, false);
    // The main target's id travels in the weapon id's place; TargetResult reads it back from
    // there.
    services->SendTargetResult(this, targets, WorldCoords::Translation(targetPoint), gGameEngine->GetRandomSeed(),
                               targetId, false);
}

void Skill_AttackRadiusLightning::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                               const WorldCoords& origin, unsigned seed, unsigned weaponId,
                                               bool /*useWeapon*/)
{
    mainTarget = weaponId;
    PlayHitSound(character.GetCoords().GetOrigin());
    const Character* main = ResolveValidateTarget(mainTarget);
    // Uses the main target's present position, so the bolt follows one that moved since the cast.
    // If it no longer resolves, the sent origin serves instead.
    impact = main != nullptr ? main->GetCoords() : origin;
    CreateVisualEffect(impact);
    // Appended, not assigned: a second result that comes before the bolt lands joins the waiting
    // ids, and all are then struck with the newer seed and impact.
    pending.insert(pending.end(), targets.begin(), targets.end());
    storedSeed = seed;
}

// Without a bolt name, an object manager or a created bolt, boltId is left as it was. If it is 0,
// the next Update finds ids pending without a bolt and strikes at once.
void Skill_AttackRadiusLightning::CreateVisualEffect(const WorldCoords& coords)
{
    const std::string& name = GetSkillProfile()->GetLightningName();
    ObjectManager* objects = ObjectManager::Get();
    if (name.empty() || objects == nullptr)
        return;
    Lightning* bolt = objects->CreateObjectFromFile<Lightning>(name);
    if (bolt == nullptr)
        return;
    // A bolt still out from an earlier cast is replaced, not left behind.
    ReleaseBolt();
    bolt->SetTarget(coords.GetOrigin(), coords.GetOrigin());
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(bolt, WorldCoords::Translation(coords.GetOrigin()), false);
    // Stored only after ReleaseBolt, which sets boltId to 0.
    boltId = bolt->GetObjectId();
    boltTimeout = kBoltTimeoutMs;
}

void Skill_AttackRadiusLightning::Update(Character& character, int ms)
{
    SkillActivatedSpell::Update(character, ms);
    if (boltId != 0) {
        if (const Lightning* bolt = FindObject<Lightning>(boltId); bolt != nullptr) {
            // The timeout keeps a bolt that never arrives from holding the strikes back. With 30
            // ms left and a tick of 50, it falls to -20 and the strikes go ahead.
            boltTimeout -= ms;
            if (!bolt->HasReachedTarget() && boltTimeout > 0)
                return;
        }
        OnLightningComplete(character);
    } else if (!pending.empty()) {
        OnLightningComplete(character);
    }
}

void Skill_AttackRadiusLightning::OnLightningComplete(Character& character)
{
    // Cleared before the strikes, so that a new bolt started by a result arriving during them is
    // not forgotten.
    boltId = 0;
    CreateTargetFx(impact);
    CameraShake(character);
    // Taken out first: a strike may bring this skill another result, which
    // must not grow the list being walked.
    const std::vector<uint32_t> struck = std::move(pending);
    // A moved-from vector is valid but has no promised content, so it is emptied explicitly.
    pending.clear();
    RandomUniform random;
    random.Seed(storedSeed);
    for (const uint32_t id : struck) {
        if (Character* target = ResolveValidateTarget(id); target != nullptr)
            LauncherStrike(*this, character, *target, random, impact);
    }
    ActivateSecondarySkills(character, mainTarget, struck, impact.GetOrigin());
}

bool Skill_AttackRadiusLightning::SetAvailability(Character& character, bool ignoreMana, bool ignoreCooldown)
{
    // The base check runs even while a bolt holds the skill, and RingHoldsSkill, standing left of
    // the &&, is called whatever the base answered.
    const bool usable = SkillActivatedSpell::SetAvailability(character, ignoreMana, ignoreCooldown);
    return !RingHoldsSkill(boltId != 0 || !pending.empty(), reason) && usable;
}

} // namespace GAME
