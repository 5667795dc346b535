/*
 * Runs a boss fight as a chain of states that a quest sets off. Startup holds the boss idle and
 * invincible; the quest's skill command moves it to LaunchBursts, whose "End" event leads to
 * AttackConduit, and the conduit's death leads to Idle. Two flags on the boss, for bursts launched
 * and conduit destroyed, outlast the states, so a state that begins later can skip what is already
 * done. The burst skill travels to its state inside ControllerAIStateData.
 */
#include "Game/Control/Bosses/ControllerMegalesios.h"

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Control/Bosses/BossTimerRandom.h"
#include "Game/Control/Bosses/Megalesios.h"
#include "Game/Control/Monster/ControllerMonsterStateIdle.h"
#include "Game/Control/Monster/ControllerMonsterStateStartup.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDead.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDying.h"
#include "Game/Creatures/BeamQueries.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/TargetLeadingData.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerMegalesios, ControllerMonster)
GAME_REGISTER_CLASS(ControllerMegalesiosConduit, ControllerMonster)

void ControllerMegalesios::Load(const LoadTable& table)
{
    ControllerMonster::Load(table);
    checkForPlayerRadius = table.GetFloat("CheckForPlayerRadius", 20.0f);
}

void ControllerMegalesios::RegisterStates()
{
    // The base call has to stay: AttackConduit ends in "Idle", which is not added here.
    ControllerMonster::RegisterStates();
    AddState("Startup", new ControllerMegalesiosStateStartup(this));
    AddState("LaunchBursts", new ControllerMegalesiosStateLaunchBursts(this));
    AddState("AttackConduit", new ControllerMegalesiosStateAttackConduit(this));
}

void ControllerMegalesiosConduit::RegisterStates()
{
    AddState("Startup", new ControllerMonsterStateStartup(this));
    AddState("Idle", new ControllerMonsterStateIdle(this));
    AddState("Dying", new ControllerMonsterStateDying(this));
    AddState("Dead", new ControllerMonsterStateDead(this));
}

Megalesios* MegalesiosState::GetBoss() const
{
    return DynamicCast<Megalesios>(GetCharacter());
}

// ---- Startup ----

void ControllerMegalesiosStateStartup::OnBegin()
{
    // A restored level whose fight had begun goes straight back to the conduit.
    if (const Megalesios* boss = GetBoss(); boss != nullptr && boss->AreBurstsLaunched()) {
        SetState("AttackConduit", ControllerAIStateData());
        return;
    }
    Idle();
    GetController()->SetInvincible(true);
}

void ControllerMegalesiosStateStartup::QuestCommandUseSkill(uint32_t /*skillId*/, uint32_t /*targetId*/,
                                                            uint32_t /*locationId*/)
{
    // The flag is set before the launch itself, so a Startup that begins after this point goes on
    // to AttackConduit and does not wait for the quest again. The ids the quest sends are ignored
    // in favour of special attack 4.
    if (Megalesios* boss = GetBoss(); boss != nullptr)
        boss->SetBurstsLaunched(true);
    SetState("LaunchBursts", ControllerAIStateData(0, 0, GetController()->GetSpecialAttackSkillId(4), WorldVec3()));
}

// ---- LaunchBursts ----

void ControllerMegalesiosStateLaunchBursts::OnBegin()
{
    launched = false;
    // A failed first try is only logged, since OnUpdate repeats it while launched is false.
    if (TryLaunch())
        return;
    if (gEngine != nullptr) {
        const Monster* boss = GetCharacter();
        gEngine->Log(LogPriorityError, "Skill is not ready in ControllerMegalesiosState LaunchBursts - %s",
                     boss != nullptr ? boss->GetObjectName() : "");
    }
}

void ControllerMegalesiosStateLaunchBursts::OnUpdate(int /*ms*/)
{
    if (!launched)
        TryLaunch();
}

// Returns false, with nothing changed, while the skill reports a reason against its use or there
// is no boss. Without an enemy the boss itself and its own position serve as the target, so the
// bursts do not depend on a player being near.
bool ControllerMegalesiosStateLaunchBursts::TryLaunch()
{
    const uint32_t skillId = GetCurrentSkillID();
    const Skill* skill = skillId != 0 ? FindObject<Skill>(skillId) : nullptr;
    if (skill != nullptr && skill->GetReason() != 0)
        return false;
    const Monster* boss = GetCharacter();
    if (boss == nullptr)
        return false;
    const auto seed = static_cast<uint32_t>(Rand15());
    if (const Character* enemy = FindObject<Character>(GetCurrentEnemy()); enemy != nullptr)
        UseSkill(enemy->GetObjectId(), enemy->GetPathPosition(), skillId, seed, TargetLeadingData());
    else
        UseSkill(boss->GetObjectId(), boss->GetPathPosition(), skillId, seed, TargetLeadingData());
    launched = true;
    return true;
}

void ControllerMegalesiosStateLaunchBursts::HandleEvent(const Name& event)
{
    if (event == Name::Create("End"))
        SetState("AttackConduit", ControllerAIStateData());
}

// ---- AttackConduit ----

void ControllerMegalesiosStateAttackConduit::OnBegin()
{
    if (const Megalesios* boss = GetBoss(); boss != nullptr && boss->IsConduitDestroyed()) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    // With 0 the first strike needs no wait: an update of 16 ms brings the count to -16, and below
    // zero means strike.
    strikeCountdown = 0;
}

void ControllerMegalesiosStateAttackConduit::OnUpdate(int ms)
{
    const Monster* boss = GetCharacter();
    if (boss == nullptr)
        return;
    // The search repeats on each update until it finds a conduit. The id is then kept, and strikes
    // begin on the next update at the earliest.
    if (conduit == 0) {
        const std::vector<MegalesiosConduit*> found =
            BeamEntitiesInSphere<MegalesiosConduit>(boss->GetPathPosition(), GetViewDistance() + 2.0f);
        if (!found.empty())
            conduit = found.front()->GetObjectId();
        return;
    }
    const Character* target = FindObject<Character>(conduit);
    // An id that no longer finds an object counts as a destroyed conduit, the same as a dead one.
    if (target == nullptr || !target->IsAlive()) {
        SetState("Idle", ControllerAIStateData());
        if (Megalesios* megalesios = GetBoss(); megalesios != nullptr)
            megalesios->SetConduitDestroyed(true);
        return;
    }
    strikeCountdown -= ms;
    if (strikeCountdown >= 0)
        return;
    strikeCountdown = static_cast<int>(BossTimerRandomFloat(1000.0f, 5000.0f));
    UseSkill(conduit, target->GetCoords().GetOrigin(), GetController()->GetSpecialAttackSkillId(0),
             static_cast<uint32_t>(Rand15()), TargetLeadingData());
}

void ControllerMegalesiosStateAttackConduit::OnEnd()
{
    // Startup's invincibility is taken back here, so the boss stays protected for as long as this
    // state lasts.
    GetController()->SetInvincible(false);
}

// A count of 1000000 ms holds the strikes back for 1000 seconds, unless the state begins again and
// sets it to 0. OnUpdate checks the conduit before it counts down, so the conduit's death still
// ends the state in the meantime.
void ControllerMegalesiosStateAttackConduit::QuestCommandUseSkill(uint32_t skillId, uint32_t targetId,
                                                                  uint32_t locationId)
{
    // The quest's skill plays out before the next strike.
    strikeCountdown = 1000000;
    DefaultQuestCommandUseSkillResponse(skillId, targetId, locationId);
}

} // namespace GAME
