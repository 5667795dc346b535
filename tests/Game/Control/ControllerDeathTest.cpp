/*
 * Checks what ControllerCombat::KillMe does to a spawned creature, first on one host and then
 * replayed on another. The fixture adds its creature records before mounting and swaps in a
 * network interface that logs its calls, so a gold drop becomes a line of text to compare. A probe
 * controller samples the character from inside KillMe, which lets the tests check the order of the
 * steps as well as the outcome. Kills are counted from an event log by object id. The last test
 * plays one scene twice through ReplayMirror and compares snapshots of both sides.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Control/ControllerCombat.h"
#include "Game/Creatures/DeathManager.h"
#include "Game/Items/GoldGenerator.h"
#include "Game/Items/PlayStats.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingInboundInterface.h"
#include "Support/Game/ReplayMirror.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {

// Notes what has happened when the controller's own death begins.
class DeathOrderController : public ControllerCombat
{
    GAME_DECLARE_CLASS(DeathOrderController)

public:
    // Does not call the base version, so nothing but the sampling happens here. KillMe has to go
    // on to the die action without help from this method.
    void BeginDeath() override
    {
        Character* character = GetCharacter();
        ++begun;
        lifeStateAtBegin = character->GetLifeState();
        runningAtBegin = character->GetActionHandler()->GetActionType();
        // The table test leaves the hook empty, and calling an empty std::function throws.
        if (onBegin)
            onBegin();
    }

    int begun = 0;
    Character_LifeState lifeStateAtBegin = Character_LifeStateUnknown;
    // None also passes the test's "not Die" comparison, so that comparison relies on begun being
    // 1.
    CharacterActionType runningAtBegin = CharacterActionTypeNone;
    std::function<void()> onBegin;
};
GAME_REGISTER_CLASS(DeathOrderController, ControllerCombat)

namespace {

constexpr const char* kGold = "Records/Items/Loot/GoldPile.dbr";
constexpr const char* kPurse = "Records/Items/Loot/Purse.dbr";
constexpr const char* kRichWolf = "Records/Creatures/RichWolf.dbr";

class ControllerDeathTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from the base. The wrapper makes this
        // function stop too, before it uses a half-built world.
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        // Equal minimum and maximum leave no range to roll in.
        records.Record(kPurse, {{"goldValueMin", 12}, {"goldValueMax", 12},
                                {"goldActors", std::vector<std::string>{kGold}}});
        // Two death handlers that need ids of their own.
        records.Record(kRichWolf, {Text("Class", "Character"), {"characterLife", 50.0f},
                                   {"unloadedBoundingBoxExtents", 0.5f}, Text("goldGenerator", kPurse),
                                   {"goldGeneratorChance", 100.0f}, Text("actorToSpawnOnDeath", kGold),
                                   Text("actorToSpawnForMyBones", kGold)});
        // Same gold settings as the wolf, chance 100 included, so a missing pile must come from
        // the Npc class and not from the record.
        records.Record("Records/Creatures/RichNpc.dbr",
                       {Text("Class", "Npc"), {"characterLife", 50.0f}, {"unloadedBoundingBoxExtents", 0.5f},
                        Text("goldGenerator", kPurse), {"goldGeneratorChance", 100.0f}});
        // Same purse but chance 0: a creature that can die without a drop, which separates dying
        // from paying out.
        records.Record("Records/Creatures/PoorWolf.dbr",
                       {Text("Class", "Character"), {"characterLife", 50.0f}, {"unloadedBoundingBoxExtents", 0.5f},
                        Text("goldGenerator", kPurse), {"goldGeneratorChance", 0.0f}});
        Mount();
        // The engine is handed a pointer to a fixture member, so TearDown has to take it away
        // again before the fixture is destroyed.
        GameEngineTestPeer::SetNetworkInterface(*rules, &drops);
    }
    void TearDown() override
    {
        GameEngineTestPeer::SetNetworkInterface(*rules, nullptr);
        FightWorldTest::TearDown();
    }
    int Killed(uint32_t id) const
    {
        int count = 0;
        // Each entry adds its bool as 0 or 1. Both the event id and the object id must match, so
        // other creatures' deaths do not count.
        for (const auto& entry : events.entries)
            count += entry.id == 12 && entry.objectId == id;
        return count;
    }

    RecordingInboundInterface drops;
    CreatureEventLog events;
};

TEST_F(ControllerDeathTest, KillMeDropsTheGoldThenDiesWithTheDeathHandlersIdsThenTellsTheWorld)
{
    Character* wolf = Spawn(kRichWolf, Vec3(5, 0, 5));
    ASSERT_NE(wolf, nullptr);
    auto* controller = AttachAs<DeathOrderController>(*wolf, "DeathOrderController");
    ASSERT_NE(controller, nullptr);
    StepFrames(1, 16);
    std::vector<std::string> dropsAtBegin;
    // Starts at -1 so that a hook that never ran cannot pass for "no kill yet", which is 0.
    int killedAtBegin = -1;
    // The hook copies the drop log as it stands at that moment. It holds references to locals, so
    // it may only run while this test body does.
    controller->onBegin = [&] {
        dropsAtBegin = drops.calls;
        killedAtBegin = Killed(wolf->GetObjectId());
    };

    controller->KillMe();
    EXPECT_EQ(controller->begun, 1);
    EXPECT_EQ(dropsAtBegin, (std::vector<std::string>{std::string("CreateItem 0 0 ") + kGold + " no-name"}))
        << "the gold first, with a fresh id";
    // BeginDeath falls between two steps: the life state is already Dying, but the die action has
    // not started.
    EXPECT_EQ(controller->lifeStateAtBegin, Character_LifeStateDying);
    EXPECT_NE(controller->runningAtBegin, CharacterActionTypeDie) << "the controller's death before the die action";
    EXPECT_EQ(killedAtBegin, 0) << "event 12 last";

    // No frame is stepped after KillMe, so the action and the event must both have come about
    // within the call.
    EXPECT_EQ(wolf->GetActionHandler()->GetActionType(), CharacterActionTypeDie);
    EXPECT_EQ(Killed(wolf->GetObjectId()), 1);
    const DeathManager* deaths = wolf->GetDeathManager();
    ASSERT_NE(deaths, nullptr);
    std::vector<uint32_t> ids;
    for (int i = 0; i < deaths->GetNumHandlers(); ++i)
        if (deaths->GetHandler(i)->NeedsObjectId())
            ids.push_back(deaths->GetHandler(i)->GetObjectId());
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], 0u);
    EXPECT_NE(ids[1], 0u);
    EXPECT_NE(ids[0], ids[1]) << "each handler its own id, carried by the die action";
    // Still the one entry seen by the hook: the rest of the death made no further call on the
    // network interface.
    EXPECT_EQ(drops.calls.size(), 1u);
}

TEST_F(ControllerDeathTest, KillMeLeavesNpcsTheDeadAndTheGoldlessAlone)
{
    struct Row
    {
        const char* record;
        Character_LifeState before;
        bool dies;
        std::size_t piles;
    };
    // The first three rows are refusals: an Npc, and wolves already Dead or Dying, which must not
    // die twice. The last row is the same wolf record alive, showing that the refusals come from
    // the life state.
    const Row rows[] = {
        {"Records/Creatures/RichNpc.dbr", Character_LifeStateAlive, false, 0},
        {kRichWolf, Character_LifeStateDead, false, 0},
        {kRichWolf, Character_LifeStateDying, false, 0},
        {"Records/Creatures/PoorWolf.dbr", Character_LifeStateAlive, true, 0},
        {kRichWolf, Character_LifeStateAlive, true, 1},
    };
    float x = 2.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.record) + " in life state " + std::to_string(row.before));
        Character* character = Spawn(row.record, Vec3(x, 0, 5));
        x += 3.0f;
        ASSERT_NE(character, nullptr);
        auto* controller = AttachAs<DeathOrderController>(*character, "DeathOrderController");
        ASSERT_NE(controller, nullptr);
        controller->Update(16);
        // Set after the controller's update, so KillMe meets exactly this state.
        character->SetLifeState(row.before);
        // The log is shared by all rows, so it is emptied for piles to count this row's drops
        // alone.
        drops.calls.clear();
        controller->KillMe();
        EXPECT_EQ(controller->begun, row.dies ? 1 : 0);
        EXPECT_EQ(Killed(character->GetObjectId()), row.dies ? 1 : 0);
        // A refused kill must not touch the life state: a Dead wolf stays Dead and does not go
        // back to Dying.
        EXPECT_EQ(character->GetLifeState(), row.dies ? Character_LifeStateDying : row.before);
        EXPECT_EQ(drops.calls.size(), row.piles);
    }
}

// The die action a controlling host decides reaches a remote host through
// the real shims and dispatch and has the same effect there.
TEST_F(ControllerDeathTest, AKillReplaysOnARemoteHost)
{
    // A fixed id, so both runs create the character under the same id and their snapshots can be
    // compared.
    constexpr uint32_t kWolfId = 0x00000a01u;
    const std::vector<uint32_t> ids = {kWolfId};
    // Builds the identical scene for both sides. Its assertions only leave the lambda, hence the
    // ASSERT_NO_FATAL_FAILURE around each call.
    const auto scene = [&] {
        auto* wolf = ObjectManager::Get()->CreateObjectFromFile<Character>(kRichWolf, kWolfId);
        ASSERT_NE(wolf, nullptr);
        ASSERT_TRUE(world.AddEntity(wolf, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true));
        ASSERT_NE(Attach(*wolf, "ControllerAI"), nullptr);
        StepFrames(1, 16);
    };
    ReplayMirror mirror(*gEngine);

    mirror.BeginControlling();
    ASSERT_NO_FATAL_FAILURE(scene());
    mirror.SetControlledHere(ids, true);
    mirror.Collect();
    auto* controller = DynamicCast<ControllerCombat>(ObjectManager::Get()->GetObject<Character>(kWolfId)->GetBaseController());
    ASSERT_NE(controller, nullptr);
    controller->KillMe();
    mirror.Collect();
    // Taken straight after KillMe, with a second one a frame later, so the replay has to match
    // both during the dying and after it.
    const ReplayMirror::Side decided = ReplayMirror::Snapshot(ids, events);
    StepFrames(1, 16);
    mirror.Collect();
    const ReplayMirror::Side decidedLater = ReplayMirror::Snapshot(ids, events);
    EXPECT_EQ(mirror.GetPacketTypes(), std::vector<int>{86}) << "the die action alone travels";

    // The second scene reuses the id, so the first must be gone, and the event log is emptied so
    // that kills count from zero.
    mirror.TearDownScene(ids);
    events.entries.clear();
    mirror.BeginRemote();
    ASSERT_NO_FATAL_FAILURE(scene());
    mirror.SetControlledHere(ids, false);
    mirror.Replay();
    EXPECT_EQ(mirror.GetActionResults(), std::vector<ReceivedActionResult>{ReceivedActionResult::Applied});
    ReplayMirror::Side replayed = ReplayMirror::Snapshot(ids, events);
    StepFrames(1, 16);
    ReplayMirror::Side replayedLater = ReplayMirror::Snapshot(ids, events);

    ASSERT_EQ(decided.characters.size(), 1u);
    EXPECT_EQ(decided.characters[0].lifeState, Character_LifeStateDying);
    EXPECT_EQ(decided.characters[0].running, CharacterActionTypeDie);
    EXPECT_EQ(decided.characters[0].deathIds.size(), 2u);
    EXPECT_EQ(decided.kills, std::vector<int>{1});
    // The kill is the deciding host's event: the remote host replays the die
    // action and decides nothing.
    EXPECT_EQ(replayed.kills, std::vector<int>{0});
    EXPECT_EQ(replayedLater.kills, std::vector<int>{0});
    // The kill counts differ by design, 1 against 0, so they are made equal before the whole-side
    // comparisons below, which then test everything else.
    replayed.kills = decided.kills;
    replayedLater.kills = decidedLater.kills;
    EXPECT_EQ(decidedLater.characters[0].lifeState, Character_LifeStateDead) << "the die action ends in the frame";
    EXPECT_EQ(replayedLater, decidedLater) << "decided:\n" << ReplayMirror::Describe(decidedLater) << "replayed:\n"
                                           << ReplayMirror::Describe(replayedLater);
    EXPECT_EQ(replayed, decided) << "decided:\n" << ReplayMirror::Describe(decided) << "replayed:\n"
                                 << ReplayMirror::Describe(replayed);
}

} // namespace
} // namespace GAME
