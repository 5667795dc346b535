/*
 * Checks the reactions and helpers that AI states inherit from their typed bases. Probe makes such
 * a base concrete and its helpers callable, so a test can hold a state directly instead of letting
 * a controller create it. The first two tests pair a state with the Reactions machine and read the
 * outcome from the machine: the state name, the enemy, the skill or the stun time. The remaining
 * tests use a fixture whose state belongs to a spawned wolf, because path, sight, distance and
 * slot questions need real positions and teams.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/World/UniqueIdMap.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/SlotManager.h"
#include "Game/Control/ControllerAI.h"
#include "Game/Control/ControllerMonsterState.h"
#include "Game/Creatures/DynamicBarrier.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Skill.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/StateTrace.h"

namespace GAME {

// A character that never moves and stands in the way of paths.
class StandingStone : public Character
{
    GAME_DECLARE_CLASS(StandingStone)

public:
    // Both answers are true, which sets a stone apart from the creatures in the path test that are
    // expected to let the path through.
    bool IsStatic() const override { return true; }
    bool OccludesPathing() const override { return true; }
};
// The name registered here is also the Class text in the stone's record, so the two must stay the
// same for a spawn to yield this type.
GAME_REGISTER_CLASS(StandingStone, Character)

namespace {

// A concrete state over each typed base, its helpers opened to the test.
template <typename Base>
class Probe : public Base
{
public:
    using Base::Base;
    // The three callbacks are empty, so whatever a test observes comes from the base and not from
    // the probe.
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}
    using Base::FindAlliesInSight;
    using Base::FindAlliesOfType;
    using Base::FindEnemiesInSight;
    using Base::GetViewDistance;
    using Base::GetClosest;
    using Base::IsBarrierBlocking;
    using Base::IsPathClear;
};
using PlainProbe = Probe<ControllerAIStateT<ControllerAI, Character>>;
using MonsterProbe = Probe<ControllerMonsterState<ControllerAI, Character>>;

// A controller with every state a default reaction names, begun in "Idle".
struct Reactions
{
    // The states are registered before SetState and AddTemporaryState name them. The finished
    // machine has "Idle" as its permanent state with "Flinch" lying over it, so a reaction is
    // tried while a temporary state is present.
    Reactions()
    {
        // Reactions pick their target by name. A row that expects a new state name needs that name
        // in this list as well.
        for (const char* name : {"Idle", "Immobile", "Trapped", "Stunned", "Sleeping", "Panic", "Dead",
                                 "QuestPlayAnimation", "QuestUseSkill"})
            controller.Permanent(name);
        controller.Temporary("Flinch");
        controller.SetState("Idle", ControllerAIStateData());
        controller.AddTemporaryState("Flinch", ControllerAIStateData());
    }
    // The permanent state after the call: reactions that do not clear the
    // queue change it silently under the temporary state.
    std::string Permanent()
    {
        // "Flinch" has to go first, or the executing state would be the temporary one. The call
        // changes the machine, so it belongs after the reaction under test.
        controller.ClearTemporaryStates();
        return controller.GetExecutingStateName();
    }

    // Held by value: states made over its address must not outlive the Reactions object.
    TracedControllerAI controller;
};

// Runs each operation once on the plain base and once on the monster base, so a changed default
// shows up beside the name of its operation. The columns differ where a monster reacts and the
// plain base does not, as with fear, immobilizing, traps, stuns, sleep, panic and two of the quest
// commands.
TEST(ControllerAIStateTest, TheTypedBasesAnswerTheOperationTable)
{
    struct Row
    {
        const char* operation;
        // Returns the answer as text, or an empty string when the operation has none. Empty is the
        // signal to compare the permanent state instead, so a real answer must never be empty.
        std::function<std::string(ControllerAIState&)> call;
        std::string plain;   // answer, or the executing state after the call
        std::string monster;
    };
    // Turns a bool into text so that answers, numbers and state names can share the same
    // expectation columns.
    const auto answer = [](bool value) { return std::string(value ? "true" : "false"); };
    // Receives the output argument of the action selectors. The row lambdas capture it by
    // reference, and its value is not compared.
    uint32_t out = 0;
    // StunMe and CharacterIsDead change the state over both bases, while BeginStun does so for the
    // monster alone. EndStun, WakeUp, QuestCommandOrient and CharacterIsDying leave "Idle" in
    // place for both. The tolerance reads "0.500000" because std::to_string prints a float with
    // six decimals.
    const std::vector<Row> rows = {
        {"ShouldFindEnemy", [&](ControllerAIState& s) { return answer(s.ShouldFindEnemy()); }, "false", "false"},
        {"ShouldFindClosestEnemy", [&](ControllerAIState& s) { return answer(s.ShouldFindClosestEnemy()); }, "false",
         "false"},
        {"RequestConversation", [&](ControllerAIState& s) { return answer(s.RequestConversation(4)); }, "false",
         "false"},
        {"IsAvailableForSidelineConversations",
         [&](ControllerAIState& s) { return answer(s.IsAvailableForSidelineConversations()); }, "false", "false"},
        {"RespondsToFear", [&](ControllerAIState& s) { return answer(s.RespondsToFear()); }, "false", "true"},
        {"UsePathPositionAsHome", [&](ControllerAIState& s) { return answer(s.UsePathPositionAsHome()); }, "false",
         "false"},
        {"SelectPrimaryAction",
         [&](ControllerAIState& s) { return answer(s.SelectPrimaryAction(true, true, WorldVec3(), out)); }, "false",
         "false"},
        {"SelectSecondaryAction",
         [&](ControllerAIState& s) { return answer(s.SelectSecondaryAction(true, true, WorldVec3(), out)); },
         "false", "false"},
        {"ActivateSuperSkill",
         [&](ControllerAIState& s) { return answer(s.ActivateSuperSkill(true, true, WorldVec3(), out)); }, "false",
         "false"},
        {"RequestUseItem", [&](ControllerAIState& s) { return answer(s.RequestUseItem(3, true)); }, "false", "false"},
        {"RequestReleasePet", [&](ControllerAIState& s) { return answer(s.RequestReleasePet(3)); }, "false", "false"},
        {"RequestUseRelic", [&](ControllerAIState& s) { return answer(s.RequestUseRelic(3, 4)); }, "false", "false"},
        {"Done", [&](ControllerAIState& s) { return answer(s.Done()); }, "false", "false"},
        {"SetDone", [&](ControllerAIState& s) { s.SetDone(true); return answer(s.Done()); }, "true", "true"},
        {"GetSkillUseTolerance", [&](ControllerAIState& s) { return std::to_string(s.GetSkillUseTolerance(3)); },
         "0.500000", "0.500000"},
        {"CloseEnoughToUseSkill without a skill",
         [&](ControllerAIState& s) { return answer(s.CloseEnoughToUseSkill(3, 4)); }, "false", "false"},
        {"BeginImmobilize", [&](ControllerAIState& s) { s.BeginImmobilize(); return std::string(); }, "Idle",
         "Immobile"},
        {"BeginTrap", [&](ControllerAIState& s) { s.BeginTrap(); return std::string(); }, "Idle", "Trapped"},
        {"BeginStun", [&](ControllerAIState& s) { s.BeginStun(); return std::string(); }, "Idle", "Stunned"},
        {"BeginSleep", [&](ControllerAIState& s) { s.BeginSleep(); return std::string(); }, "Idle", "Sleeping"},
        {"EndStun", [&](ControllerAIState& s) { s.EndStun(); return std::string(); }, "Idle", "Idle"},
        {"Panic", [&](ControllerAIState& s) { s.Panic(7); return std::string(); }, "Idle", "Panic"},
        {"WakeUp", [&](ControllerAIState& s) { s.WakeUp(7); return std::string(); }, "Idle", "Idle"},
        {"QuestCommandPlayAnimation",
         [&](ControllerAIState& s) { s.QuestCommandPlayAnimation("bow", AnimationSet_TypeNone, true); return std::string(); },
         "Idle", "QuestPlayAnimation"},
        {"QuestCommandUseSkill",
         [&](ControllerAIState& s) { s.QuestCommandUseSkill(4, 9, 0); return std::string(); }, "Idle",
         "QuestUseSkill"},
        {"QuestCommandOrient", [&](ControllerAIState& s) { s.QuestCommandOrient(9, WorldVec3()); return std::string(); },
         "Idle", "Idle"},
        {"StunMe", [&](ControllerAIState& s) { s.StunMe(2.9f); return std::string(); }, "Stunned", "Stunned"},
        {"CharacterIsDead", [&](ControllerAIState& s) { s.CharacterIsDead(); return std::string(); }, "Dead", "Dead"},
        {"CharacterIsDying", [&](ControllerAIState& s) { s.CharacterIsDying(); return std::string(); }, "Idle",
         "Idle"},
    };
    for (const Row& row : rows) {
        for (bool monster : {false, true}) {
            // A new machine for each run, since a reaction leaves its state changed and would
            // colour the next row. It is declared before the state, so the state, which was given
            // its address, is destroyed first.
            Reactions r;
            std::unique_ptr<ControllerAIState> state;
            if (monster)
                state = std::make_unique<MonsterProbe>(&r.controller);
            else
                state = std::make_unique<PlainProbe>(&r.controller);
            std::string result = row.call(*state);
            // BeginSleep, for example, returns "": the machine then drops "Flinch" and reports
            // "Sleeping" for the monster and "Idle" for the plain base.
            if (result.empty())
                result = r.Permanent();
            EXPECT_EQ(result, monster ? row.monster : row.plain) << row.operation << (monster ? " (monster)" : "");
        }
    }
}

// The table shows which state a reaction leads to; here the ids, tag and times passed along are
// read back from the controller. The calls share one machine, so each check sees what the latest
// call left.
TEST(ControllerAIStateTest, MonsterResponsesCarryTheirArgumentsIntoTheMachine)
{
    Reactions r;
    MonsterProbe state(&r.controller);
    // Drops "Flinch", so that the queue is empty before the reactions run and the length read at
    // the end can be blamed on them alone.
    r.controller.ClearTemporaryStates();
    state.QuestCommandUseSkill(4, 9, 0);
    // In QuestCommandUseSkill(4, 9, 0) the 4 is the skill and the 9 the target. The target is
    // stored as enemy and as ally alike.
    EXPECT_EQ(r.controller.GetCurrentEnemy(), 9u);
    EXPECT_EQ(r.controller.GetCurrentAlly(), 9u);
    EXPECT_EQ(r.controller.GetCurrentSkillID(), 4u);
    state.Panic(7);
    // The 7 replaces the enemy 9 left by the quest command.
    EXPECT_EQ(r.controller.GetCurrentEnemy(), 7u);
    state.QuestCommandPlayAnimation("bow", AnimationSet_TypeWalk, true);
    EXPECT_EQ(r.controller.GetQuestAnimationTag(), "bow");
    EXPECT_EQ(r.controller.GetQuestAnimationType(), AnimationSet_TypeWalk);
    EXPECT_TRUE(r.controller.GetQuestAnimationLooping());
    state.StunMe(2.9f);
    // The stun time is a whole number and the fraction is cut off, not rounded: 2.9 becomes 2.
    EXPECT_EQ(r.controller.GetStunTime(), 2);
    EXPECT_EQ(r.controller.GetTemporaryQueueLength(), 0u);
}

// Gives each test a wolf at (2, 0, 10) with a traced controller and a plain state over that
// controller. Other creatures are placed relative to that spot, mostly along z = 10, so distances
// can be read off the x values.
class ControllerAIStateWorldTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion leaves only the function it stands in. The wrapper makes this SetUp
        // stop too when the world could not be built.
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        // Only the record is added here; the test that needs a stone spawns it, since a stone
        // standing in the way from the start would alter the path checks.
        records.Record(kStone, {Text("Class", "StandingStone"), {"characterLife", 50.0f},
                                {"unloadedBoundingBoxExtents", 1.0f}});
        wolf = Spawn(kWolf, Vec3(2, 0, 10));
        ASSERT_NE(wolf, nullptr);
        controller = AttachAs<TracedControllerAI>(*wolf, "TracedControllerAI");
        ASSERT_NE(controller, nullptr);
        // The state works through the controller, so it can be made only after the controller is
        // attached to the wolf.
        state = std::make_unique<PlainProbe>(controller);
    }

    static constexpr const char* kStone = "Records/Creatures/Stone.dbr";
    Character* wolf = nullptr;
    TracedControllerAI* controller = nullptr;
    std::unique_ptr<PlainProbe> state;
};

// The wolf stands at x = 2 and the bear at x = 14 on the same line. The second wolf at x = 6 and
// later the stone at x = 9 lie between them, so only the kind of obstacle decides the answer.
TEST_F(ControllerAIStateWorldTest, OnlyAStaticPathOccluderBlocksTheWay)
{
    Character* bear = Spawn(kBear, Vec3(14, 0, 10));
    Character* runner = Spawn(kWolf, Vec3(6, 0, 10));
    ASSERT_TRUE(bear && runner);
    Entity* blocker = nullptr;
    EXPECT_TRUE(state->IsPathClear(bear->GetObjectId(), blocker)) << "a moving character does not block";
    EXPECT_EQ(blocker, nullptr);

    // Spawned after the first check, so that the stone is the one thing that changed between the
    // two answers.
    Character* stone = Spawn(kStone, Vec3(9, 0, 10));
    ASSERT_NE(stone, nullptr);
    EXPECT_FALSE(state->IsPathClear(bear->GetObjectId(), blocker));
    EXPECT_EQ(blocker, stone);
    // The blocker still points at the stone here. A failure without a target must reset it, or the
    // caller would take an old obstacle for the reason.
    EXPECT_FALSE(state->IsPathClear(0, blocker)) << "no target";
    EXPECT_EQ(blocker, nullptr);
}

// From the wolf at x = 2 to the bear at x = 16, the walls at 7 and 12 both stand in the way. Teams
// decide which of them counts, and the nearer of those that count is returned.
TEST_F(ControllerAIStateWorldTest, TheNearestHostileBarrierBlocks)
{
    records.Record("Records/Creatures/Barrier.dbr", {Text("Class", "DynamicBarrier"), {"characterLife", 50.0f},
                                                     {"unloadedBoundingBoxExtents", 1.0f}});
    Character* bear = Spawn(kBear, Vec3(16, 0, 10));
    Character* nearWall = Spawn("Records/Creatures/Barrier.dbr", Vec3(7, 0, 10));
    Character* farWall = Spawn("Records/Creatures/Barrier.dbr", Vec3(12, 0, 10));
    ASSERT_TRUE(bear && nearWall && farWall);
    ASSERT_NE(DynamicCast<DynamicBarrier>(nearWall), nullptr);
    wolf->SetTeam(TeamManager::DefaultMonsterTeam());
    for (Character* wall : {nearWall, farWall})
        wall->SetTeam(TeamManager::DefaultPlayerTeam());
    EXPECT_EQ(state->IsBarrierBlocking(bear->GetObjectId()), nearWall);
    // The near wall is hostile and stands before the far one, yet the answer is null: with a
    // barrier as target, no other barrier is reported.
    EXPECT_EQ(state->IsBarrierBlocking(farWall->GetObjectId()), nullptr) << "a barrier as the target";
    nearWall->SetTeam(TeamManager::DefaultMonsterTeam());
    EXPECT_EQ(state->IsBarrierBlocking(bear->GetObjectId()), farWall) << "friends do not count";
    EXPECT_EQ(state->IsBarrierBlocking(0), nullptr);
}

// The bear stands nearby but comes from another record, and the state's own wolf shares the record
// with the expected match. Neither may appear in the list.
TEST_F(ControllerAIStateWorldTest, AlliesOfTypeCompareSlashesAlikeAndLettersExactly)
{
    Character* other = Spawn(kWolf, Vec3(4, 0, 10));
    Character* bear = Spawn(kBear, Vec3(4, 0, 12));
    ASSERT_TRUE(other && bear);
    // Reused without clearing between the calls. The list of exactly one entry expected each time
    // also proves that old contents are replaced.
    std::vector<Character*> found;
    state->FindAlliesOfType(found, other->GetObjectName());
    EXPECT_EQ(found, std::vector<Character*>{other}) << "never the character itself";
    // The same name with forward slashes must find the same wolf.
    std::string forward = other->GetObjectName();
    for (char& c : forward)
        if (c == '\\')
            c = '/';
    state->FindAlliesOfType(found, forward);
    EXPECT_EQ(found, std::vector<Character*>{other});
    // Upper case is derived from the forward form, so letters are the only difference. The cast to
    // unsigned char is needed because std::toupper is undefined for negative char values.
    std::string shouted = forward;
    for (char& c : shouted)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Without a letter to change, the two names would be equal and the empty result below would
    // say nothing about case.
    ASSERT_NE(shouted, forward);
    state->FindAlliesOfType(found, shouted);
    EXPECT_TRUE(found.empty());
}

// Uses wolves of one record throughout, so team and distance alone sort them. The pack mate is 3
// away and the hero about 6.3, both inside the range; the far hero at 30 and the far mate at 28
// are outside.
TEST_F(ControllerAIStateWorldTest, SightKeepsFriendsOrFoesWithinTheViewDistance)
{
    // The view distance is 20: the wolf at (2, 10) sees as far as x = 22.
    wolf->SetTeam(TeamManager::DefaultMonsterTeam());
    struct Row
    {
        const char* name;
        Vec3 at;
        Team team;
        bool ally;
        bool enemy;
    };
    const Row rows[] = {
        {"pack mate", Vec3(5, 0, 10), TeamManager::DefaultMonsterTeam(), true, false},
        {"hero", Vec3(8, 0, 12), TeamManager::DefaultPlayerTeam(), false, true},
        {"far hero", Vec3(2, 0, 40), TeamManager::DefaultPlayerTeam(), false, false},
        {"far mate", Vec3(30, 0, 10), TeamManager::DefaultMonsterTeam(), false, false},
    };
    // Filled in spawn order and compared as whole vectors, so a second ally or enemy row would
    // make the order of the results matter too.
    std::vector<Character*> allies, enemies;
    for (const Row& row : rows) {
        Character* other = Spawn(kWolf, row.at);
        ASSERT_NE(other, nullptr) << row.name;
        other->SetTeam(row.team);
        if (row.ally)
            allies.push_back(other);
        if (row.enemy)
            enemies.push_back(other);
    }
    // The rows are laid out for this distance; if it changes, the test stops here rather than
    // failing on the lists.
    ASSERT_FLOAT_EQ(state->GetViewDistance(), 20.0f);
    // Starts with the wolf in it, an entry that the search has to remove.
    std::vector<Character*> found = {wolf};
    state->FindAlliesInSight(found);
    EXPECT_EQ(found, allies) << "cleared first; never the wolf itself";
    // The list still holds the allies, which must make way for the enemies.
    state->FindEnemiesInSight(found);
    EXPECT_EQ(found, enemies);
}

TEST_F(ControllerAIStateWorldTest, TheClosestListedEntityThatExists)
{
    Character* near = Spawn(kWolf, Vec3(4, 0, 10));
    Character* far = Spawn(kWolf, Vec3(12, 0, 10));
    ASSERT_TRUE(near && far);
    EXPECT_EQ(state->GetClosest({}), -1);
    // The result is an index into the list, not an id. The empty id at 0 matches no entity and is
    // passed over, far at 1 is 10 units away and near at 2 is 2 units away, so the answer is 2.
    EXPECT_EQ(state->GetClosest({UniqueId(), far->GetUniqueID(), near->GetUniqueID()}), 2);
    EXPECT_EQ(state->GetClosest({UniqueId()}), -1);
}

// Goes through the conditions one at a time: skill, target, a free slot for a melee skill, and
// reach for a skill without slots.
TEST_F(ControllerAIStateWorldTest, CloseEnoughAsksForTheSkillTheTargetAndTheSlot)
{
    Character* bear = Spawn(kBear, Vec3(3, 0, 10));
    ASSERT_NE(bear, nullptr);
    // Created straight from the class name, so the test has to destroy the skill itself once its
    // checks are done.
    auto* melee = DynamicCast<Skill>(ObjectManager::Get()->CreateObjectFromClassName("Skill"));
    ASSERT_NE(melee, nullptr);
    melee->SetRangeProfile(Skill_RangeProfileMelee);
    EXPECT_FALSE(state->CloseEnoughToUseSkill(bear->GetObjectId(), 0)) << "no skill";
    EXPECT_FALSE(state->CloseEnoughToUseSkill(0, melee->GetObjectId())) << "no target";
    // A standing target whose slots are all taken leaves no slot point.
    bear->GetAttackSlots()->SetNumSlots(0);
    // The bear is only 1 unit away, so the refusal comes from the missing slot and not from the
    // distance.
    EXPECT_FALSE(state->CloseEnoughToUseSkill(bear->GetObjectId(), melee->GetObjectId()));
    ObjectManager::Get()->DestroyObjectEx(melee, __FILE__, __LINE__);

    // A skill that takes no slot measures the way to the target against its reach.
    auto* ranged = DynamicCast<Skill>(ObjectManager::Get()->CreateObjectFromClassName("Skill"));
    ASSERT_NE(ranged, nullptr);
    ranged->SetRangeProfile(Skill_RangeProfileShort);
    // The bear still has no slots at this point, which shows that this profile does not ask for
    // one.
    EXPECT_TRUE(state->CloseEnoughToUseSkill(bear->GetObjectId(), ranged->GetObjectId())) << "side by side";
    // 17 units from the wolf, against 1 for the first bear.
    Character* far = Spawn(kBear, Vec3(19, 0, 10));
    ASSERT_NE(far, nullptr);
    EXPECT_FALSE(state->CloseEnoughToUseSkill(far->GetObjectId(), ranged->GetObjectId())) << "out of reach";
    ObjectManager::Get()->DestroyObjectEx(ranged, __FILE__, __LINE__);
}

} // namespace
} // namespace GAME
