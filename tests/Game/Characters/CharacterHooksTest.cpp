/*
 * Checks how a character passes calls on to its controller, to event listeners and, as distress
 * calls, to its friends. Place makes a character with a recording AI controller and an empty call
 * list; the controller then writes each hook it hears as text, such as "UnderAttack(9)", and Calls
 * and Heard read that text back. Distress calls start at a caller that is hit or dying and end as
 * "AllyAttacked" lines at those who hear them. Time matters for them, so tests run frames between
 * hits.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"
#include "Engine/Math/IntVec3.h"
#include "Engine/Physics/CollisionPair.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Skills/ProjectileInfo.h"
#include "Support/GameRecordWriter.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/RecordingControllers.h"

namespace GAME {
namespace {

// The teams differ in their first number, and this is what makes them enemies here; the second is
// the minor number that GetTeamMinor returns.
const Team kMonsters(3, 0);
const Team kHeroes(2, 0);

class CharacterHooksTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record("Records/Creatures/Wolf.dbr", {Text("Class", "Character"), {"characterLife", 100.0f}});
        // Like the wolf, but with distress calls switched off in the record.
        records.Record("Records/Creatures/Loner.dbr",
                       {Text("Class", "Character"), {"characterLife", 100.0f}, {"distressCall", false}});
        // Up to three distress calls, at least 5000 ms apart.
        records.Record("Records/Creatures/Pack.dbr", {Text("Class", "Character"),
                                                      {"characterLife", 100.0f},
                                                      {"maxDistressCalls", 3},
                                                      {"distressCallTime", 5000}});
        // A plain Object is enough, since the skill test needs just its name and id.
        records.Record("Records/Skills/Howl.dbr", {Text("Class", "Object")});
    }

    // A character of the team at the point (its path position too), after
    // its first frame, driven by a recording AI controller.
    Character* Place(const char* record, const Vec3& at, const Team& team, Region* where = nullptr)
    {
        Character* character = MakeCharacter(record);
        if (character == nullptr)
            return nullptr;
        // Without a region of its own the character goes into the fixture's.
        Region* in = where != nullptr ? where : region;
        if (!world.AddEntity(character, WorldCoords(in, Coords::FromOrigin(at)), true))
            return nullptr;
        character->SetPathPosition(WorldVec3(in, at));
        character->SetTeam(team);
        // Attached after SetTeam, so that the controller does not note the team it starts with.
        RecordingControllerAI::AttachTo(*character);
        character->Update(10);
        // Drops what the first frame wrote, so tests see their own calls alone.
        Calls(*character).clear();
        return character;
    }

    static std::vector<std::string>& Calls(Character& character)
    {
        // Returned when the character has no recording AI controller. It is one list shared by
        // such characters, so callers must not add to it.
        static std::vector<std::string> none;
        auto* ai = ObjectManager::Get()->GetObject<RecordingControllerAI>(character.GetControllerId());
        return ai != nullptr ? ai->calls : none;
    }

    // The distress calls the character heard.
    static std::vector<std::string> Heard(Character& character)
    {
        std::vector<std::string> out;
        // A match at position 0 is a prefix test, which keeps just the distress calls among the
        // other notes.
        for (const std::string& call : Calls(character))
            if (call.rfind("AllyAttacked", 0) == 0)
                out.push_back(call);
        return out;
    }

    // Builds the line a listener writes: caller 12 hit by attacker 70 gives "AllyAttacked(12,70)".
    static std::string Ally(const Character& caller, unsigned attacker)
    {
        return "AllyAttacked(" + std::to_string(caller.GetObjectId()) + "," + std::to_string(attacker) + ")";
    }
};

TEST_F(CharacterHooksTest, EachHookReachesOnlyAControllerOfItsKind)
{
    // The figures 4, 0, 6 come back in the expected texts of the move and orient rows.
    const WorldVec3 point(region, Vec3(4, 0, 6));
    struct Row
    {
        const char* hook;
        std::function<void(Character&)> call;
        std::string expected;
        // Reached through a plain ControllerBaseCharacter too.
        bool baseKind;
        // What a plain ControllerBaseCharacter hears otherwise.
        std::vector<std::string> baseHears = {};
    };
    // The last two columns tell what a plain base controller hears: the same text if the flag is
    // true, otherwise baseHears, which is empty except for the teleport. The SetTeam row moves to
    // (3,2), since setting the team (3,0) that Place gives would tell nobody.
    const std::vector<Row> rows = {
        {"AnimationCallback", [](Character& c) { c.AnimationCallback(0, Name::Create("hit")); },
         EventText(Name::Create("hit")), true},
        {"PlayLowHealthSoundIfNeeded", [](Character& c) { c.PlayLowHealthSoundIfNeeded(0.0f); }, "LowHealth()", true},
        {"LostSlot", [](Character& c) { c.LostSlot(); }, "LostSlot()", true},
        {"ProjectileNotification", [](Character& c) { c.ProjectileNotification(77); }, "ProjectileNotification(77)",
         true},
        {"ProjectileCollisionCallback",
         [](Character& c) {
             ProjectileInfo info;
             // The caster id and the number of the surface are what the recorded text shows, hence
             // 41 and 5.
             info.casterId = 41;
             CollisionData data;
             data.surface = PhysicsSurface::Stone;
             c.ProjectileCollisionCallback(info, data);
         },
         "ProjectileCollisionCallback(41,5)", true},
        {"TeleportToLocation", [&](Character& c) { c.TeleportToLocation(WorldCoords(region, Coords::FromOrigin(Vec3(4, 0, 6)))); },
         "Teleport(4,0,6)", false, {"EndOfPathReached()"}},  // a teleport stops any move first
        {"AllowDualWieldWeapons", [](Character& c) { c.AllowDualWieldWeapons(true); }, "AllowDualWieldWeapons(true)",
         false},
        {"ImDying", [](Character& c) { c.ImDying(); }, "CharacterIsDying()", false},
        {"ImDead", [](Character& c) { c.ImDead(); }, "CharacterIsDead()", false},
        {"AllyAttacked", [](Character& c) { c.AllyAttacked(3, 4); }, "AllyAttacked(3,4)", false},
        {"UnderAttack", [](Character& c) { c.UnderAttack(9); }, "UnderAttack(9)", false},
        {"SetTeam", [](Character& c) { c.SetTeam(Team(3, 2)); }, "TeamChanged()", false},
        {"GoIdle", [](Character& c) { c.GoIdle(); }, "GoToIdleState()", false},
        {"RequestAttack", [](Character& c) { c.RequestAttack(1, 2); }, "RequestAttack(1,2)", false},
        {"RequestMove", [&](Character& c) { c.RequestMove(1, point); }, "RequestMove(1,4,0,6)", false},
        {"QuestCommandMove", [&](Character& c) { c.QuestCommandMove("gate", 2, point, true); },
         "QuestCommandMove(gate,2,4,0,6,true)", false},
        {"QuestCommandPlayAnimation",
         [](Character& c) { c.QuestCommandPlayAnimation("bow", AnimationSet_Type(5), true, false); },
         "QuestCommandPlayAnimation(bow,5,true,false)", false},
        {"QuestCommandOrient", [&](Character& c) { c.QuestCommandOrient(2, point, true); },
         "QuestCommandOrient(2,4,0,6,true)", false},
    };
    // Each row runs on three new characters: one with an AI controller, one with a base controller
    // and one with none. New ones are needed because a hook can leave its mark on the character.
    for (const Row& row : rows) {
        Character* ai = Place("Records/Creatures/Wolf.dbr", Vec3(1, 0, 1), kMonsters);
        ASSERT_NE(ai, nullptr);
        row.call(*ai);
        EXPECT_EQ(Calls(*ai), std::vector<std::string>{row.expected}) << row.hook;

        // Made without Place, which would attach an AI controller.
        Character* based = MakeCharacter("Records/Creatures/Wolf.dbr");
        ASSERT_NE(based, nullptr);
        ASSERT_TRUE(world.AddEntity(based, WorldCoords(region, Coords::FromOrigin(Vec3(20, 0, 20))), true));
        RecordingControllerBase* base = RecordingControllerBase::AttachTo(*based);
        row.call(*based);
        EXPECT_EQ(base->calls, row.baseKind ? std::vector<std::string>{row.expected} : row.baseHears)
            << row.hook;

        // With no controller the hook has nobody to tell; the call has to come through that and
        // leave the id at 0.
        Character* alone = MakeCharacter("Records/Creatures/Wolf.dbr");
        ASSERT_NE(alone, nullptr);
        ASSERT_TRUE(world.AddEntity(alone, WorldCoords(region, Coords::FromOrigin(Vec3(30, 0, 30))), true));
        row.call(*alone);
        EXPECT_EQ(alone->GetControllerId(), 0u) << row.hook << ": no controller, nothing to tell";
    }
}

TEST_F(CharacterHooksTest, TheFrameRunsTheControllerAndOnlyACombatOneLooksAfterTheDead)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr", Vec3(1, 0, 1), kMonsters);
    Character* based = Place("Records/Creatures/Wolf.dbr", Vec3(4, 0, 1), kMonsters);
    ASSERT_TRUE(wolf && based);
    // Takes over from the AI controller that Place attached, so this character now answers to a
    // base controller.
    RecordingControllerBase* base = RecordingControllerBase::AttachTo(*based);
    auto* ai = ObjectManager::Get()->GetObject<RecordingControllerAI>(wolf->GetControllerId());
    Frame(40);
    // The frame before is thrown away, so the lists compared next hold exactly one frame.
    ai->calls.clear();
    base->calls.clear();
    Frame(40);
    EXPECT_EQ(ai->calls, std::vector<std::string>{"Update(40)"});
    EXPECT_EQ(base->calls, std::vector<std::string>{"Update(40)"});

    // Once dead, neither character's controller gets the normal update any more.
    for (Character* who : {wolf, based})
        who->SetLifeState(Character_LifeStateDead);
    ai->calls.clear();
    base->calls.clear();
    Frame(40);
    EXPECT_TRUE(ai->calls.empty()) << "no death update asked for";
    // The AI controller now asks for updates after death and gets DeathUpdate in place of Update;
    // the base controller still hears nothing.
    ai->needsDeathUpdate = true;
    Frame(40);
    EXPECT_EQ(ai->calls, std::vector<std::string>{"DeathUpdate(40)"});
    EXPECT_TRUE(base->calls.empty());
}

TEST_F(CharacterHooksTest, QuestOrdersKeepTheirFlagAndNameSkillsById)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr", Vec3(1, 0, 1), kMonsters);
    ASSERT_NE(wolf, nullptr);
    Object* howl = ObjectManager::Get()->CreateObjectFromFile("Records/Skills/Howl.dbr");
    ASSERT_NE(howl, nullptr);
    // The order names the skill by record, and the character finds the id among the skills added
    // here.
    wolf->AddSkillId(howl->GetObjectId());

    // Lower case and backslashes still find the skill, while the unknown name in the next order is
    // passed on with id 0 instead of being dropped.
    wolf->QuestCommandUseSkill("records\\skills\\howl.dbr", 8, 2, true);
    wolf->QuestCommandUseSkill("Records/Skills/Unknown.dbr", 8, 2, false);
    EXPECT_EQ(Calls(*wolf), (std::vector<std::string>{
                                "QuestCommandUseSkill(" + std::to_string(howl->GetObjectId()) + ",8,2,true)",
                                "QuestCommandUseSkill(0,8,2,false)"}));
    auto* controller = ObjectManager::Get()->GetObject<ControllerAI>(wolf->GetControllerId());
    // The first order allowed interruptions and the second did not, so the flag follows the latest
    // order.
    EXPECT_FALSE(controller->GetAllowQuestInterruptions()) << "the last order's flag";

    // Nothing here has a walk animation.
    Calls(*wolf).clear();
    // The order ends before it reaches the controller, because there is no walk animation to carry
    // it out.
    wolf->QuestCommandWalk(8, WorldVec3(region, Vec3(2, 0, 2)), true);
    EXPECT_TRUE(Calls(*wolf).empty());
}

TEST_F(CharacterHooksTest, TheSameTeamAgainTellsNobody)
{
    Character* wolf = Place("Records/Creatures/Wolf.dbr", Vec3(1, 0, 1), kMonsters);
    ASSERT_NE(wolf, nullptr);
    // Equal to the team given by Place, so there is no change to tell.
    wolf->SetTeam(Team(3, 0));
    EXPECT_TRUE(Calls(*wolf).empty());
    // A new minor number alone counts as a change; repeating it does not, which leaves one call.
    wolf->SetTeam(Team(3, 1));
    wolf->SetTeam(Team(3, 1));
    EXPECT_EQ(Calls(*wolf), std::vector<std::string>{"TeamChanged()"});
    EXPECT_EQ(wolf->GetTeam().GetTeamMinor(), 1u);
}

TEST_F(CharacterHooksTest, QuestCompletionEventsCarryTheTagAndTheName)
{
    struct Listener : EventHandlerInterface
    {
        void HandleEvent(const GameEvent* event) override
        {
            // The event id decides which type the pointer is cast to. The "45:" and "46:" prefixes
            // keep the two kinds apart in the list.
            if (event->eventId == kMoveCompletedEventId) {
                const auto* move = static_cast<const GameEvent_MoveCompleted*>(event);
                seen.push_back("45:" + move->tag + ":" + move->objectName);
            } else if (event->eventId == kAnimationCompletedEventId) {
                const auto* done = static_cast<const GameEvent_AnimationCompleted*>(event);
                seen.push_back("46:" + done->tag + ":" + done->objectName);
            }
        }
        const char* GetHandlerTypeName() const override { return "QuestListener"; }
        std::vector<std::string> seen;
    } listener;
    EventManager::Get()->Register(kMoveCompletedEventId, &listener);
    EventManager::Get()->Register(kAnimationCompletedEventId, &listener);
    Character* wolf = Place("Records/Creatures/Wolf.dbr", Vec3(1, 0, 1), kMonsters);
    ASSERT_NE(wolf, nullptr);
    wolf->SendQuestMoveCompletedEvent("reached");
    wolf->SendQuestAnimationCompletedEvent("bowed");
    // The listener is a local object, so it has to be taken off before it goes out of scope.
    EventManager::Get()->UnRegister(kMoveCompletedEventId, &listener);
    EventManager::Get()->UnRegister(kAnimationCompletedEventId, &listener);
    const std::string name = wolf->GetObjectName();
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"45:reached:" + name, "46:bowed:" + name}));
}

TEST_F(CharacterHooksTest, ByDefaultTheFirstHitAndTheDeathCallForHelp)
{
    Character* caller = Place("Records/Creatures/Wolf.dbr", Vec3(5, 0, 5), kMonsters);
    Character* friendly = Place("Records/Creatures/Wolf.dbr", Vec3(8, 0, 5), kMonsters);
    ASSERT_TRUE(caller && friendly);
    // The friend stands 3 units away and hears the call with the caller's id and the attacker's.
    caller->UnderAttack(70);
    EXPECT_EQ(Heard(*friendly), std::vector<std::string>{Ally(*caller, 70)});
    EXPECT_EQ(Calls(*caller), std::vector<std::string>{"UnderAttack(70)"}) << "the caller is not its own ally";

    for (int i = 0; i < 7; ++i)
        Frame(1000);
    caller->UnderAttack(71);
    EXPECT_EQ(Heard(*friendly).size(), 1u) << "the one call allowed is used up";

    // The dying call takes the attacker from the combat manager, not from the last hit, so the
    // friend hears 72 and not 71. It also goes out although the allowed call has been spent.
    caller->GetCombatManager().SetAttackerId(72);
    caller->ImDying();
    EXPECT_EQ(Heard(*friendly), (std::vector<std::string>{Ally(*caller, 70), Ally(*caller, 72)}));
}

TEST_F(CharacterHooksTest, CallsWaitForTheirCooldownAndStopWhenUsedUp)
{
    Character* caller = Place("Records/Creatures/Pack.dbr", Vec3(5, 0, 5), kMonsters);
    Character* friendly = Place("Records/Creatures/Wolf.dbr", Vec3(8, 0, 5), kMonsters);
    ASSERT_TRUE(caller && friendly);
    // Hits at 0, 1, 6, 7 and 12 seconds.
    const std::pair<int, bool> hits[] = {{0, true}, {1000, false}, {5000, true}, {1000, false}, {5000, true}};
    std::vector<std::string> expected;
    unsigned attacker = 100;
    for (const auto& [wait, calls] : hits) {
        // The wait is spent in steps of 500 ms, so 5000 takes ten frames and 0 takes none.
        for (int waited = 0; waited < wait; waited += 500)
            Frame(500);
        // Attackers are numbered from 101, so the lines heard show which hits called: 101, 103 and
        // 105.
        caller->UnderAttack(++attacker);
        if (calls)
            expected.push_back(Ally(*caller, attacker));
        EXPECT_EQ(Heard(*friendly), expected) << "hit by " << attacker;
    }
    EXPECT_EQ(caller->GetDistressCallsLeft(), 0u);
    // Twelve frames of 500 ms make 6 s, longer than the cooldown, so the silence that follows
    // comes from the used-up count alone.
    for (int i = 0; i < 12; ++i)
        Frame(500);
    caller->UnderAttack(++attacker);
    EXPECT_EQ(Heard(*friendly), expected) << "three calls, no fourth";
}

TEST_F(CharacterHooksTest, ACharacterThatNeverCallsStillCallsWhenDying)
{
    Character* caller = Place("Records/Creatures/Loner.dbr", Vec3(5, 0, 5), kMonsters);
    Character* friendly = Place("Records/Creatures/Wolf.dbr", Vec3(8, 0, 5), kMonsters);
    ASSERT_TRUE(caller && friendly);
    // The record switches the call off for a hit, but not for the death below.
    caller->UnderAttack(70);
    EXPECT_TRUE(Heard(*friendly).empty());
    // Set by hand, because ImDying names the attacker that the combat manager holds.
    caller->GetCombatManager().SetAttackerId(70);
    caller->ImDying();
    EXPECT_EQ(Heard(*friendly), std::vector<std::string>{Ally(*caller, 70)});
}

TEST_F(CharacterHooksTest, OnlyFriendsInRangeInTheSameRegionHearTheCall)
{
    // A second region next to the first, so that equal local positions can lie in different
    // regions.
    Region* other = build.Loaded("there", IntVec3(1, 0, 0));
    ASSERT_NE(other, nullptr);
    Character* caller = Place("Records/Creatures/Wolf.dbr", Vec3(5, 0, 5), kMonsters);
    ASSERT_NE(caller, nullptr);
    struct Bystander
    {
        const char* what;
        Vec3 at;
        Team team;
        Region* where;
        bool told;
    };
    // Seen from the caller at (5, 0, 5), the first friend is 10 units away and hears it, the
    // second is 40 away and does not. The enemy is 1 unit away, so just its team rules it out; the
    // last has the caller's own local position, so just its region does.
    const Bystander bystanders[] = {
        {"friend in range", Vec3(15, 0, 5), kMonsters, nullptr, true},
        {"friend out of range", Vec3(5, 0, 45), kMonsters, nullptr, false},
        {"enemy in range", Vec3(6, 0, 5), kHeroes, nullptr, false},
        {"friend in another region", Vec3(5, 0, 5), kMonsters, other, false},
    };
    std::vector<Character*> placed;
    // The bystanders are placed before the hit, since the call goes out at that moment.
    for (const Bystander& b : bystanders) {
        placed.push_back(Place("Records/Creatures/Wolf.dbr", b.at, b.team, b.where));
        ASSERT_NE(placed.back(), nullptr) << b.what;
    }
    caller->UnderAttack(70);
    // Both arrays are in the same order, so one index pairs a character with its row.
    for (std::size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(Heard(*placed[i]).size(), bystanders[i].told ? 1u : 0u) << bystanders[i].what;

}

} // namespace
} // namespace GAME
