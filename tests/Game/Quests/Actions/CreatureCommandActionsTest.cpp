/*
 * Exercises the quest actions that command creatures: turning, moving, animating, switching
 * skills, invincibility, hiding, killing, and using skills. A test typically loads an action from
 * its keys, announces the creatures it names, fires it, and then looks at the calls a recording
 * controller noted, at the state of the creature, or at the packets sent. The order counts,
 * because an action learns of its creatures from announcements made after it was loaded.
 * IsPendingFire tells whether the action is still waiting, and BeClient switches the scene from
 * acting on creatures to asking the server.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Quests/Triggers/QuestConditions.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Skills/SkillActivated.h"
#include "RewardActionScene.h"
#include "Support/Game/RecordingControllers.h"

namespace GAME {

// A skill of the hero that notes whom each activation is aimed at.
class CreatureCommandRecordingSkill : public SkillActivated
{
    GAME_DECLARE_CLASS(CreatureCommandRecordingSkill)

public:
    // Keeps the target id and does nothing else, so a test can count activations and see their aim
    // without any skill effect.
    void ActivateNow(Character&, const Name&, uint32_t targetId, const WorldVec3&) override
    {
        activations.push_back(targetId);
    }

    // Grows until a test clears it; the quest skill test does so before each row.
    std::vector<uint32_t> activations;
};

// Registration is what allows the quest skill test to create this class by its name through
// CreateObjectFromClassName.
GAME_REGISTER_CLASS(CreatureCommandRecordingSkill, SkillActivated)

namespace {

// Used both as the name of the object in the world and as the value in the action's keys, which is
// how the two are matched.
constexpr const char* kCreatureGuard = "Records/Creatures/Guard.dbr";
constexpr const char* kCreatureGate = "Records/Markers/Gate.dbr";

class CreatureCommandActionsTest : public RewardActionScene
{
protected:
    // Returns a copy, so a later call is needed to see newer entries. A character without a
    // recording controller gives an empty list, just as one that was never commanded does.
    std::vector<std::string> CallsOf(uint32_t character)
    {
        RecordingControllerAI* controller = ControllerOf(character);
        return controller != nullptr ? controller->calls : std::vector<std::string>();
    }
    // The calls of one quest command, in order.
    std::vector<std::string> Commands(uint32_t character, const std::string& command)
    {
        // Each noted call is text such as "QuestCommandMove(walk,...". Adding the bracket to the
        // command stops a longer command name with the same beginning from matching, and rfind
        // from position 0 is a plain test for a prefix.
        std::vector<std::string> found;
        for (const std::string& call : CallsOf(character))
            if (call.rfind(command + "(", 0) == 0)
                found.push_back(call);
        return found;
    }
    // A guard and a marker that stand in the world under their names.
    void PlaceGuardAndGate()
    {
        // Made with a recording controller because the tests read its calls. The gate is only a
        // place to turn or walk to, so it is made without one.
        guard = MakeDriven("Monster", kCreatureGuard);
        gate = Make("Monster", kCreatureGate);
    }
    // Their regions stream in: the actions loaded so far hear of them.
    void GuardAndGateAppear()
    {
        // Can be called again after another action is loaded; tests do this so that the newest
        // action hears of both creatures too.
        CreatureAppears(kCreatureGuard, guard);
        CreatureAppears(kCreatureGate, gate);
    }
    // Reads the waiting messages of one packet type back into typed packets. TakeSent removes what
    // it returns, so a second call sees only what was sent since the first.
    template <class Packet>
    std::vector<std::unique_ptr<Packet>> Sent()
    {
        std::vector<std::unique_ptr<Packet>> packets;
        for (const std::vector<uint8_t>& bytes : TakeSent(static_cast<int>(Packet::kType))) {
            packets.push_back(std::make_unique<Packet>());
            packets.back()->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        }
        return packets;
    }

    uint32_t guard = 0;
    uint32_t gate = 0;
};

// Covers a named location, an empty one that falls back to the hero, and the same action on a
// client, which finishes without commanding the guard.
TEST_F(CreatureCommandActionsTest, TheServerTurnsTheNpcAndAClientOnlyClearsItsFlag)
{
    PlaceGuardAndGate();
    auto& orient = LoadAction<Action_OrientNPC>(
            "Action_OrientNPC", {{"npc", std::string(kCreatureGuard)}, {"location", std::string(kCreatureGate)}});
    GuardAndGateAppear();
    orient.Fire(0, false);
    EXPECT_FALSE(orient.IsPendingFire());
    ASSERT_EQ(Commands(guard, "QuestCommandOrient").size(), 1u);
    // The comma after the id closes the number, so an id of 12 could not pass for 123.
    EXPECT_EQ(Commands(guard, "QuestCommandOrient")[0].rfind("QuestCommandOrient(" + std::to_string(gate) + ",", 0), 0u);

    auto& toHero = LoadAction<Action_OrientNPC>("Action_OrientNPC", {{"npc", std::string(kCreatureGuard)}});
    // The gate is not announced again, as this action names no location and waits for the guard
    // alone.
    CreatureAppears(kCreatureGuard, guard);
    toHero.Fire(0, false);
    ASSERT_EQ(Commands(guard, "QuestCommandOrient").size(), 2u);
    EXPECT_EQ(Commands(guard, "QuestCommandOrient")[1].rfind("QuestCommandOrient(" + std::to_string(me) + ",", 0), 0u)
            << "an empty location is the hero";

    // The action loaded on the server side is fired again as a client. The count stays at the two
    // turns made before, yet the action does not remain pending.
    BeClient();
    orient.Fire(0, false);
    EXPECT_FALSE(orient.IsPendingFire());
    EXPECT_EQ(Commands(guard, "QuestCommandOrient").size(), 2u) << "the server turns it";
}

TEST_F(CreatureCommandActionsTest, ATaskMovesTheNamedCreaturesOrTheHeroToThePlace)
{
    PlaceGuardAndGate();
    // The hero needs a recording controller of its own, or the row with the empty creature would
    // find no calls to check.
    RecordingControllerAI::AttachTo(Hero());
    // The keys of one move, then the id whose calls are read and the id the move should aim at.
    struct Case
    {
        const char* name;
        std::string creature;
        std::string location;
        uint32_t mover;
        uint32_t target;
    };
    const std::vector<Case> cases = {
            {"named creature to named place", kCreatureGuard, kCreatureGate, guard, gate},
            {"an empty creature is the hero", "", kCreatureGate, me, gate},
            {"an empty place is the hero", kCreatureGuard, "", guard, me},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The guard moves in the first and in the third row, so its calls pile up. Each row
        // therefore expects one more than before instead of exactly one.
        const size_t before = Commands(row.mover, "QuestCommandMove").size();
        auto& task = LoadAction<Action_TaskCreatureToLocation>(
                "Action_TaskCreatureToLocation",
                {{"creature", row.creature}, {"location", row.location}, {"fight", true}, {"idTag", std::string("walk")}});
        GuardAndGateAppear();
        task.Fire(0, false);
        EXPECT_FALSE(task.IsPendingFire());
        const std::vector<std::string> moves = Commands(row.mover, "QuestCommandMove");
        ASSERT_EQ(moves.size(), before + 1);
        // The noted call starts with the idTag, then the target's id; its last argument is the
        // fight flag, checked on the next line.
        EXPECT_EQ(moves.back().rfind("QuestCommandMove(walk," + std::to_string(row.target) + ",", 0), 0u);
        EXPECT_NE(moves.back().find(",true)"), std::string::npos) << "may fight on the way";
    }

    // Nothing named Far.dbr is ever announced. The guard alone is not enough, so the action has to
    // stay pending.
    auto& waiting = LoadAction<Action_TaskCreatureToLocation>(
            "Action_TaskCreatureToLocation",
            {{"creature", std::string(kCreatureGuard)}, {"location", std::string("Records/Markers/Far.dbr")}});
    CreatureAppears(kCreatureGuard, guard);
    waiting.Fire(0, false);
    EXPECT_TRUE(waiting.IsPendingFire()) << "the place is not loaded";
}

// A client asks the server to move each creature the proxy placed, moves
// nothing itself, and drops a re-fire after loading.
TEST_F(CreatureCommandActionsTest, AClientSendsOneMoveRequestPerCreature)
{
    // Both wolves have the same record name; only their ids tell them apart in the packets.
    const uint32_t wolfA = MakeDriven("Monster", "Records/Creatures/Wolf.dbr");
    const uint32_t wolfB = MakeDriven("Monster", "Records/Creatures/Wolf.dbr");
    gate = Make("Monster", kCreatureGate);
    BeClient();
    // The creature key names the proxy's record, not the wolves'. The action learns which
    // creatures that means from the spawn message below.
    auto& task = LoadAction<Action_TaskCreatureToLocation>(
            "Action_TaskCreatureToLocation", {{"creature", std::string("Records/Proxies/Pack.dbr")},
                                              {"location", std::string(kCreatureGate)},
                                              {"idTag", std::string("gather")}});
    QuestNetMsg_ProxySpawn spawned;
    spawned.proxyName = "Records/Proxies/Pack.dbr";
    spawned.primaryObjects = {wolfA, wolfB};
    // The message is handed straight to the action, standing in for its arrival over the network.
    task.OnGenericEntityInitialUpdate_Net(spawned);
    CreatureAppears(kCreatureGate, gate);
    task.Fire(0, false);
    EXPECT_FALSE(task.IsPendingFire());
    // One packet for each id in primaryObjects, in that order: wolfA, then wolfB.
    const auto moves = Sent<QuestCommandMovePacket>();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0]->characterId, wolfA);
    EXPECT_EQ(moves[1]->characterId, wolfB);
    for (const auto& move : moves) {
        EXPECT_EQ(move->idTag, "gather");
        EXPECT_EQ(move->targetId, gate);
    }
    // The wolves have recording controllers, so an empty list really means that this machine gave
    // no order.
    EXPECT_TRUE(Commands(wolfA, "QuestCommandMove").empty()) << "the server moves them";

    // With true the fire counts as a repeat after loading. The action finishes, and since the
    // earlier packets were already taken, an empty result shows that no new request went out.
    task.Fire(0, true);
    EXPECT_FALSE(task.IsPendingFire());
    EXPECT_TRUE(Sent<QuestCommandMovePacket>().empty());
}

// A non-looping animation gives the conditions waiting for it (same
// character, same tag) 15 seconds; a looping one never ends, so none.
TEST_F(CreatureCommandActionsTest, ANonLoopingAnimationLetsItsConditionTimeOut)
{
    guard = MakeDriven("Monster", kCreatureGuard);
    // Written with other slashes and letter case than the guard's name, which must not keep the
    // condition from matching.
    Trigger* waiting = LoadConditionTrigger("Condition_AnimationCompleted",
                                            {{"characterRecord", std::string("records\\creatures\\GUARD.dbr")},
                                             {"idTag", std::string("bow")}});
    // The same guard under another tag serves as the control: it must stay unsatisfied in both
    // rows.
    Trigger* otherTag = LoadConditionTrigger("Condition_AnimationCompleted",
                                             {{"characterRecord", std::string(kCreatureGuard)},
                                              {"idTag", std::string("wave")}});
    // The repository has to hold the quest, because the test lets time pass through
    // QuestRepository's Update.
    ASSERT_TRUE(QuestRepository::Get()->AddQuest(quest));
    // Clears the fixture's pointer when the test body ends, also when an assertion returns early.
    // The reference makes it act on the fixture's own member, which must not be used as an owner
    // once the repository has the quest.
    struct Handover
    {
        Quest*& owned;
        ~Handover() { owned = nullptr; } // the repository's now
    } handover{quest};

    struct Case
    {
        bool looping;
        bool timesOut;
    };
    // The looping row comes first, while nothing has timed out yet. After the other row the
    // condition is satisfied and could no longer show that a loop leaves it alone.
    for (const Case row : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(row.looping);
        auto& play = LoadAction<Action_NpcPlayAnimation>("Action_NpcPlayAnimation",
                                                         {{"npc", std::string(kCreatureGuard)},
                                                          {"animation", 3},
                                                          {"looping", row.looping},
                                                          {"idTag", std::string("bow")}});
        CreatureAppears(kCreatureGuard, guard);
        play.Fire(0, false);
        EXPECT_FALSE(play.IsPendingFire());
        ASSERT_FALSE(Commands(guard, "QuestCommandPlayAnimation").empty());
        EXPECT_EQ(Commands(guard, "QuestCommandPlayAnimation").back().rfind("QuestCommandPlayAnimation(bow,3,", 0), 0u);
        // 14900 ms falls just short of the 15 seconds; the 200 below bring the total to 15100 and
        // pass them. The looping row goes through the same time and must stay unsatisfied.
        QuestRepository::Get()->Update(14900);
        EXPECT_FALSE(waiting->GetConditionAtIdx(0)->IsSatisfied());
        QuestRepository::Get()->Update(200);
        EXPECT_EQ(waiting->GetConditionAtIdx(0)->IsSatisfied(), row.timesOut);
        EXPECT_FALSE(otherTag->GetConditionAtIdx(0)->IsSatisfied());
    }
}

// On a client both actions leave the guard as it is. The animation is checked by the packet sent
// and the lack of a local call, the skills by the state that does not change.
TEST_F(CreatureCommandActionsTest, AClientAsksTheServerForAnimationsAndMonsterSkills)
{
    guard = MakeDriven("Monster", kCreatureGuard);
    BeClient();
    auto& play = LoadAction<Action_NpcPlayAnimation>(
            "Action_NpcPlayAnimation", {{"npc", std::string(kCreatureGuard)}, {"animation", 2}, {"looping", true}});
    // Mode 0 turns skills off when the server runs it, so skills still enabled at the end show
    // that the client did not apply it.
    auto& skills = LoadAction<Action_MonsterSkills>("Action_MonsterSkills",
                                                    {{"name", std::string(kCreatureGuard)}, {"mode", 0}});
    CreatureAppears(kCreatureGuard, guard);
    play.Fire(0, false);
    skills.Fire(0, false);
    const auto animations = Sent<QuestCommandPlayAnimationPacket>();
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations[0]->characterId, guard);
    EXPECT_EQ(animations[0]->animation, 2u);
    EXPECT_TRUE(Commands(guard, "QuestCommandPlayAnimation").empty());
    EXPECT_TRUE(ObjectManager::Get()->GetObject<Monster>(guard)->AreSkillsEnabled()) << "the server switches them";
}

TEST_F(CreatureCommandActionsTest, MonsterSkillsGoOffAndOnAndWaitForTheirMonsters)
{
    // Both actions are loaded before the guard exists, so one announcement reaches them both and
    // the second can later act at once.
    auto& off = LoadAction<Action_MonsterSkills>("Action_MonsterSkills",
                                                 {{"name", std::string(kCreatureGuard)}, {"mode", 0}});
    auto& on = LoadAction<Action_MonsterSkills>("Action_MonsterSkills",
                                                {{"name", std::string(kCreatureGuard)}, {"mode", 1}});
    off.Fire(0, false);
    EXPECT_TRUE(off.IsPendingFire());
    guard = MakeDriven("Monster", kCreatureGuard);
    // The announcement alone completes the waiting fire; Fire is not called a second time.
    CreatureAppears(kCreatureGuard, guard);
    EXPECT_FALSE(off.IsPendingFire());
    EXPECT_FALSE(ObjectManager::Get()->GetObject<Monster>(guard)->AreSkillsEnabled());
    on.Fire(0, false);
    EXPECT_TRUE(ObjectManager::Get()->GetObject<Monster>(guard)->AreSkillsEnabled());
}

// Two monsters get the same action, one with a controller and one without. Only the first becomes
// invincible; the second action stays pending although its creature has appeared.
TEST_F(CreatureCommandActionsTest, InvincibilityGoesThroughTheAiControllerOnly)
{
    guard = MakeDriven("Monster", kCreatureGuard);
    const uint32_t loose = Make("Monster", "Records/Creatures/Loose.dbr"); // no controller
    auto& invincible = LoadAction<Action_SetCharacterInvincible>("Action_SetCharacterInvincible",
                                                                 {{"npc", std::string(kCreatureGuard)}});
    auto& stranded = LoadAction<Action_SetCharacterInvincible>(
            "Action_SetCharacterInvincible", {{"npc", std::string("Records/Creatures/Loose.dbr")}});
    CreatureAppears(kCreatureGuard, guard);
    CreatureAppears("Records/Creatures/Loose.dbr", loose);
    invincible.Fire(0, false);
    stranded.Fire(0, false);
    EXPECT_FALSE(invincible.IsPendingFire());
    EXPECT_TRUE(ObjectManager::Get()->GetObject<Character>(guard)->IsInvincible());
    EXPECT_TRUE(stranded.IsPendingFire()) << "nothing to tell";
    EXPECT_FALSE(ObjectManager::Get()->GetObject<Character>(loose)->IsInvincible());
}

// fadeTime 0 hides or shows at once; above 0 the mesh fades or dissolves
// with the cloud texture.
TEST_F(CreatureCommandActionsTest, HidingAndShowingFadeOrDissolveOverTheirTime)
{
    // The keys of one hide or show, followed by the state expected right after firing. At most one
    // of the last four flags is true in a row.
    struct Case
    {
        const char* name;
        const char* className;
        float fadeTime;
        bool fade;
        bool visible;
        bool fading;
        bool unfading;
        bool dissolving;
        bool undissolving;
    };
    // A fadeTime of 0 wins over the fade flag: the first row asks for a fade and still gets none.
    // In the timed rows visible already has its final value while the effect is only starting.
    const std::vector<Case> cases = {
            {"hide at once", "Action_HideNpc", 0.0f, true, false, false, false, false, false},
            {"hide with a fade", "Action_HideNpc", 1.5f, true, false, true, false, false, false},
            {"hide with a dissolve", "Action_HideNpc", 1.5f, false, false, false, false, true, false},
            {"show at once", "Action_ShowNpc", 0.0f, false, true, false, false, false, false},
            {"show with a fade", "Action_ShowNpc", 2.0f, true, true, false, true, false, false},
            {"show with a dissolve", "Action_ShowNpc", 2.0f, false, true, false, false, false, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets an npc of its own, named after the row, so no fade or dissolve carries
        // over from the row before.
        const std::string name = std::string("Records/Npcs/") + row.name + ".dbr";
        const uint32_t id = Make("Monster", name);
        Character* npc = ObjectManager::Get()->GetObject<Character>(id);
        // Starts from the opposite state, otherwise the visibility check could pass without the
        // action doing anything.
        npc->SetVisibility(!row.visible);
        // The class changes from row to row, so the action is loaded by name and reached through
        // its trigger instead of a typed LoadAction.
        Trigger* trigger = LoadActionTrigger(row.className, {{"npc", name}, {"fadeTime", row.fadeTime}, {"fade", row.fade}});
        CreatureAppears(name, id);
        trigger->GetActionAtIdx(0)->Fire(0, false);
        EXPECT_EQ(npc->IsVisible(), row.visible);
        const GraphicsMeshInstance* mesh = npc->GetMeshInstance();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetFadeState().fading, row.fading);
        EXPECT_EQ(mesh->GetFadeState().unfading, row.unfading);
        EXPECT_EQ(mesh->GetDissolveState().dissolving, row.dissolving);
        EXPECT_EQ(mesh->GetDissolveState().undissolving, row.undissolving);
        // The two immediate rows start no effect and so have no duration to compare.
        if (row.fading || row.unfading || row.dissolving || row.undissolving) {
            // The duration is kept by whichever effect ran, and is in milliseconds: a fadeTime of
            // 1.5 gives 1500, and 2.0 gives 2000.
            const int duration = row.fade ? mesh->GetFadeState().durationMs : mesh->GetDissolveState().durationMs;
            EXPECT_EQ(duration, static_cast<int>(row.fadeTime * 1000.0f));
        }
    }
}

// Pending, the action kills each creature of the record as it spawns.
TEST_F(CreatureCommandActionsTest, AKillWaitsForTheCreaturesToSpawn)
{
    auto& kill = LoadAction<Action_KillCreature>("Action_KillCreature",
                                                 {{"creatureRecord", std::string("Records/Creatures/Imp.dbr")}});
    kill.Fire(0, false);
    EXPECT_TRUE(kill.IsPendingFire());
    // A creature of another record, announced first while the action is pending, to show that it
    // is spared and does not end the wait.
    const uint32_t other = MakeDriven("Monster", "Records/Creatures/Wolf.dbr");
    const uint32_t imp = MakeDriven("Monster", "Records/Creatures/Imp.dbr");
    for (uint32_t id : {other, imp}) {
        // The spawn is announced by hand through the event manager. The name in the event is what
        // the action can compare with its creatureRecord.
        GameEvent_CreatureSpawn spawn;
        spawn.objectName = ObjectManager::Get()->GetObject(id)->GetObjectName();
        spawn.objectId = id;
        EventManager::Get()->Send(&spawn, spawn.eventId);
    }
    EXPECT_FALSE(kill.IsPendingFire());
    EXPECT_FALSE(ObjectManager::Get()->GetObject<Character>(imp)->IsAlive());
    EXPECT_TRUE(ObjectManager::Get()->GetObject<Character>(other)->IsAlive());
}

// The server has each source use the skill on each target; a client asks the
// server only when its own hero set the trigger off.
TEST_F(CreatureCommandActionsTest, ASkillIsUsedOnTheServerOrAskedForByTheTriggeringClient)
{
    PlaceGuardAndGate();
    // There is no target key, so the hero is expected as the target. The same keys serve the
    // server half and the client half.
    const QuestKeys keys = {{"skill", std::string("Records/Skills/Bolt.dbr")},
                            {"source", std::string(kCreatureGuard)},
                            {"allowInterruptions", true},
                            {"location", std::string(kCreatureGate)}};
    auto& server = LoadAction<Action_FireSkill>("Action_FireSkill", keys);
    GuardAndGateAppear();
    server.Fire(0, false);
    EXPECT_FALSE(server.IsPendingFire());
    ASSERT_EQ(Commands(guard, "QuestCommandUseSkill").size(), 1u);
    // The end of the noted call reads target, location, interruptions: the hero's id, the gate's
    // id and the true from allowInterruptions.
    EXPECT_NE(Commands(guard, "QuestCommandUseSkill")[0].find("," + std::to_string(me) + "," + std::to_string(gate) +
                                                              ",true)"),
              std::string::npos)
            << "an empty target is the hero";

    BeClient();
    // Loaded anew after the switch to client, so both creatures have to be announced once more.
    auto& client = LoadAction<Action_FireSkill>("Action_FireSkill", keys);
    GuardAndGateAppear();
    const uint32_t stranger = MakeStranger();
    client.GetParent()->SetActionTarget(stranger); // as the satisfied condition leaves it
    // The fire finishes without a packet. It has to come before the hero's own, so that the single
    // packet found later belongs to the hero's.
    client.Fire(stranger, false);
    EXPECT_FALSE(client.IsPendingFire());
    EXPECT_TRUE(Sent<QuestCommandUseSkillPacket>().empty()) << "another player's machine asks";
    client.GetParent()->SetActionTarget(me);
    client.Fire(me, false);
    const auto asked = Sent<QuestCommandUseSkillPacket>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->characterId, guard);
    EXPECT_EQ(asked[0]->targetId, me);
    EXPECT_EQ(asked[0]->locationId, gate);
    // Still the one use from the server half, so the client had the guard do nothing itself.
    EXPECT_EQ(Commands(guard, "QuestCommandUseSkill").size(), 1u);
}

// A quest skill is the hero's own: it is used once per target at the named
// place, and not at all when the hero lacks it, another hero set the trigger
// off, or the place it names is gone. A pet comes from a hero's skill too.
TEST_F(CreatureCommandActionsTest, AQuestSkillIsTheHerosOwnAndNeedsItsPlace)
{
    PlaceGuardAndGate();
    auto* tame = DynamicCast<CreatureCommandRecordingSkill>(
            ObjectManager::Get()->CreateObjectFromClassName("CreatureCommandRecordingSkill"));
    ASSERT_NE(tame, nullptr);
    // The name is how the action finds the skill among the hero's, and it is given by hand since
    // the object was made from a class, not from a record.
    tame->SetObjectName("Records/Skills/Tame.dbr");
    Hero().AddSkillId(tame->GetObjectId());
    // The actionTarget is set on the trigger and also passed to Fire. With placeGone the gate is
    // destroyed before firing.
    struct Case
    {
        const char* name;
        std::string skill;
        bool useActionTarget;
        uint32_t actionTarget;
        bool placeGone;
        size_t activations;
    };
    // In the first row the action target is the hero, yet the skill is aimed at the guard from the
    // target key; the action target only decides whose machine acts. me + 1000 stands for another
    // hero. The row that destroys the gate must stay last, since the others need it.
    const std::vector<Case> cases = {
            {"used on the target", "records\\skills\\TAME.dbr", true, me, false, 1},
            {"the hero lacks the skill", "Records/Skills/Other.dbr", false, 0, false, 0},
            {"another hero set it off", "Records/Skills/Tame.dbr", true, me + 1000, false, 0},
            {"the place is gone", "Records/Skills/Tame.dbr", false, 0, true, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        tame->activations.clear();
        auto& skill = LoadAction<Action_FireSkill>("Action_FireSkill", {{"skill", row.skill},
                                                                        {"target", std::string(kCreatureGuard)},
                                                                        {"location", std::string(kCreatureGate)},
                                                                        {"isQuestSkill", true},
                                                                        {"useActionTarget", row.useActionTarget}});
        GuardAndGateAppear();
        // Destroyed after it was announced, so the action has heard of the place but can no longer
        // find it.
        if (row.placeGone)
            ObjectManager::Get()->DestroyObjectEx(ObjectManager::Get()->GetObject(gate), __FILE__, __LINE__);
        skill.GetParent()->SetActionTarget(row.actionTarget);
        skill.Fire(row.actionTarget, false);
        // Holds for the refused rows as well: the action gives up and does not wait for the skill,
        // the hero or the place.
        EXPECT_FALSE(skill.IsPendingFire());
        ASSERT_EQ(tame->activations.size(), row.activations);
        if (row.activations > 0) {
            EXPECT_EQ(tame->activations[0], guard);
        }
        EXPECT_TRUE(Commands(guard, "QuestCommandUseSkill").empty()) << "not the guard's to use";
    }

    // Empties the list so that the comparison at the end sees the pet action's activation alone.
    tame->activations.clear();
    auto& pet = LoadAction<Action_MakeCreaturePet>("Action_MakeCreaturePet", {{"name", std::string("Records/Skills/Tame.dbr")}});
    pet.Fire(0, false);
    EXPECT_FALSE(pet.IsPendingFire());
    // The same skill of the hero is used, this time aimed at the hero and exactly once.
    EXPECT_EQ(tame->activations, std::vector<uint32_t>{me});
}

} // namespace
} // namespace GAME
