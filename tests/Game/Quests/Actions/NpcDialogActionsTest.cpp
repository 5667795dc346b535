/*
 * Checks quest actions that reach a creature through its record name: handing out items, dropping
 * them, changing dialogs, talking, markers and boat masters. An action fired before its creature
 * is known can stay pending, and CreatureAppears or EntityAppears then announces the object and
 * lets it finish. Tests therefore use both orders: fire first to check the waiting, or announce
 * first to check that the action finishes at once. SaveState and LoadState carry an action's state
 * into a newly loaded one, as a saved game would. Effects are read from the creature, from the
 * items noted in calls, or from an NPC class that records what it is told.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Items/Player.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "RewardActionScene.h"

namespace GAME {

// An NPC that notes the dialog replacements and interactions the quest
// hands it, then behaves as any NPC.
class NpcDialogRecordingNpc : public Npc
{
    GAME_DECLARE_CLASS(NpcDialogRecordingNpc)

public:
    // One call of Dialog_ReplaceStatic. The action is kept as a bare pointer, to compare
    // identities, and is not owned.
    struct Replacement
    {
        std::string pack;
        const Action_UpdateNPCDialog* action;
        bool heard;
    };
    void Dialog_ReplaceStatic(const char* pack, Action_UpdateNPCDialog* action, bool heard) override
    {
        // A null pack is noted as empty text, because a std::string must not be built from a null
        // pointer. A cleared dialog therefore shows up here as "" with a null action.
        replacements.push_back({pack != nullptr ? pack : "", action, heard});
        Npc::Dialog_ReplaceStatic(pack, action, heard);
    }
    void OnPlayerInteract(uint32_t characterId, bool firstFlag, bool secondFlag) override
    {
        // Just the talking character's id is kept; the two flags go on to the base class
        // unrecorded.
        interactions.push_back(characterId);
        Npc::OnPlayerInteract(characterId, firstFlag, secondFlag);
    }

    std::vector<Replacement> replacements;
    std::vector<uint32_t> interactions;
};

// Makes the class known by its name, with Npc as parent. MakeElder asks for it by that name, as
// text.
GAME_REGISTER_CLASS(NpcDialogRecordingNpc, Npc)

namespace {

constexpr const char* kNpcDialogElder = "Records/Npcs/Elder.dbr";
constexpr const char* kNpcDialogGem = "Records/Items/Gem.dbr";

class NpcDialogActionsTest : public RewardActionScene
{
protected:
    // Looks the NPC up by id as the recording class, so it is meant for ids that came from
    // MakeElder.
    NpcDialogRecordingNpc* Elder(uint32_t id) { return ObjectManager::Get()->GetObject<NpcDialogRecordingNpc>(id); }
    uint32_t MakeElder() { return Make("NpcDialogRecordingNpc", kNpcDialogElder); }
};

// An NPC keeps the item for the local hero and hands it over when he next
// talks to it; a monster drops it for each party member or as its treasure.
// The entry of the current difficulty is the one handed on.
TEST_F(NpcDialogActionsTest, ADispensedItemGoesToTheNpcOrTheMonsterOfThatName)
{
    // At Legendary the entry item[2] must be chosen. The gem stands there alone, so finding it
    // later proves that the Normal and Epic entries were passed over.
    Rules().SetGameDifficulty(GameDifficultyLegendary);
    const QuestKeys items = {{"item[0]", std::string("Records/Items/Normal.dbr")},
                             {"item[1]", std::string("Records/Items/Epic.dbr")},
                             {"item[2]", std::string(kNpcDialogGem)}};
    // Puts the creature's name and the party flag around the same three items, so the cases below
    // differ in those two values alone.
    auto keys = [&](const char* npc, bool perParty) {
        QuestKeys all = {{"npc", std::string(npc)}};
        all.insert(all.end(), items.begin(), items.end());
        all.push_back({"isPerPartyMember", perParty});
        return all;
    };

    const uint32_t elder = MakeElder();
    auto& toNpc = LoadAction<Action_DispenseItemFromNpc>("Action_DispenseItemFromNpc", keys(kNpcDialogElder, false));
    // Fired before the NPC is known, so the action must wait. The announcement after it completes
    // the action without a second Fire.
    toNpc.Fire(0, false);
    EXPECT_TRUE(toNpc.IsPendingFire()) << "the NPC is not in the world yet";
    CreatureAppears(kNpcDialogElder, elder);
    EXPECT_FALSE(toNpc.IsPendingFire());
    // The item is created when the hero talks to the NPC, not when the action completes, so this
    // call must come before the count of created items.
    Elder(elder)->OnPlayerInteract(me, false, false);
    ASSERT_EQ(calls.createdItems.size(), 1u);
    EXPECT_EQ(calls.createdItems[0].item.baseName, kNpcDialogGem);

    const uint32_t perParty = Make("Monster", "Records/Creatures/Chief.dbr");
    auto& party = LoadAction<Action_DispenseItemFromNpc>("Action_DispenseItemFromNpc",
                                                         keys("Records/Creatures/Chief.dbr", true));
    // The order is reversed here: the monster is known first, so the Fire that follows finishes at
    // once and nothing stays pending.
    CreatureAppears("Records/Creatures/Chief.dbr", perParty);
    party.Fire(0, false);
    EXPECT_FALSE(party.IsPendingFire());
    const ItemReplicaInfo& drop = ObjectManager::Get()->GetObject<Monster>(perParty)->GetDropPerPartyMemberItem();
    EXPECT_EQ(drop.baseName, kNpcDialogGem);
    // An object id of 0 shows that the monster holds a description of the item to drop and not an
    // item that already exists.
    EXPECT_EQ(drop.objectId, 0u);

    const uint32_t hoarder = Make("Monster", "Records/Creatures/Hoarder.dbr");
    auto& treasure = LoadAction<Action_DispenseItemFromNpc>("Action_DispenseItemFromNpc",
                                                            keys("Records/Creatures/Hoarder.dbr", false));
    CreatureAppears("Records/Creatures/Hoarder.dbr", hoarder);
    // With the party flag off, the same action on a monster sets its treasure to the gem's record
    // name instead of filling the per-member drop.
    treasure.Fire(0, false);
    EXPECT_EQ(ObjectManager::Get()->GetObject<Monster>(hoarder)->GetTreasureProxy(), kNpcDialogGem);

    // Something of that name that is neither keeps the action waiting.
    const uint32_t statue = Make("FixedItem", "Records/Fixed/Statue.dbr");
    auto& odd = LoadAction<Action_DispenseItemFromNpc>("Action_DispenseItemFromNpc",
                                                       keys("Records/Fixed/Statue.dbr", false));
    // The statue is announced under the right name, so the action stays pending because of what
    // the object is and not because the name is unknown.
    EntityAppears("Records/Fixed/Statue.dbr", statue);
    odd.Fire(0, false);
    EXPECT_TRUE(odd.IsPendingFire());
}

TEST_F(NpcDialogActionsTest, ADispenseIsGivenAgainAfterLoadingOnlyWhileItMayReFire)
{
    for (bool canReFire : {true, false}) {
        SCOPED_TRACE(canReFire);
        // Each round gets a monster of its own. With a shared one, the treasure set in the first
        // round would still be there when the second expects none.
        const uint32_t monster = Make("Monster", "Records/Creatures/Keeper.dbr");
        auto& action = LoadAction<Action_DispenseItemFromNpc>(
                "Action_DispenseItemFromNpc",
                {{"npc", std::string("Records/Creatures/Keeper.dbr")}, {"item[0]", std::string(kNpcDialogGem)},
                 {"canReFire", canReFire}});
        CreatureAppears("Records/Creatures/Keeper.dbr", monster);
        // Fired as restored from a save. With canReFire true the monster gets the gem again; with
        // false its treasure stays empty.
        action.Fire(0, true);
        EXPECT_EQ(ObjectManager::Get()->GetObject<Monster>(monster)->GetTreasureProxy(),
                  canReFire ? kNpcDialogGem : "");
    }
}

// Every character the name stands for (here: what a proxy placed) gets an
// item dropped at its feet with a seed of its own; an empty entry for the
// difficulty drops nothing and keeps waiting.
TEST_F(NpcDialogActionsTest, ADropFallsAtEachCharacterOfTheName)
{
    const uint32_t wolfA = Make("Monster", "Records/Creatures/Wolf.dbr");
    const uint32_t wolfB = Make("Monster", "Records/Creatures/Wolf.dbr");
    const uint32_t pack = Make("Proxy", "Records/Proxies/Pack.dbr");
    // The name in the actions is the proxy's, not the wolves'. The proxy lists two monsters, so
    // one fire must lead to two drops.
    ObjectManager::Get()->GetObject<Proxy>(pack)->SetPrimaryObjects({wolfA, wolfB});

    // Its only item is at index 2, while the action below has the same gem at index 0 and does
    // drop it. At the difficulty in force index 0 is read, so this one finds an empty entry.
    auto& empty = LoadAction<Action_DropItemFromNpc>(
            "Action_DropItemFromNpc",
            {{"npc", std::string("Records/Proxies/Pack.dbr")}, {"item[2]", std::string(kNpcDialogGem)}});
    auto& drop = LoadAction<Action_DropItemFromNpc>(
            "Action_DropItemFromNpc",
            {{"npc", std::string("Records/Proxies/Pack.dbr")}, {"item[0]", std::string(kNpcDialogGem)}});
    EntityAppears("Records/Proxies/Pack.dbr", pack);
    empty.Fire(0, false);
    drop.Fire(0, false);
    EXPECT_TRUE(empty.IsPendingFire());
    EXPECT_FALSE(drop.IsPendingFire());
    // Both items come from the second action: two wolves, one gem each. The action with the empty
    // entry adds none.
    ASSERT_EQ(calls.createdItems.size(), 2u);
    for (const auto& made : calls.createdItems) {
        EXPECT_EQ(made.characterId, 0u) << "dropped, not handed";
        EXPECT_EQ(made.item.baseName, kNpcDialogGem);
        // The seed must lie between 1 and 0x7fff, which is 32767, so 0 is ruled out. The test
        // checks the range and not that the two seeds differ.
        EXPECT_GE(made.item.seed, 1u);
        EXPECT_LE(made.item.seed, 0x7fffu);
    }
}

// Fired while the NPC's region is away, saved as pending, loaded into a
// fresh quest, the new dialog reaches the NPC when it streams in; once the
// hero has heard its primary dialog, a reload installs it without.
TEST_F(NpcDialogActionsTest, ADialogUpdateWaitsForItsNpcAcrossASaveAndRemembersWhatWasHeard)
{
    const QuestKeys keys = {{"npc", std::string(kNpcDialogElder)},
                            {"dialogFile", std::string("Records/Dialog/ElderQuest.dbr")}};
    auto& before = LoadAction<Action_UpdateNPCDialog>("Action_UpdateNPCDialog", keys);
    before.Fire(0, false);
    ASSERT_TRUE(before.IsPendingFire());
    const std::vector<uint8_t> saved = SaveState(before);

    // This action is not fired in the test. That it is pending comes from the loaded state alone,
    // and the announcement is enough to complete it.
    auto& after = LoadAction<Action_UpdateNPCDialog>("Action_UpdateNPCDialog", keys);
    LoadState(after, saved);
    EXPECT_TRUE(after.IsPendingFire());
    const uint32_t elder = MakeElder();
    CreatureAppears(kNpcDialogElder, elder);
    EXPECT_FALSE(after.IsPendingFire());
    NpcDialogRecordingNpc* npc = Elder(elder);
    ASSERT_FALSE(npc->replacements.empty());
    EXPECT_EQ(npc->replacements.back().pack, "Records/Dialog/ElderQuest.dbr");
    // The NPC must be given the loaded action and not the one that was fired before the save, as
    // both exist at this point with the same keys.
    EXPECT_EQ(npc->replacements.back().action, &after);
    EXPECT_FALSE(npc->replacements.back().heard);

    after.SetNoPrimaryDialog(true); // the NPC played the primary dialog
    const std::vector<uint8_t> heard = SaveState(after);
    auto& reloaded = LoadAction<Action_UpdateNPCDialog>("Action_UpdateNPCDialog", keys);
    LoadState(reloaded, heard);
    // The NPC is announced again for the newly loaded action. The restored fire then passes the
    // saved flag on, and it arrives as the heard argument.
    CreatureAppears(kNpcDialogElder, elder);
    reloaded.Fire(0, true);
    EXPECT_EQ(npc->replacements.back().action, &reloaded);
    EXPECT_TRUE(npc->replacements.back().heard);
}

TEST_F(NpcDialogActionsTest, TalkingNeverWaitsAndClearingDropsTheQuestDialog)
{
    auto& talk = LoadAction<Action_TalkNPC>("Action_TalkNPC", {{"npc", std::string(kNpcDialogElder)}});
    // With no NPC known the talk is simply lost: the action does not become pending, and the later
    // announcement causes no interaction.
    talk.Fire(0, false);
    EXPECT_FALSE(talk.IsPendingFire());
    const uint32_t elder = MakeElder();
    CreatureAppears(kNpcDialogElder, elder);
    EXPECT_TRUE(Elder(elder)->interactions.empty()) << "not retried when the NPC comes";
    // The target id is 0, yet the interaction is recorded with the local hero's id.
    talk.Fire(0, false);
    EXPECT_EQ(Elder(elder)->interactions, std::vector<uint32_t>{me});

    auto& quiet = LoadAction<Action_TalkNPC>("Action_TalkNPC",
                                             {{"npc", std::string(kNpcDialogElder)}, {"doDialogWindow", false}});
    CreatureAppears(kNpcDialogElder, elder);
    quiet.Fire(0, false);
    // The one interaction counted is the earlier one from talk. With doDialogWindow false the
    // action must not add another.
    EXPECT_EQ(Elder(elder)->interactions.size(), 1u) << "speaks out without the dialog window";

    // Clearing uses the same call as an update, with no pack, no action and heard false.
    auto& clear = LoadAction<Action_ClearNPCDialog>("Action_ClearNPCDialog", {{"npc", std::string(kNpcDialogElder)}});
    CreatureAppears(kNpcDialogElder, elder);
    clear.Fire(0, false);
    EXPECT_FALSE(clear.IsPendingFire());
    ASSERT_FALSE(Elder(elder)->replacements.empty());
    EXPECT_EQ(Elder(elder)->replacements.back().pack, "");
    EXPECT_EQ(Elder(elder)->replacements.back().action, nullptr);
    EXPECT_FALSE(Elder(elder)->replacements.back().heard);
}

TEST_F(NpcDialogActionsTest, AMarkerTypeReachesTheNpcAndAResetForgetsTheRemoval)
{
    // One NPC serves all three rounds, so each new action must replace both the marker type and
    // the action left by the round before.
    const uint32_t elder = MakeElder();
    for (int type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        auto& mark = LoadAction<Action_IlluminateNpc>("Action_IlluminateNpc",
                                                      {{"npc", std::string(kNpcDialogElder)}, {"type", type}});
        CreatureAppears(kNpcDialogElder, elder);
        mark.Fire(0, false);
        EXPECT_FALSE(mark.IsPendingFire());
        EXPECT_EQ(static_cast<int>(Elder(elder)->GetDialogType()), type);
        EXPECT_EQ(Elder(elder)->GetIlluminationAction(), &mark);
    }
    // This action is not fired. Type 5 lies outside the three types tried above, and its
    // description must contain "[empty]".
    auto& mark = LoadAction<Action_IlluminateNpc>("Action_IlluminateNpc",
                                                  {{"npc", std::string(kNpcDialogElder)}, {"type", 5}});
    EXPECT_NE(std::string(mark.GetDescription()).find("[empty]"), std::string::npos);
    mark.SetDeluminate(true); // the NPC took the marker down
    // A search with rfind from position 0 can match only at the very start of the text, so a
    // result of 0 means that the description begins with this word.
    EXPECT_EQ(std::string(mark.GetDescription()).rfind("Delluminate ", 0), 0u);
    auto& reloaded = LoadAction<Action_IlluminateNpc>("Action_IlluminateNpc",
                                                      {{"npc", std::string(kNpcDialogElder)}, {"type", 5}});
    LoadState(reloaded, SaveState(mark));
    EXPECT_TRUE(reloaded.GetDeluminate()) << "saved with the quest";
    // Reset must clear the flag, so a quest that starts over does not treat the marker as already
    // removed.
    mark.Reset();
    EXPECT_FALSE(mark.GetDeluminate());
}

TEST_F(NpcDialogActionsTest, ABoatMasterIsMadeOnceItsNpcIsKnown)
{
    auto& boat = LoadAction<Action_BoatDialog>("Action_BoatDialog", {{"npc", std::string(kNpcDialogElder)},
                                                                     {"onOff", true},
                                                                     {"x", 4},
                                                                     {"y", 5},
                                                                     {"z", 6},
                                                                     {"tag", std::string("tagFerry")}});
    // Fired once, before the NPC exists. The announcement alone must finish the job, with the
    // coordinates and tag loaded from the keys.
    boat.Fire(0, false);
    EXPECT_TRUE(boat.IsPendingFire());
    const uint32_t elder = MakeElder();
    CreatureAppears(kNpcDialogElder, elder);
    EXPECT_FALSE(boat.IsPendingFire());
    BoatMasterData data;
    // The data is filled in through the argument, and the return value tells whether the NPC is a
    // boat master. The check is fatal because the comparisons after it read that data.
    ASSERT_TRUE(Elder(elder)->GetBoatMaster(data));
    EXPECT_EQ(data.questionTag, "tagFerry");
    EXPECT_EQ(std::vector<int>({data.x, data.y, data.z}), std::vector<int>({4, 5, 6}));
}

} // namespace
} // namespace GAME
