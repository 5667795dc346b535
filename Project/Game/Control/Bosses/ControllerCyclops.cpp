/*
 * Runs a boss fight as a chain of states: waking leads to a scripted move, then a bull run that is
 * interrupted once by a roar, then the generic attack or pursuit. The controller holds what the
 * states share: script points filled in by events, the focus flag and the music name. The scripted
 * move needs point 0 to have arrived before the boss wakes; otherwise it goes straight to the bull
 * run. The roar and the bull run both search a sphere around the boss, with different radii, and
 * act on what they find.
 */
#include "Game/Control/Bosses/ControllerCyclops.h"

#include <vector>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Sphere.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterRagDoll.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDead.h"
#include "Game/Control/Monster/Effects/ControllerMonsterStateDying.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStateAttack.h"
#include "Game/Control/Monster/Fight/ControllerMonsterStatePursue.h"
#include "Game/Control/Monster/ControllerMonsterStateStartup.h"
#include "Game/Creatures/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameStrings.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerCyclops, ControllerMonster)

namespace {

// The entities whose bounds touch a sphere around the character's path
// position.
std::vector<Entity*> CyclopsEntitiesAround(const Character& character, float radius)
{
    std::vector<Entity*> entities;
    const WorldVec3& at = character.GetPathPosition();
    // A position without a region or world gives an empty list, so the callers' loops simply do
    // nothing.
    Region* region = at.GetRegion();
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    if (world != nullptr)
        world->GetEntitiesInSphere(entities, region, Sphere(at.GetRegionPosition(), radius), false, EntityListAll);
    return entities;
}

bool CyclopsFoes(const Character& a, const Character& b)
{
    // Without a team manager nobody counts as a foe, so the roar and the charge leave other
    // monsters alone.
    const TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    return teams != nullptr && teams->IsFoe(a.GetTeam(), b.GetTeam());
}

uint32_t CyclopsPlayerId()
{
    return gGameEngine != nullptr ? gGameEngine->GetPlayerId() : 0;
}

void CyclopsLog(const char* text)
{
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityWarning, "%s", text);
}

} // namespace

// ---- The script-point handler ----

ControllerCyclops::ScriptPointHandler::ScriptPointHandler(ControllerCyclops* owner) : owner(owner)
{
    // The handler is the controller's last member: the script-point map is built before events can
    // arrive and is still there when the handler unregisters. Keep that order when adding members.
    EventManager::Get()->Register(kScriptPointEventId, this);
}

ControllerCyclops::ScriptPointHandler::~ScriptPointHandler()
{
    // A controller outliving the event manager does not bring it back.
    if (EventManager::HasInstantiated())
        EventManager::Get()->UnRegister(kScriptPointEventId, this);
}

void ControllerCyclops::ScriptPointHandler::HandleEvent(const GameEvent* event)
{
    // The id check is what makes the downcast valid.
    if (owner != nullptr && event != nullptr && event->eventId == kScriptPointEventId)
        owner->OnScriptPoint(*static_cast<const GameEvent_ScriptPoint*>(event));
}

// ---- The controller ----

ControllerCyclops::ControllerCyclops() = default;
ControllerCyclops::~ControllerCyclops() = default;

void ControllerCyclops::Load(const LoadTable& table)
{
    ControllerMonster::Load(table);
    postRoarMusic = table.GetValue("postRoarMusic", "");
}

void ControllerCyclops::InitialUpdate()
{
    // Calls the ControllerAI version directly, so anything ControllerMonster itself does at this
    // step is left out.
    ControllerAI::InitialUpdate();
    // CyclopsFoes compares teams, so this choice decides whom the roar scatters and the charge
    // tramples.
    if (Character* cyclops = GetCharacter(); cyclops != nullptr)
        cyclops->SetTeam(TeamManager::BuildTeam(3, 1));
}

void ControllerCyclops::RegisterStates()
{
    // The base registration is not called here, so this list is the whole set made by this method;
    // a new state name used with SetState needs its own line.
    AddState("Startup", new ControllerMonsterStateStartup(this));
    AddState("Idle", new ControllerCyclopsStateIdle(this));
    AddState("BullRun", new ControllerCyclopsStateBullRun(this));
    AddState("Attack", new ControllerMonsterStateAttack(this));
    AddState("Pursue", new ControllerMonsterStatePursue(this));
    AddState("Return", new ControllerCyclopsStateReturn(this));
    AddState("ScriptedMove", new ControllerCyclopsStateScriptedMove(this));
    AddState("Dying", new ControllerMonsterStateDying(this));
    AddState("Dead", new ControllerMonsterStateDead(this));
}

