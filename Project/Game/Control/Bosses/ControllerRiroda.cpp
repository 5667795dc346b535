/*
 * Alternates a boss between its own special attacks and those borrowed from a god, using two
 * countdowns that run only while it has an enemy. When the time without god skills runs out,
 * ChooseStatue picks a living statue and makes it the most hated enemy. PursueStatue then runs to
 * it and AttackStatue strikes it with that god's transfer skill. TakeGodSkills swaps the special
 * attacks in, and GiveBackGodSkills restores the copies saved by InitialUpdate. Both statue states
 * clear the hated enemy when they are done with the statue, so the boss does not stay fixed on it.
 */
#include "Game/Control/Bosses/ControllerRiroda.h"

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Characters/CharConfigCommand.h"
#include "Game/Control/Bosses/BossTimerRandom.h"
#include "Game/Creatures/BeamQueries.h"
#include "Game/Creatures/Riroda.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerRiroda, ControllerMonster)

namespace {

// Accepts 0 to 3 and so guards the per-god arrays. kNoGod is 4 and fails the test, which lets it
// be passed in without reaching an array.
bool IsRirodaGod(int god)
{
    return god >= 0 && god < ControllerRiroda::kGodCount;
}

} // namespace

void ControllerRiroda::Load(const LoadTable& table)
{
    ControllerMonster::Load(table);
    minTimeWithoutGodSkills = table.GetInt("MinTimeWithoutGodSkills", 3000);
    maxTimeWithoutGodSkills = table.GetInt("MaxTimeWithoutGodSkills", 6000);
    minTimeWithGodSkills = table.GetInt("MinTimeWithGodSkills", 10000);
    maxTimeWithGodSkills = table.GetInt("MaxTimeWithGodSkills", 20000);
}

void ControllerRiroda::InitialUpdate()
{
    ControllerMonster::InitialUpdate();
    timeWithoutGodSkills = static_cast<int>(
        BossTimerRandomFloat(static_cast<float>(minTimeWithoutGodSkills), static_cast<float>(maxTimeWithoutGodSkills)));
    // A negative count means that the phase is not running.
    timeWithGodSkills = -1;
    // These copies are what GiveBackGodSkills restores, so they must be taken before any god's
    // skills go in. A slot without a skill keeps its default entry.
    for (int slot = 0; slot < kSpecialAttackCount; ++slot)
        if (const SpecialAttackSkill* own = GetSpecialAttackSkillInfo(slot); own != nullptr)
            ownSpecialAttacks[static_cast<std::size_t>(slot)] = *own;
}

void ControllerRiroda::RegisterStates()
{
    ControllerMonster::RegisterStates();
    AddState("PursueStatue", new ControllerRirodaStatePursueStatue(this));
    AddState("AttackStatue", new ControllerRirodaStateAttackStatue(this));
}

void ControllerRiroda::Update(int ms)
{
    ControllerMonster::Update(ms);
    if (GetCurrentEnemy() != 0)
        UpdateGodSkillCycle(ms);
}

void ControllerRiroda::UpdateGodSkillCycle(int ms)
{
    // The phase ends below zero, not at it: 3000 ms in steps of 16 ms leaves 8 after 187 steps and
    // ends at -8 on the 188th.
    if (timeWithoutGodSkills >= 0) {
        timeWithoutGodSkills -= ms;
        // The god time starts when the statue is chosen, not when the transfer skill lands, so the
        // run to the statue uses part of it: of 10000 ms, a run of 4000 ms leaves 6000.
        if (timeWithoutGodSkills < 0 && ChooseStatue())
            timeWithGodSkills = static_cast<int>(
                BossTimerRandomFloat(static_cast<float>(minTimeWithGodSkills), static_cast<float>(maxTimeWithGodSkills)));
        return;
    }
    if (timeWithGodSkills < 0)
        return;
    timeWithGodSkills -= ms;
    if (timeWithGodSkills >= 0)
        return;
    // The own skills return before the next wait is drawn, so one full cycle closes here and the
    // first branch takes over on the next update.
    GiveBackGodSkills();
    timeWithoutGodSkills = static_cast<int>(
        BossTimerRandomFloat(static_cast<float>(minTimeWithoutGodSkills), static_cast<float>(maxTimeWithoutGodSkills)));
    if (Character* riroda = GetCharacter(); riroda != nullptr)
        riroda->Enqueue(new DisableRirodaSkillEffectsConfigCmd(riroda->GetObjectId()));
}

void ControllerRiroda::SetGodSpecialAttack(int god, int slot, uint32_t skillId, int timeout, int delay, int chance,
                                           SkillUseRange range)
{
    if (!IsRirodaGod(god) || slot < 0 || slot >= kSpecialAttackCount)
        return;
    SpecialAttackSkill& entry = godSpecialAttacks[static_cast<std::size_t>(god)][static_cast<std::size_t>(slot)];
    // Starting from a default entry keeps fields that are not passed in from carrying over an
    // earlier skill's values.
    entry = SpecialAttackSkill();
    entry.skillId = skillId;
    entry.timeout = timeout;
    entry.delay = delay;
    entry.chance = chance;
    entry.range = range;
}

const SpecialAttackSkill& ControllerRiroda::GetGodSpecialAttack(int god, int slot) const
{
    // Static, because the method returns a reference that must stay valid after the call.
    static const SpecialAttackSkill none;
    if (!IsRirodaGod(god) || slot < 0 || slot >= kSpecialAttackCount)
        return none;
    return godSpecialAttacks[static_cast<std::size_t>(god)][static_cast<std::size_t>(slot)];
}

