/*
 * Pairs spirits with statues that they bring to life. A spirit claims a statue as it starts up,
 * pursues it, uses its skill on it and dies when that animation ends. The statue's startup state
 * answers the attack by entering "Animate", which makes it a normal monster and then lets it idle.
 * The two sides share the host controller's claim and animated flag: the claim keeps other spirits
 * away, and the flag tells a spirit already on its way to look for another statue.
 */
#include "Game/Control/Spirits/ControllerSpirits.h"

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerSpirit, ControllerMonster)
GAME_REGISTER_CLASS(ControllerSpiritHost, ControllerMonster)

namespace {

bool SpiritsIsEnd(const Name& event)
{
    static const Name end = Name::Create("End");
    return event == end;
}

void SpiritsLog(const char* text)
{
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "%s", text);
}

// Goes from the character to its controller and yields null if either lookup fails. Callers use
// that null as the test for "not a statue", so an ordinary monster is filtered out here.
ControllerSpiritHost* HostControllerOf(uint32_t characterId)
{
    const Character* character = ObjectManager::Get()->GetObject<Character>(characterId);
    return character != nullptr ? ObjectManager::Get()->GetObject<ControllerSpiritHost>(character->GetControllerId())
                                : nullptr;
}

} // namespace

// ---- The spirit ----

void ControllerSpirit::RegisterStates()
{
    ControllerMonster::RegisterStates();
    AddState("Startup", new ControllerSpiritStateStartup(this));
    AddState("Idle", new ControllerSpiritStateIdle(this));
    AddState("AttackToAnimate", new ControllerSpiritStateAttackToAnimate(this));
    AddState("PursueToAnimate", new ControllerSpiritStatePursueToAnimate(this));
}

uint32_t ControllerSpirit::ChooseBestSkillOverride(uint32_t targetId, bool checkRange)
{
    // Pursue passes false for checkRange, so the animating skill is picked however far away the
    // statue still is.
    if (checkRange || HostControllerOf(targetId) == nullptr)
        return 0;
    return GetSpecialAttackSkillId(4);
}

void ControllerSpiritState::FindNewAnimateTarget()
{
    const Monster* spirit = GetCharacter();
    std::vector<Character*> allies;
    FindAlliesInSight(allies);
    Character* best = nullptr;
    float bestDistance = 0.0f;
    for (Character* ally : allies) {
        const ControllerSpiritHost* host = HostControllerOf(ally->GetObjectId());
        if (host == nullptr || !host->CanBeAnimated() || spirit == nullptr)
            continue;
        const float distance = (ally->GetCoords().GetOrigin() - spirit->GetCoords().GetOrigin()).Length();
        // The strict comparison keeps the first of equally near statues: with distances 8, 5 and
        // 5, the second is chosen and the third doesn't replace it.
        if (best == nullptr || distance < bestDistance) {
            best = ally;
            bestDistance = distance;
        }
    }
    if (best == nullptr) {
        SetAnimateTarget(0);
        return;
    }
    // A best ally exists only if spirit was not null, since the loop skips every ally otherwise.
    // Recording the claim makes CanBeAnimated refuse other spirits for as long as this one lives.
    HostControllerOf(best->GetObjectId())->SetSpirit(spirit->GetObjectId());
    SetAnimateTarget(best->GetObjectId());
}

void ControllerSpiritState::GoIdle(const char* why)
{
    SpiritsLog(why);
    SetState("Idle", ControllerAIStateData());
}

void ControllerSpiritState::Pursue(uint32_t target)
{
    GetController()->SetMostHatedEnemy(target);
    SetState("PursueToAnimate",
             ControllerAIStateData(target, 0, GetController()->ChooseBestSkill(target, false), WorldVec3()));
}

void ControllerSpiritStateStartup::SetMyTeam()
{
    if (Monster* spirit = GetCharacter(); spirit != nullptr)
        spirit->SetTeam(TeamManager::InvisibleTeam());
}