void ControllerCyclops::RegisterTemporaryStates()
{
    ControllerMonster::RegisterTemporaryStates();
    AddTemporaryState("Roar", new ControllerCyclopsStateRoar(this));
}

bool ControllerCyclops::GetScriptPoint(int index, WorldCoords& out) const
{
    // When the index is unknown, the caller's coordinates are left untouched.
    const auto found = scriptPoints.find(index);
    if (found == scriptPoints.end())
        return false;
    out = found->second;
    return true;
}

void ControllerCyclops::OnScriptPoint(const GameEvent_ScriptPoint& event)
{
    const Character* cyclops = GetCharacter();
    // Every controller of this class hears every script-point event, so the object name picks out
    // its own. Both names go through RemoveSlashes to be compared in the same form.
    if (cyclops == nullptr || RemoveSlashes(event.objectName) != RemoveSlashes(cyclops->GetObjectName()))
        return;
    // A later event with the same index replaces the earlier point.
    scriptPoints[event.index] = event.coords;
}

void ControllerCyclops::PlayBossMusic()
{
    // With no track in the record, the music already playing is not faded out either.
    if (postRoarMusic.empty() || gGameEngine == nullptr)
        return;
    if (Jukebox* jukebox = gGameEngine->GetJukebox(); jukebox != nullptr) {
        jukebox->FadeOutMusic(kMusicFadeMs);
        jukebox->PlayEventMusic(postRoarMusic.c_str(), false);
    }
}

// ---- Its states ----

void ControllerCyclopsStateIdle::WakeUp(uint32_t characterId)
{
    // The waker's id is only carried along: the scripted move makes the player the enemy, whoever
    // did the waking.
    SetState("ScriptedMove", ControllerAIStateData(characterId, 0, 0, WorldVec3()));
}

void ControllerCyclopsStateScriptedMove::OnBegin()
{
    WorldCoords spot;
    Monster* cyclops = GetCharacter();
    // A missing point is no dead end: the fight skips the walk and starts with the charge.
    if (cyclops == nullptr || !GetController()->GetScriptPoint(0, spot)) {
        BullRun();
        return;
    }
    // Only reaching the end of the path leads out of this state, so a spot that cannot be reached
    // is ruled out before the walk begins.
    if (!cyclops->CanMoveTo(spot.GetOrigin(), 0.5f)) {
        CyclopsLog("-=- Boos Cyclops could not path to scripted location");
        BullRun();
        return;
    }
    MoveTo(spot.GetOrigin(), 0, 0, AnimationSet_TypeRun);
}

void ControllerCyclopsStateScriptedMove::BullRun()
{
    const uint32_t player = CyclopsPlayerId();
    GetController()->SetMostHatedEnemy(player);
    SetState("BullRun", ControllerAIStateData(player, 0, 0, WorldVec3()));
}

void ControllerCyclopsStateBullRun::OnBegin()
{
    // The first pass only starts the roar and leaves. The charge below relies on OnBegin running
    // again after the roar, when the flag is already set.
    if (!roared) {
        roared = true;
        AddTemporaryState("Roar", ControllerAIStateData(GetCurrentEnemy(), 0, 0, WorldVec3()));
        return;
    }
    // OnEnd clears this again, so the focus lasts no longer than the charge.
    GetController()->SetPlayerFocused(true);
    Monster* cyclops = GetCharacter();
    const uint32_t enemyId = GetCurrentEnemy();
    const Character* enemy = ValidateObjectId(enemyId, "BullRun");
    // Without an enemy the charge has no target: the Cyclops rests, as when
    // there is no point to run to.
    if (cyclops == nullptr || enemy == nullptr) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    const WorldVec3 goal = cyclops->GetMoveToPoint(enemyId, GetCurrentSkillID(), enemy->GetPathPosition());
    if (goal.GetRegion() == nullptr) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    WalkTo(goal, enemyId);
}

