/*
 * Takes characters from placement through first update, pause, death, respawn and teleport, and
 * checks the state each step leaves behind. The fixture writes a wolf record with life; Spawn
 * places that wolf, links it to a combat controller and runs one frame, so the tests that use it
 * start past the first update. Deaths are requested through the controller and then observed in
 * the life and action states, the death count and the logged creature events. Time normally
 * reaches a character through Frame; tests that need game time and frame time to differ move the
 * clock or call Update themselves.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/CharacterMovementManager.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Creatures/DeathManager.h"
#include "Support/GameRecordWriter.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {
namespace {

class CharacterLifecycleTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        // A plain Entity is enough here: the tests only need something to use as an aura, a
        // spawned actor or a death effect.
        records.Record("Records/Effects/Glow.dbr", {Text("Class", "Entity")});
        // Living creatures: the combat controller kills a character without life.
        records.Record("Records/Creatures/Wolf.dbr", {Text("Class", "Character"), {"characterLife", 50.0f}});
    }

    // A character in the world with a combat controller, after its first frame.
    Character* Spawn(const Vec3& position = Vec3(5, 0, 5))
    {
        Character* character = PlaceCharacter("Records/Creatures/Wolf.dbr", position);
        if (character == nullptr)
            return nullptr;
        // The link is made in both directions by object id: the controller is attached to the
        // character, and the character stores the controller's id. ControllerOf depends on the
        // second half.
        auto* controller = DynamicCast<ControllerCombat>(ObjectManager::Get()->CreateObjectFromClassName("ControllerCombat"));
        controller->AttachParent(character->GetObjectId());
        character->SetControllerId(controller->GetObjectId());
        // The frame runs after the controller is linked, so the first update already finds it. The
        // creature events of that update are also over when Spawn returns.
        Frame(10);
        return character;
    }

    ControllerCombat* ControllerOf(const Character& character)
    {
        // Looks the controller up by the id the character holds, so it follows whatever controller
        // is set at the time of the call.
        return ObjectManager::Get()->GetObject<ControllerCombat>(character.GetControllerId());
    }
};

TEST_F(CharacterLifecycleTest, StatesHaveTheirTexts)
{
    // The last two rows lie just outside the named states, 6 above and -1 below, and both must
    // fall back to the illegal text.
    const std::pair<int, const char*> lives[] = {{0, "Life: Unknown"},    {1, "Life: Initializing"},
                                                 {2, "Life: Alive"},      {3, "Life: Dying"},
                                                 {4, "Life: Dead"},       {5, "Life: Respawning"},
                                                 {6, "Life: Illegal"},    {-1, "Life: Illegal"}};
    for (const auto& [state, text] : lives)
        EXPECT_EQ(Character::GetLifeStateAsText(static_cast<Character_LifeState>(state)), text) << state;

    // The gaps 2, 9, 14 and 17 give a bare "Illegal" without the "Action State: " prefix, unlike
    // the life states, whose fallback keeps its prefix.
    const std::pair<int, const char*> actions[] = {
        {0, "Action State: Unknown"}, {1, "Action State: Forced Stop"}, {2, "Illegal"},
        {3, "Action State: Idle"},    {4, "Action State: Fidget"},      {5, "Action State: Move"},
        {6, "Action State: Walk"},    {7, "Action State: Attack"},      {8, "Action State: Stun"},
        {9, "Illegal"},               {10, "Action State: Immobilize"}, {11, "Action State: Trap"},
        {12, "Action State: Pickup"}, {13, "Action State: Chatting"},   {14, "Illegal"},
        {15, "Action State: Fallen"}, {16, "Action State: Dying"},      {17, "Illegal"}};
    for (const auto& [state, text] : actions)
        EXPECT_EQ(Character::GetActionStateAsText(static_cast<Character_ActionState>(state)), text) << state;
}

TEST_F(CharacterLifecycleTest, AliveMeansAliveOrUnknownOutsideObserverMode)
{
    Character* wolf = MakeCharacter("Records/Creatures/Wolf.dbr");
    ASSERT_NE(wolf, nullptr);
    const std::pair<Character_LifeState, bool> cases[] = {{Character_LifeStateUnknown, true},
                                                          {Character_LifeStateInitializing, false},
                                                          {Character_LifeStateAlive, true},
                                                          {Character_LifeStateDying, false},
                                                          {Character_LifeStateDead, false},
                                                          {Character_LifeStateRespawning, false}};
    // Each state is read twice: first without observer mode, where the table decides, then with
    // it, where the answer must be false even for the states that count as alive.
    for (const auto& [state, alive] : cases) {
        wolf->SetLifeState(state);
        wolf->SetObserverMode(false);
        EXPECT_EQ(wolf->IsAlive(), alive) << state;
        wolf->SetObserverMode(true);
        EXPECT_FALSE(wolf->IsAlive()) << state;
    }
    // Observer mode is switched off and the wolf made alive again, so that the hiding seen below
    // can only come from the cheat mode.
    wolf->SetObserverMode(false);
    wolf->SetLifeState(Character_LifeStateAlive);
    EXPECT_FALSE(wolf->IsHiding());
    wolf->SetObserverCheatMode(true);
    EXPECT_TRUE(wolf->IsHiding());
}

TEST_F(CharacterLifecycleTest, TheDeleteBehaviourAndDeathKeysChooseTheDeathHandlers)
{
    struct Case
    {
        std::vector<GameRecordWriter::Field> fields;
        int handlers;
    };
    // A record without keys still gets one handler. Fade or Dissolve adds a second, but the match
    // is case sensitive, so "fade" leaves the count at 1. In the last row four keys take it from 1
    // to 5.
    const Case cases[] = {
        {{}, 1},
        {{Text("deleteBehavior", "Fade")}, 2},
        {{Text("deleteBehavior", "Dissolve")}, 2},
        {{Text("deleteBehavior", "fade")}, 1},
        {{Text("deleteBehavior", "PlaySound"), Text("actorToSpawnOnDeath", "Records/Effects/Glow.dbr"),
          Text("actorToSpawnForMyBones", "Records/Effects/Glow.dbr"), Text("deathEffect", "Records/Effects/Glow.dbr")},
         5},
    };
    int index = 0;
    for (const Case& c : cases) {
        // These records have no life, which is fine because no combat controller is attached to
        // kill the character.
        std::vector<GameRecordWriter::Field> fields = {Text("Class", "Character")};
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        // Every case gets its own path, Death0 to Death4, so no case can read the fields of an
        // earlier one.
        const std::string path = "Records/Creatures/Death" + std::to_string(index++) + ".dbr";
        records.Record(path, fields);
        Character* character = PlaceCharacter(path, Vec3(1, 0, 1));
        ASSERT_NE(character, nullptr);
        // The death manager is asked for only after one update of the character.
        character->Update(10);
        ASSERT_NE(character->GetDeathManager(), nullptr);
        EXPECT_EQ(character->GetDeathManager()->GetNumHandlers(), c.handlers) << path;
        // The two spawning handlers each get an object id before the death.
        const std::vector<uint32_t> ids = character->GetDeathManager()->AllocateObjectIds();
        EXPECT_EQ(ids.size(), c.handlers == 5 ? 2u : 0u) << path;
    }
}

TEST_F(CharacterLifecycleTest, TheFirstUpdateAnnouncesTheCreatureUnlessSuppressed)
{
    CreatureEventLog log;
    Character* quiet = MakeCharacter("Records/Creatures/Wolf.dbr");
    ASSERT_NE(quiet, nullptr);
    // The flag is set before the character enters the world, so that it is already in force at the
    // first update.
    quiet->SetSuppressEvents(true);
    ASSERT_TRUE(world.AddEntity(quiet, WorldCoords(region, Coords::FromOrigin(Vec3(3, 0, 1))), true));
    Character* loud = PlaceCharacter("Records/Creatures/Wolf.dbr", Vec3(1, 0, 1));
    ASSERT_NE(loud, nullptr);
    // Two frames are run because one could not show a repeat: the log must hold events 9 and 10
    // once each, for the loud wolf only.
    Frame(10);
    Frame(10);
    const std::string name = loud->GetObjectName();
    EXPECT_EQ(log.entries, (std::vector<CreatureEventLog::Entry>{{9, loud->GetObjectId(), name, 0},
                                                                 {10, loud->GetObjectId(), name, 0}}));
    // The spawn point is the place where the character was put into the world.
    EXPECT_EQ(loud->GetSpawnPoint().GetOrigin(), WorldVec3(region, Vec3(1, 0, 1)));
}

TEST_F(CharacterLifecycleTest, AZeroFrameOnlyUpdatesTheActor)
{
    Character* wolf = Spawn();
    ASSERT_NE(wolf, nullptr);
    const uint32_t aura = wolf->AddAura("Records/Effects/Glow.dbr", false, 1);
    ASSERT_NE(aura, 0u);
    Frame(100);
    EXPECT_EQ(wolf->GetFrameElapsed(), 100);
    // Game time is moved on by hand, which brings it to 1000 ms since the aura was added, while
    // the update that follows is told that no time passed. An aura that counted down in a zero
    // frame would show here.
    clock.Advance(900);
    UpdateTime();
    wolf->Update(0);
    EXPECT_EQ(wolf->GetFrameElapsed(), 0) << "so the next frame's regeneration gets no time";
    EXPECT_EQ(wolf->GetAuraManager().GetAuras().size(), 1u) << "nothing counted down";
}

TEST_F(CharacterLifecycleTest, PausedGameTimeStopsEverythingButTheDistressCooldown)
{
    Character* wolf = Spawn();
    ASSERT_NE(wolf, nullptr);
    wolf->AddAura("Records/Effects/Glow.dbr", false, 1);
    // 50 ms is shorter than one frame of 100 ms, so the immunity would end in the first frame if
    // game time were running.
    wolf->SetImmuneToPlagueTime(50);
    wolf->SetDistressCallCooldown(300);
    PauseGameTime();
    // Three frames of 100 ms use up exactly the 300 ms of the distress cooldown, the one value
    // here that runs on frame time.
    for (int i = 0; i < 3; ++i)
        Frame(100);
    EXPECT_EQ(wolf->GetFrameElapsed(), 0);
    EXPECT_EQ(wolf->GetDistressCallCooldown(), 0) << "frame time";
    EXPECT_TRUE(wolf->IsImmuneToPlague());
    EXPECT_EQ(wolf->GetAuraManager().GetAuras().size(), 1u);

    UnpauseGameTime();
    // Now the same 100 ms counts as game time and outlasts the 50 ms of immunity. The aura needs
    // the longer frame below.
    Frame(100);
    EXPECT_FALSE(wolf->IsImmuneToPlague());
    Frame(1000);
    EXPECT_TRUE(wolf->GetAuraManager().GetAuras().empty());
}

TEST_F(CharacterLifecycleTest, DyingAnnouncesTheDeathThenTheCharacterEndsDead)
{
    CreatureEventLog log;
    Character* wolf = Spawn();
    ASSERT_NE(wolf, nullptr);
    // Drops the announcements logged during Spawn, so that the entries counted below belong to the
    // death alone.
    log.entries.clear();
    wolf->AddAura("Records/Effects/Glow.dbr", true, 0);
    // This id has to come back as the last field of the death event.
    wolf->GetCombatManager().SetAttackerId(0x01000007u);

    // The kill acts within the call: states, die action, auras, death count and both events 11 and
    // 12 are checked before another frame runs.
    ControllerOf(*wolf)->KillMe();
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateDying);
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateDying);
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeDie);
    EXPECT_TRUE(wolf->GetAuraManager().GetAuras().empty()) << "auras end as dying begins";
    EXPECT_EQ(wolf->GetPlayStats().GetDeaths(), 1);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0], (CreatureEventLog::Entry{11, wolf->GetObjectId(), wolf->GetObjectName(), 0x01000007u}));
    EXPECT_EQ(log.entries[1].id, 12u);

    // A second kill request while dying changes nothing.
    ControllerOf(*wolf)->KillMe();
    EXPECT_EQ(log.entries.size(), 2u);

    // One frame is enough to go from dying to dead, and it must not count the death a second time.
    Frame(10);
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateDead);
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeNone) << "the die action was stopped";
    EXPECT_EQ(wolf->GetPlayStats().GetDeaths(), 1);
    // Only a respawn reaches a dead character.
    ControllerOf(*wolf)->HandleAction(new IdleAction(wolf->GetObjectId()));
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeNone);
}

TEST_F(CharacterLifecycleTest, ADeadCharacterIsOnlyHiddenWhenItsStateIsRestored)
{
    Character* wolf = Spawn();
    ASSERT_NE(wolf, nullptr);
    // Its controller idles it meanwhile.
    const CharacterAction* idle = wolf->GetActionHandler()->GetCurrentAction();
    ASSERT_NE(idle, nullptr);
    // Stores a run to x = 20 for RestoreLifeState to resume. The target is 15 units away, so a
    // resumed run would really start.
    wolf->SetInitialStateInfo(Character_ActionStateMove, WorldVec3(region, Vec3(20, 0, 5)), 0, 0);
    wolf->SetLifeState(Character_LifeStateDead);
    wolf->RestoreLifeState();
    EXPECT_FALSE(wolf->IsVisible());
    // The pointers are compared, not the action types, so replacing the idle action with another
    // idle action would fail too.
    EXPECT_EQ(wolf->GetActionHandler()->GetCurrentAction(), idle) << "no move started";

    // The state is used once: alive again, nothing left to resume.
    wolf->SetLifeState(Character_LifeStateAlive);
    wolf->RestoreLifeState();
    EXPECT_EQ(wolf->GetActionHandler()->GetCurrentAction(), idle);

    // The counterpart to the dead case: the same stored state on a living character does start the
    // move.
    wolf->SetInitialStateInfo(Character_ActionStateMove, WorldVec3(region, Vec3(20, 0, 5)), 0, 0);
    wolf->RestoreLifeState();
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeMoveTo);
}

TEST_F(CharacterLifecycleTest, ARespawnSoonAfterDeathClearsTheDamageEffectsAtOnce)
{
    Character* wolf = Spawn();
    ASSERT_NE(wolf, nullptr);
    ControllerOf(*wolf)->KillMe();
    // 100 ms is still inside the 250 ms wait, so the clear is pending when the respawn starts.
    Frame(100);
    EXPECT_EQ(wolf->GetDamageFxClearCount(), 0) << "the clear waits 250 ms";
    wolf->StartRespawn(WorldCoords(region, Coords::FromOrigin(Vec3(9, 0, 9))));
    EXPECT_EQ(wolf->GetDamageFxClearCount(), 1);
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateRespawning);
    EXPECT_TRUE(wolf->IsVisible());
    // Another 500 ms takes the time well past the 250 ms mark, where a pending clear that the
    // respawn had not cancelled would raise the count to 2.
    for (int i = 0; i < 5; ++i)
        Frame(100);
    EXPECT_EQ(wolf->GetDamageFxClearCount(), 1) << "and never again";
    // The character stays in the respawning state until this call makes it alive.
    wolf->StopRespawn();
    EXPECT_EQ(wolf->GetLifeState(), Character_LifeStateAlive);
}

TEST_F(CharacterLifecycleTest, ATeleportGoesThroughTheControllerWhenThereIsOne)
{
    // PlaceCharacter attaches no controller, while Spawn does; that is the only difference the two
    // teleports depend on.
    Character* alone = PlaceCharacter("Records/Creatures/Wolf.dbr", Vec3(1, 0, 1));
    Character* driven = Spawn(Vec3(2, 0, 2));
    ASSERT_TRUE(alone && driven);
    const WorldCoords target(region, Coords::FromOrigin(Vec3(30, 0, 30)));
    alone->TeleportToLocation(target);
    EXPECT_EQ(alone->GetCoords().GetOrigin().GetRegionPosition(), Vec3(30, 0, 30)) << "placed by the world";
    EXPECT_EQ(alone->GetPathPosition().GetRegionPosition(), Vec3(30, 0, 30)) << "the movement starts over there";

    // The controller's teleport sets the path position, which places the
    // character.
    driven->TeleportToLocation(target);
    // No frame runs between the teleport and these checks, so both positions must be right as soon
    // as the call returns.
    EXPECT_EQ(driven->GetPathPosition().GetRegionPosition(), Vec3(30, 0, 30));
    EXPECT_EQ(driven->GetCoords().GetOrigin().GetRegionPosition(), Vec3(30, 0, 30));
}

} // namespace
} // namespace GAME