void ControllerSpiritStateStartup::OnBegin()
{
    SetMyTeam();
    PlayAnimation(AnimationSet_TypeRespawn, Name(), 1.0f, false, 0);
    // The statue is claimed while the respawn animation plays; the "End" handler then acts on the
    // stored target, where 0 means that none was found.
    FindNewAnimateTarget();
}

void ControllerSpiritStateStartup::HandleEvent(const Name& event)
{
    if (!SpiritsIsEnd(event))
        return;
    if (GetAnimateTarget() != 0)
        Pursue(GetAnimateTarget());
    else
        GoIdle("Spirit error - went to idle because it could not find an animate target.");
}

void ControllerSpiritStatePursueToAnimate::OnBegin()
{
    const Character* target = ValidateObjectId(GetAnimateTarget(), "PursueToAnimate");
    if (target == nullptr || !target->IsAlive()) {
        GoIdle("Spirit error - went to idle because StatePursueToAnimate was given a bad enemy.");
        return;
    }
    // A spirit already within reach attacks at once and needs no path.
    if (CloseEnoughToUseSkill(GetAnimateTarget(), GetCurrentSkillID())) {
        SetState("AttackToAnimate", ControllerAIStateData(GetCurrentEnemy(), 0, GetCurrentSkillID(), WorldVec3()));
        return;
    }
    const Monster* spirit = GetCharacter();
    if (spirit == nullptr)
        return;
    const WorldVec3 point = spirit->GetMoveToPoint(GetCurrentEnemy(), GetCurrentSkillID(), target->GetPathPosition());
    // A point without a region is treated as no reachable position, so the spirit gives up instead
    // of moving.
    if (point.GetRegion() == nullptr) {
        GoIdle("Spirit error - went to idle because StatePursueToAnimate could not find a valid moveto point.");
        return;
    }
    MoveTo(point, GetAnimateTarget(), GetCurrentSkillID(), AnimationSet_TypeRun);
}

void ControllerSpiritStatePursueToAnimate::OnUpdate(int)
{
    const ControllerSpiritHost* host = HostControllerOf(GetAnimateTarget());
    // The flag is polled on each update because the statue can rise while the spirit is still
    // running. The new search can't return the same statue, as CanBeAnimated rejects a risen one.
    if (host != nullptr && host->IsAnimated()) {
        // Someone was faster: another spirit, or the boss's effect.
        FindNewAnimateTarget();
        if (GetAnimateTarget() == 0)
            GoIdle("Spirit error - went to idle because StatePursueToAnimate could not find a valid animate target.");
        else
            Pursue(GetAnimateTarget());
        return;
    }
    if (CloseEnoughToUseSkill(GetAnimateTarget(), GetCurrentSkillID()))
        SetState("AttackToAnimate", ControllerAIStateData(GetCurrentEnemy(), 0, GetCurrentSkillID(), WorldVec3()));
}

void ControllerSpiritStatePursueToAnimate::EndOfPathReached()
{
    // Arrival leads to the attack without another range check; the attack state only verifies that
    // the target exists and is alive.
    SetState("AttackToAnimate", ControllerAIStateData(GetCurrentEnemy(), 0, GetCurrentSkillID(), WorldVec3()));
}

void ControllerSpiritStateAttackToAnimate::OnBegin()
{
    const Character* target = ValidateObjectId(GetAnimateTarget(), "AttackToAnimate");
    if (target == nullptr || !target->IsAlive()) {
        GoIdle("Spirit error - went to idle because StateAttackToAnimate could not find a valid animate target.");
        return;
    }
    UseSkill(GetAnimateTarget(), target->GetPathPosition(), GetCurrentSkillID(), 0, TargetLeadingData());
}

void ControllerSpiritStateAttackToAnimate::HandleEvent(const Name& event)
{
    // The spirit is spent once its skill animation ends, whether or not the statue rose.
    if (SpiritsIsEnd(event))
        KillMe();
}

