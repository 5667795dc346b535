/*
 * Runs a beam attack as a small state machine that Update advances. ActivateNow sends a first
 * result with no targets and the foe's id in the weapon argument; TargetResult reads that as the
 * order to start a beam. Update then creates the beam, moves its head out to the foe and, on
 * arrival, sends a second result that lists the foe, which TargetResult turns into the strike.
 * Head and tail are fractions of the line from hand to foe, 0 at the hand and 1 at the far end.
 */
#include "Game/Skills/Spells/Skill_AttackSpellChaos.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/ChaosBeam.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"
#include "Game/Skills/Spells/Skill_AttackSpell.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackSpellChaos, SkillActivatedSpell)

namespace {

const Name& ChaosHandPoint()
{
    static const Name name = Name::Create("L Hand");
    return name;
}

const Name& ChaosTargetPoint()
{
    static const Name name = Name::Create("Target");
    return name;
}

} // namespace

Skill_AttackSpellChaos::Skill_AttackSpellChaos()
{
    kindLabel = "^bChaos Spell Attack";
    secondary = true;
}

Skill_AttackSpellChaos::~Skill_AttackSpellChaos()
{
    ReleaseBeam();
}

void Skill_AttackSpellChaos::Load(const LoadTable& table)
{
    SkillActivated::Load(table);
    maxDistance = table.GetFloat("maxDistance", 0.0f);
    // Both velocities are fractions of the beam's length per second, not distances, so the travel
    // time is the same for a near and a far foe. Both must be above 0 for a beam to run its full
    // course.
    headVelocity = table.GetFloat("headVelocity", 0.0f);
    tailVelocity = table.GetFloat("tailVelocity", 0.0f);
    beamName = table.GetValue("chaosBeamName", "");
}

ChaosBeam* Skill_AttackSpellChaos::GetBeam() const
{
    // The beam is held by id and looked up for each use, so callers must handle null.
    return beamId != 0 && ObjectManager::Get() != nullptr ? FindObject<ChaosBeam>(beamId) : nullptr;
}

void Skill_AttackSpellChaos::ReleaseBeam()
{
    if (ChaosBeam* beam = GetBeam(); beam != nullptr)
        beam->Liberate();
    // Clearing the id makes a second release harmless: StopSkill, the finishing state and the
    // destructor may each come after another.
    beamId = 0;
}

bool Skill_AttackSpellChaos::GetValidTarget(const Character& character, uint32_t& chosen,
                                            const WorldVec3& /*position*/, bool /*ownPosition*/, float /*radius*/)
{
    return chosen != 0 && gGameEngine != nullptr && gGameEngine->GetTeamManager() != nullptr &&
           gGameEngine->GetTeamManager()->IsFoe(character.GetObjectId(), chosen);
}

bool Skill_AttackSpellChaos::SetAvailability(Character& character, bool /*ignoreMana*/, bool /*ignoreCooldown*/)
{
    // One skill object drives one beam, so a new cast is refused until the last beam is back to
    // idle, and the refusal is reported as a cooldown.
    if (beamState != BeamIdle) {
        reason = Skill_UseQueryCooldown;
        return false;
    }
    return SkillActivatedSpell::SetAvailability(character, false, false);
}

void Skill_AttackSpellChaos::ActivateNow(Character& character, const Name& /*event*/, uint32_t target,
                                         const WorldVec3& /*targetPosition*/)
{
    if (ResolveValidateTarget(target) == nullptr)
        return;
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || gGameEngine == nullptr || beamState != BeamIdle ||
        !IsTargetInRange(character, target, Skill_AttackSpell::kSpellReach))
        return;
    // Set before the send: should the result be delivered within the call, TargetResult must find
    // this state, and setting it afterwards would overwrite BeamStarting.
    beamState = BeamRequested;
    // The target rides in the weapon's place: the request carries no targets.
    services->SendTargetResult(this, {}, character.GetCoords(), gGameEngine->GetRandomSeed(), target, false);
}

void Skill_AttackSpellChaos::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                          const WorldCoords& origin, unsigned seed, unsigned weaponId,
                                          bool /*useWeapon*/)
{
    if (targets.empty()) {
        // Requested is the state where ActivateNow ran; idle is accepted for a skill object that
        // only receives the result. A beam already under way is left alone.
        if (weaponId != 0 && (beamState == BeamIdle || beamState == BeamRequested) && GetBeam() == nullptr) {
            targetId = weaponId;
            beamState = BeamStarting;
        }
        return;
    }
    Skill_AttackSpell::StrikeTargets(*this, character, targets, origin, seed, ChaosTargetPoint());
}