uint32_t ControllerRiroda::GetTransferSkill(int god) const
{
    return IsRirodaGod(god) ? transferSkills[static_cast<std::size_t>(god)] : 0;
}

void ControllerRiroda::SetTransferSkill(int god, uint32_t skillId)
{
    if (IsRirodaGod(god))
        transferSkills[static_cast<std::size_t>(god)] = skillId;
}

void ControllerRiroda::TakeGodSkills(int god)
{
    if (!IsRirodaGod(god))
        return;
    for (int slot = 0; slot < kSpecialAttackCount; ++slot)
        SetSpecialAttackSkill(slot, godSpecialAttacks[static_cast<std::size_t>(god)][static_cast<std::size_t>(slot)]);
    // StatueDestroyed compares against this, so the loss of another god's statue leaves the
    // borrowed skills in place.
    currentGod = god;
}

void ControllerRiroda::GiveBackGodSkills()
{
    for (int slot = 0; slot < kSpecialAttackCount; ++slot)
        SetSpecialAttackSkill(slot, ownSpecialAttacks[static_cast<std::size_t>(slot)]);
    currentGod = kNoGod;
}

void ControllerRiroda::StatueDestroyed(int god)
{
    if (god != currentGod)
        return;
    GiveBackGodSkills();
    SetState("Return", ControllerAIStateData());
}

bool ControllerRiroda::ChooseStatue()
{
    const Character* riroda = GetCharacter();
    if (riroda == nullptr)
        return false;
    std::vector<RirodaStatue*> living;
    for (RirodaStatue* statue : BeamEntitiesInSphere<RirodaStatue>(riroda->GetPathPosition(), kStatueRadius))
        if (statue->IsAlive())
            living.push_back(statue);
    if (living.empty())
        return false;
    // The pick is a place in this call's list of living statues, not a statue's id. The limit on
    // redraws lets the loop end when one statue is left: the pick is then 0 each time and is
    // accepted after ten redraws. With two statues a repeat needs eleven equal draws, about 1 in
    // 2048.
    const int count = static_cast<int>(living.size());
    int pick = Rand15() % count;
    for (int redraw = 0; redraw < kStatueRedraws && pick == lastStatuePick; ++redraw)
        pick = Rand15() % count;
    lastStatuePick = pick;
    const RirodaStatue& statue = *living[static_cast<std::size_t>(pick)];
    SetMostHatedEnemy(statue.GetObjectId());
    // The transfer skill of the statue's own god, whatever its place in the list.
    SetState("PursueStatue",
             ControllerAIStateData(statue.GetObjectId(), 0, GetTransferSkill(statue.GetGod()), WorldVec3()));
    return true;
}

// ---- PursueStatue ----

void ControllerRirodaStatePursueStatue::GiveUp()
{
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "Riroda can't move to the statue.");
    GetController()->SetMostHatedEnemy(0);
    SetState("Idle", ControllerAIStateData());
}

void ControllerRirodaStatePursueStatue::OnBegin()
{
    const Monster* riroda = GetCharacter();
    const uint32_t statueId = GetCurrentEnemy();
    const uint32_t skillId = GetCurrentSkillID();
    const Character* statue = FindObject<Character>(statueId);
    // A statue gone before the pursuit begins has no place to run to.
    if (riroda == nullptr || statue == nullptr) {
        GiveUp();
        return;
    }
    // A point without a region means there is no place to strike from, so the pursuit ends before
    // any movement starts.
    const WorldVec3 point = riroda->GetMoveToPoint(statueId, skillId, statue->GetPathPosition());
    if (point.GetRegion() == nullptr) {
        GiveUp();
        return;
    }
    // Tested before CanMoveTo, so a statue already in reach is struck even if the boss could not
    // walk to the point.
    if (CloseEnoughToUseSkill(statueId, skillId)) {
        SetState("AttackStatue", ControllerAIStateData(statueId, 0, skillId, WorldVec3()));
        return;
    }
    if (!riroda->CanMoveTo(point, GetSkillUseTolerance(statueId))) {
        GiveUp();
        return;
    }
    MoveTo(point, statueId, skillId, AnimationSet_TypeRun);
}

void ControllerRirodaStatePursueStatue::OnUpdate(int /*ms*/)
{
    const uint32_t statueId = GetCurrentEnemy();
    if (CloseEnoughToUseSkill(statueId, GetCurrentSkillID()))
        SetState("AttackStatue", ControllerAIStateData(statueId, 0, GetCurrentSkillID(), WorldVec3()));
}

void ControllerRirodaStatePursueStatue::EndOfPathReached()
{
    // The end of the path counts as near enough; the distance is not tested again.
    SetState("AttackStatue", ControllerAIStateData(GetCurrentEnemy(), 0, GetCurrentSkillID(), WorldVec3()));
}

// ---- AttackStatue ----

void ControllerRirodaStateAttackStatue::OnUpdate(int ms)
{
    // Read before the base update, which may change the state's data, so that the check below is
    // about the statue this update began with.
    const uint32_t statueId = GetCurrentEnemy();
    ControllerMonsterStateAttack::OnUpdate(ms);
    if (!IsAlive(statueId)) {
        GetController()->SetMostHatedEnemy(0);
        SetState("Return", ControllerAIStateData());
    }
}

void ControllerRirodaStateAttackStatue::OnEnd()
{
    ControllerMonsterStateAttack::OnEnd();
    GetController()->SetMostHatedEnemy(0);
}

void ControllerRirodaStateAttackStatue::HandleEvent(const Name& event)
{
    // The hated enemy is not cleared here, because OnEnd does it as the state is left.
    if (event == Name::Create("End"))
        SetState("Return", ControllerAIStateData());
}

} // namespace GAME