// ---- The host ----

void ControllerSpiritHost::Load(const LoadTable& table)
{
    ControllerMonster::Load(table);
    spiritThatCanAnimateMe = table.GetValue("spiritThatCanAnimateMe", "");
}

void ControllerSpiritHost::RegisterStates()
{
    ControllerMonster::RegisterStates();
    AddState("Startup", new ControllerSpiritHostStateStartup(this));
    AddState("Animate", new ControllerSpiritHostStateAnimate(this));
}

void ControllerSpiritHost::Animate()
{
    // Only the state changes here. The animated flag follows when the rise animation ends.
    SetState("Animate", ControllerAIStateData());
}

bool ControllerSpiritHost::CanBeAnimated() const
{
    if (animated)
        return false;
    // A claim lapses by itself: if spirit 7 claimed this statue and then died or no longer exists,
    // the lookup gives a dead or null character and another spirit may claim it. No explicit
    // release is needed.
    const Character* spirit = claimingSpirit != 0 ? ObjectManager::Get()->GetObject<Character>(claimingSpirit) : nullptr;
    return spirit == nullptr || !spirit->IsAlive();
}

void ControllerSpiritHostState::SetAnimated(bool value)
{
    // The controller's flag is set even when there is no host character, so the two can differ in
    // that case.
    GetController()->SetAnimatedFlag(value);
    if (SpiritHost* host = GetCharacter(); host != nullptr)
        host->SetAnimated(value);
}

void ControllerSpiritHostStateStartup::OnBegin()
{
    const SpiritHost* host = GetCharacter();
    // A host that is already animated skips the statue pose. SetAnimated copies its state to the
    // controller, whose own flag starts false, so spirits don't pick it as a target.
    if (host != nullptr && host->IsAnimated()) {
        SetAnimated(true);
        SetState("Idle", ControllerAIStateData());
        return;
    }
    PlayAnimation(AnimationSet_TypeSpecial, Name::Create("StatueSit"), 1.0f, false, 0);
    ControllerSpiritHost* controller = GetController();
    // These three settings keep the statue out of fights while it sits. The "Animate" state
    // reverses each of them, so a setting added here needs its counterpart there.
    controller->SetCausesAnger(false);
    controller->SetInvincible(true);
    controller->SetTeam(TeamManager::InvisibleTeam());
}

void ControllerSpiritHostStateStartup::Attacked(uint32_t attackerId)
{
    const Character* attacker = ObjectManager::Get()->GetObject<Character>(attackerId);
    // The attacker is recognised by the class of its controller; any other attacker only causes a
    // log entry, and the statue stays seated.
    if (attacker != nullptr &&
        ObjectManager::Get()->GetObject<ControllerSpirit>(attacker->GetControllerId()) != nullptr) {
        // Setting the flag before the rise begins makes other spirits heading here turn away on
        // their next update.
        SetAnimated(true);
        SetState("Animate", ControllerAIStateData());
        return;
    }
    SpiritsLog("ControllerSpiritHostStateStartup - failed to animate");
}

void ControllerSpiritHostStateAnimate::OnBegin()
{
    ControllerSpiritHost* controller = GetController();
    // The monster can be hurt and belongs to the default monster team from the start of the rise,
    // not from its end.
    controller->SetCausesAnger(true);
    controller->SetInvincible(false);
    controller->SetTeam(TeamManager::DefaultMonsterTeam());
    PlayAnimation(AnimationSet_TypeSpecial, Name::Create("StatueRise"), 1.0f, false, 0);
}

void ControllerSpiritHostStateAnimate::HandleEvent(const Name& event)
{
    if (!SpiritsIsEnd(event))
        return;
    SetState("Idle", ControllerAIStateData());
    // A statue raised through Animate() gets its flag here; for one woken by a spirit, Attacked
    // has already set it and this changes nothing.
    SetAnimated(true);
}

} // namespace GAME