void Skill_AttackSpellChaos::StopSkill(Character& /*character*/)
{
    // The beam vanishes at once instead of drawing back, and a strike not yet sent is dropped.
    // Head and tail keep their values until the next start resets them.
    ReleaseBeam();
    beamState = BeamIdle;
}

void Skill_AttackSpellChaos::Update(Character& character, int ms)
{
    SkillActivatedSpell::Update(character, ms);
    switch (beamState) {
    case BeamStarting: {
        head = 0.0f;
        tail = 0.0f;
        // The new beam first moves on the next update; this one's time is not spent on it. With a
        // target but no beam object, Reach will go straight to withdrawing without a strike.
        beamState = BeamReaching;
        ChaosBeam* beam = beamName.empty() || ObjectManager::Get() == nullptr
                              ? nullptr
                              : ObjectManager::Get()->CreateObjectFromFile<ChaosBeam>(beamName);
        const Character* target = ResolveValidateTarget(targetId);
        World* world = World::GetCurrent();
        if (beam != nullptr && target != nullptr && world != nullptr) {
            beam->SetEndPoints(character.GetCoords().GetOrigin(),
                               target->GetAttachedCoords(ChaosTargetPoint()).GetOrigin());
            beam->SetTopBottomPercent(0.0f, 0.0f);
            beamId = beam->GetObjectId();
            world->AddEntity(beam, character.GetCoords(), false);
        } else if (beam != nullptr) {
            // A beam that never entered the world has no id stored in beamId, so ReleaseBeam could
            // not find it later; it has to be destroyed here.
            ObjectManager::Get()->DestroyObjectEx(beam, __FILE__, __LINE__);
        }
        if (target == nullptr)
            beamState = BeamFinishing;
        break;
    }
    case BeamReaching:
        Reach(character, ms);
        break;
    case BeamWithdrawing:
        Withdraw(character, ms);
        break;
    case BeamFinishing:
        ReleaseBeam();
        beamState = BeamIdle;
        break;
    default:
        break;
    }
}

void Skill_AttackSpellChaos::Reach(Character& character, int ms)
{
    // With headVelocity 2.0 and 50 ms steps the head gains 0.1 per update and arrives after about
    // 500 ms.
    head = std::clamp(head + static_cast<float>(ms) * 0.001f * headVelocity, 0.0f, 1.0f);
    const Character* target = ResolveValidateTarget(targetId);
    ChaosBeam* beam = GetBeam();
    if (target == nullptr || beam == nullptr) {
        beamState = BeamWithdrawing;
        return;
    }
    const WorldVec3 hand = character.GetAttachedCoords(ChaosHandPoint()).GetOrigin();
    const WorldVec3 point = target->GetAttachedCoords(ChaosTargetPoint()).GetOrigin();
    beam->SetEndPoints(hand, point);
    beam->SetTopBottomPercent(head, 0.0f);
    // Kept every step, so a beam whose target leaves draws back to where it was.
    endPoint = point;
    if (head < 1.0f)
        return;
    // Leaving the reaching state before the send ensures that one beam strikes at most once.
    beamState = BeamWithdrawing;
    // Measured on arrival from hand to target point, apart from the kSpellReach test made at the
    // cast. A distance equal to maxDistance still strikes.
    if ((point - hand).Length() > maxDistance) {
        // Out of the beam's reach by the time it arrived: it draws back empty.
        targetId = 0;
        return;
    }
    if (SkillServicesBase* services = GetManager()->GetSkillServices(); services != nullptr && gGameEngine != nullptr) {
        const uint32_t struck = targetId;
        services->SendTargetResult(this, {struck}, character.GetCoords(), gGameEngine->GetRandomSeed(), 0, false);
        // Secondaries are fired here because StrikeTargets, which handles the strike, fires none.
        ActivateSecondarySkills(character, struck, {struck}, endPoint);
    }
}

void Skill_AttackSpellChaos::Withdraw(Character& character, int ms)
{
    const float step = static_cast<float>(ms) * 0.001f * tailVelocity;
    tail = std::clamp(tail + step, 0.0f, 1.0f);
    // After a hit the head stays and the tail runs up to it. After a miss both ends close in: from
    // head 1 and tail 0, a step of 0.1 makes them meet near 0.5 after five updates.
    if (targetId == 0)
        head = std::clamp(head - step, 0.0f, 1.0f);
    if (tail >= head) {
        // Keeps the tail from passing the head in the last drawn step; the beam itself is released
        // on the next update.
        tail = head;
        beamState = BeamFinishing;
    }
    if (ChaosBeam* beam = GetBeam(); beam != nullptr) {
        beam->SetEndPoints(character.GetAttachedCoords(ChaosHandPoint()).GetOrigin(), endPoint);
        beam->SetTopBottomPercent(head, tail);
    }
}

} // namespace GAME