void ControllerCyclopsStateBullRun::OnUpdate(int)
{
    Monster* cyclops = GetCharacter();
    if (cyclops == nullptr)
        return;
    const WorldVec3 from = cyclops->GetCoords().GetOrigin();
    for (Entity* entity : CyclopsEntitiesAround(*cyclops, ControllerCyclops::kTrampleRadius)) {
        // The alive test keeps a corpse from being flung and killed again on every update while
        // the Cyclops is still near it.
        if (auto* monster = DynamicCast<Monster>(entity);
            monster != nullptr && monster != cyclops && monster->IsAlive() && CyclopsFoes(*cyclops, *monster)) {
            CharacterRagDoll::EffectData fling;
            fling.effect = CharacterRagDoll::TakeHit;
            // Victim minus Cyclops points away from the Cyclops: from x = 10 to a monster at x =
            // 11 gives +1, so it flies onward.
            fling.direction = monster->GetCoords().GetOrigin() - from;
            fling.force = 4.0f;
            fling.amplification = 0.0f;
            // Set before KillMe, so the fling is already in place when the death begins.
            monster->SetRagdollData(fling, true);
            if (ControllerMonster* controller = monster->GetMonsterController(); controller != nullptr)
                controller->KillMe();
        }
        // Ambient creatures get no foe test: any within the radius is killed, provided its
        // controller can be found.
        if (auto* ambient = DynamicCast<AmbientCharacter>(entity); ambient != nullptr) {
            const uint32_t controllerId = ambient->GetControllerId();
            if (auto* controller = controllerId != 0 ? ObjectManager::Get()->GetObject<ControllerCombat>(controllerId)
                                                     : nullptr;
                controller != nullptr)
                controller->KillMe();
        }
    }
}

void ControllerCyclopsStateBullRun::EndOfPathReached()
{
    ControllerCyclops* controller = GetController();
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = controller->ChooseBestSkill(enemy, false);
    Entity* blocker = nullptr;
    // Attacking needs both reach and a clear path; failing either, the Cyclops pursues. The
    // blocker is filled in for the call but not used.
    const bool attack = CloseEnoughToUseSkill(enemy, skill) && IsPathClear(enemy, blocker);
    CyclopsLog(attack ? "-=-=-=- Bullrun -> Attack " : "-=-=-=- Bullrun -> Pursue ");
    // Reset so that another bull run would open with a roar again.
    roared = false;
    SetState(attack ? "Attack" : "Pursue",
             ControllerAIStateData(enemy, 0, controller->ChooseBestSkill(enemy, false), WorldVec3()));
}

void ControllerCyclopsStateRoar::OnBegin()
{
    PlayAnimation(AnimationSet_TypeSpecial, Name::Create("Roar"), 1.0f, false, 0);
    Monster* cyclops = GetCharacter();
    if (cyclops == nullptr)
        return;
    const uint32_t cyclopsId = cyclops->GetObjectId();
    // The roar reaches 25 units against 2 for trampling, and it only frightens: foes get the
    // Cyclops's id as the source of their panic.
    for (Entity* entity : CyclopsEntitiesAround(*cyclops, ControllerCyclops::kRoarRadius)) {
        auto* monster = DynamicCast<Monster>(entity);
        if (monster == nullptr || monster == cyclops || !CyclopsFoes(*cyclops, *monster))
            continue;
        if (ControllerMonster* controller = monster->GetMonsterController(); controller != nullptr)
            controller->Panic(cyclopsId);
    }
}

void ControllerCyclopsStateRoar::HandleEvent(const Name& event)
{
    // Finishing here brings on OnEnd, which starts the boss music, so the music waits for the roar
    // animation.
    if (event == Name::Create("End"))
        SetDone(true);
}

void ControllerCyclopsStateReturn::OnBegin()
{
    ControllerCyclops* controller = GetController();
    const uint32_t player = CyclopsPlayerId();
    const TeamManager* teams = gGameEngine != nullptr ? gGameEngine->GetTeamManager() : nullptr;
    const Monster* cyclops = GetCharacter();
    // This test goes by object ids, whereas CyclopsFoes goes by teams. If the player is no foe,
    // the Cyclops rests instead of attacking.
    if (teams == nullptr || cyclops == nullptr || !teams->IsFoe(cyclops->GetObjectId(), player)) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    controller->SetMostHatedEnemy(player);
    // Goes directly to the attack, without a new roar or charge.
    SetState("Attack", ControllerAIStateData(player, 0, controller->ChooseBestSkill(player, false), WorldVec3()));
}

} // namespace GAME
