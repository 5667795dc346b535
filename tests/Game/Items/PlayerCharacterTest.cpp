/*
 * Tests a Player inside a small world: what it starts with, when it saves, which cues it plays,
 * how it takes items, and what it keeps about kills, discovered points and quests. The fixture
 * writes the records first; a test then calls Rules to make the game engine and Hero to place the
 * hero, in that order. Time passes only through Frame, whose milliseconds drive the save
 * countdown, the cue intervals and the check of the hot slots. Saves are seen as calls recorded by
 * the fixture's interface object. The last test needs neither engine nor world and uses a bare
 * Player.
 */
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/ControllerRecords.h"
#include "Support/Game/ItemRecords.h"
#include "Support/Game/RecordingGameUI.h"
#include "Support/NullGraphics.h"
#include "Writers/DdsWriter.h"

namespace GAME {
namespace {

// Only the first word varies, so equal words give equal ids and different words give different
// ones.
UniqueId PlayerTestId(uint32_t word)
{
    return UniqueId(word, 0, 0, 1);
}

// A hero made from its record and placed in a world, made controlling when
// asked; the game engine saves through a recording interface.
class PlayerCharacterTest : public CharacterWorldTest
{
protected:
    static constexpr const char* kHero = "Records/Test/Hero.dbr";
    static constexpr const char* kBoulder = "Records/Test/Boulder.dbr";

    // The base class goes first because the record writer is used right after it. Two controller
    // records are needed: a controlling hero gets a ControllerPlayer, one driven from elsewhere
    // keeps the stub.
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record(kHero, {{"Class", std::string("Player")},
                               {"characterLife", 50.0f},
                               {"characterRunSpeed", 4.0f},
                               {"defaultGold", 75}});
        records.Record(kBoulder, {{"Class", BitmapItem::RecordClass()}});
        ControllerRecords controllers(records);
        controllers.Controller("Records/Controllers/Player/PlayerController.dbr", "ControllerPlayer");
        controllers.Controller("Records/Controllers/Player/CharacterControllerStub.dbr", "ControllerCharacter");
        ItemRecords(records).Sword();
    }
    // The engine holds a pointer to the ui member, so it is detached before the base class takes
    // the world down. A test that never called Rules has no engine, hence the null check.
    void TearDown() override
    {
        if (rules != nullptr)
            rules->SetUI(nullptr);
        // The picture is a static pointer that a test may have aimed at a local texture. That
        // texture went when the test body ended, so the pointer must not reach the next test.
        BitmapItem::DefaultPicture() = nullptr;
        CharacterWorldTest::TearDown();
    }

    // The balance record is written before the engine is made, so that the engine can start from
    // it. Without an argument the record has no fields. Automatic saving is switched on here
    // because the save tests count on it.
    void Rules(const std::vector<GameRecordWriter::Field>& balance = {})
    {
        records.Record(GameEngine::kRecordPath, balance);
        MakeGameEngine();
        rules->SetUI(&ui);
        rules->SetAutoSave(true);
    }
    // May return null: a fatal ASSERT cannot be used in a function that returns a value, so the
    // failure is only noted here and each caller asserts on the result.
    Player* Hero(bool controlling = true)
    {
        auto* hero = DynamicCast<Player>(PlaceCharacter(kHero, Vec3(10, 0, 10)));
        EXPECT_NE(hero, nullptr);
        if (hero != nullptr && controlling)
            hero->SetIsControllingCharacter(true);
        return hero;
    }
    // Counts since the last time ui.calls was cleared, so a test that makes several heroes clears
    // it for each one.
    int Saves() const
    {
        int count = 0;
        for (const std::string& call : ui.calls)
            count += call == "SaveGame" ? 1 : 0;
        return count;
    }
    // The item is not placed anywhere yet. The result can be null, which callers assert on before
    // using it.
    Item* MakeItem(const std::string& record)
    {
        ItemReplicaInfo info;
        info.baseName = record;
        return Item::CreateItem(info);
    }

    RecordingGameUI ui;
};

TEST_F(PlayerCharacterTest, ANewHeroStartsAsTheRecordAndTheDefaultsSay)
{
    Rules();
    Player* hero = Hero(false);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetPlayerName(), u"Gastrel");
    EXPECT_TRUE(hero->IsInMainQuest());
    EXPECT_TRUE(hero->GetSkillWindowShowHelp());
    EXPECT_EQ(hero->GetGreatestDifficultyCompleted(), GameDifficultyNormal);
    EXPECT_EQ(hero->GetCurrentMoney(), 75u);
    // A hero driven from elsewhere has the stub controller from the start.
    Object* controller = ObjectManager::Get()->GetObject(hero->GetControllerId());
    // Checked first so that the failed cast below means a controller of another class and not a
    // missing one.
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(DynamicCast<ControllerPlayer>(controller), nullptr);
    EXPECT_EQ(hero->GetRolloverDescription(), u"Gastrel");
    // The lists are those of the current difficulty, so each of the three must be selected to see
    // that it starts empty.
    for (int difficulty = 0; difficulty < 3; ++difficulty) {
        rules->SetGameDifficulty(static_cast<GameDifficulty>(difficulty));
        EXPECT_TRUE(hero->GetTeleportUIDs().empty());
        EXPECT_TRUE(hero->GetMarkerUIDs().empty());
    }
}

// The bar of a hero in the world is run by the hero's own frames: it starts
// with the potion slots, and a scroll kind the hero does not carry leaves
// at the periodic check.
TEST_F(PlayerCharacterTest, TheHeroStartsWithItsPotionSlotsAndItsFramesRunTheBar)
{
    Rules();
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PlayerHotSlotCtrl& bar = hero->GetPlayerHotSlotCtrl();
    const std::pair<unsigned, HotSlotOption::SLOT_TYPE> potionSlots[] = {
            {PlayerHotSlotCtrl::kHealthPotionSlot, HotSlotOption::SLOT_TYPE_HEALTH_POTION},
            {PlayerHotSlotCtrl::kManaPotionSlot, HotSlotOption::SLOT_TYPE_MANA_POTION}};
    for (const auto& [slot, type] : potionSlots) {
        ASSERT_NE(bar.GetHotSlotOption(slot), nullptr) << slot;
        EXPECT_EQ(bar.GetHotSlotOption(slot)->GetType(), type);
    }
    EXPECT_TRUE(bar.IsInDefaultState());

    // No record of this name is written, so the hero cannot be carrying such a scroll.
    HotSlotOptionScroll scroll("Records/Test/NoSuchScroll.dbr");
    scroll.SetPlayer(hero);
    bar.SetHotSlot(0, &scroll);
    // Two frames are 32 ms, too early for the check. The twenty below bring the total to 352 ms,
    // by which time it must have run.
    Frame(16);
    Frame(16);
    ASSERT_NE(bar.GetHotSlotOption(0), nullptr) << "not gone before the check";
    for (int frame = 0; frame < 20; ++frame)
        Frame(16);
    EXPECT_EQ(bar.GetHotSlotOption(0), nullptr);
    // The same check must leave the potion slots alone, or the bar would not be back in its
    // default state.
    EXPECT_NE(bar.GetHotSlotOption(PlayerHotSlotCtrl::kHealthPotionSlot), nullptr);
    EXPECT_TRUE(bar.IsInDefaultState());
}

TEST_F(PlayerCharacterTest, DiscoveredPointsAreKeptOncePerDifficultyAndAskForASave)
{
    Rules();
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hero->AddTeleportUID(PlayerTestId(1));
    EXPECT_TRUE(hero->IsSaveWanted());
    // Saving clears the wanted flag, so the next look at it shows only what the call in between
    // has done.
    hero->AutoSave();
    hero->AddTeleportUID(PlayerTestId(1));
    EXPECT_FALSE(hero->IsSaveWanted()) << "a known id asks for nothing";
    EXPECT_EQ(hero->GetTeleportUIDs().size(), 1u);
    // The same id is unknown again here and can be added: a size of 1 is the list of this
    // difficulty, not a second entry in the other.
    rules->SetGameDifficulty(GameDifficultyEpic);
    EXPECT_FALSE(hero->IsTeleportUIDKnown(PlayerTestId(1)));
    hero->AddTeleportUID(PlayerTestId(1));
    EXPECT_EQ(hero->GetTeleportUIDs().size(), 1u);

    // A known respawn point that is not the current one becomes current.
    hero->AddRespawnUID(PlayerTestId(2));
    hero->AddRespawnUID(PlayerTestId(3));
    hero->AutoSave();
    // Unlike a known teleport id, this known id does ask for a save, because it changes which
    // respawn point is current.
    hero->AddRespawnUID(PlayerTestId(2));
    EXPECT_TRUE(hero->IsCurrentRespawnPoint(PlayerTestId(2)));
    EXPECT_TRUE(hero->IsSaveWanted());
}

// Save wanted is answered at the next frame; without changes a save comes
// every 60 seconds; the editor, a disabled save and a hero that is not the
// controlling one never save, yet the countdown starts again.
TEST_F(PlayerCharacterTest, TheHeroSavesAtMostOnceAFrameAndAtLeastEveryMinute)
{
    struct Case
    {
        const char* name;
        bool controlling;
        bool saveEnabled;
        // Also used for the save after a minute: the total is then twice this, which stays 0 for a
        // hero that may not save.
        int savesAfterChange;
    };
    const Case cases[] = {{"controlling", true, true, 1},
                          {"saving disabled", true, false, 0},
                          {"driven from elsewhere", false, true, 0}};
    Rules();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player* hero = Hero(c.controlling);
        ASSERT_NE(hero, nullptr);
        // Set for each case because all cases share one engine, and the second one switches saving
        // off.
        rules->SetSaveEnabled(c.saveEnabled);
        ui.calls.clear();
        hero->SetSaveWanted();
        // Asking twice before a frame must still give one save.
        hero->SetSaveWanted();
        Frame(16);
        EXPECT_EQ(Saves(), c.savesAfterChange);
        // The flag is cleared and the countdown restarted even where no save was made; otherwise
        // the request would stay open and be tried again at each frame.
        EXPECT_FALSE(hero->IsSaveWanted());
        EXPECT_EQ(hero->GetAutoSaveCountdown(), Player::kAutoSaveIntervalMs);
        // 59 frames of 1000 ms leave the countdown 1000 ms short of its end; the frame of 1001 ms
        // below takes it to 60001 ms.
        for (int i = 0; i < 59; ++i)
            Frame(1000);
        EXPECT_EQ(Saves(), c.savesAfterChange) << "not before the minute";
        Frame(1001);
        EXPECT_EQ(Saves(), 2 * c.savesAfterChange);
        // Taken out of the world and destroyed before the next case, since a hero left behind
        // would get the same frames and its saves would land in the same count.
        world.RemoveEntity(hero);
        ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
    }
}

TEST_F(PlayerCharacterTest, CuesKeepTheirIntervalsOnTheControllingHeroOnly)
{
    Rules();
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hero->PlayNotEnoughManaVox(7);
    EXPECT_EQ(hero->GetSkillVoxCount(), 1);
    struct Step
    {
        int waitMs;
        uint32_t skill;
        int count;
    };
    // After the first cue for skill 7.
    const Step steps[] = {{1000, 7, 1},  // the same skill within 8000 ms
                          {1000, 9, 1},  // another skill within the 3000 ms gap
                          {1500, 9, 2},  // another skill after the gap
                          {3100, 7, 3},  // past the gap, a skill other than the last
                          {3100, 7, 3},  // the same skill again within 8000 ms
                          {5000, 7, 4}}; // 8000 ms after its cue
    for (const Step& step : steps) {
        Frame(step.waitMs);
        hero->PlayNotEnoughManaVox(step.skill);
        EXPECT_EQ(hero->GetSkillVoxCount(), step.count) << step.waitMs << " " << step.skill;
    }

    // The locked door: once per 8000 ms of frames.
    hero->PlayLockedDoorVox();
    hero->PlayLockedDoorVox();
    EXPECT_EQ(hero->GetLockedVoxCount(), 1);
    Frame(7000);
    hero->PlayLockedDoorVox();
    EXPECT_EQ(hero->GetLockedVoxCount(), 1);
    // 7000 + 1001 is 8001 ms since the cue that played; the refused request at 7000 ms has not
    // restarted the interval.
    Frame(1001);
    hero->PlayLockedDoorVox();
    EXPECT_EQ(hero->GetLockedVoxCount(), 2);

    // A fresh hero has no interval running, so counts of 0 can only come from its not being the
    // controlling one.
    Player* other = Hero(false);
    ASSERT_NE(other, nullptr);
    other->PlayLockedDoorVox();
    other->PlaySkillCooldownVox(3);
    EXPECT_EQ(other->GetLockedVoxCount(), 0);
    EXPECT_EQ(other->GetSkillVoxCount(), 0);
}

// A delivered weapon goes into the free right hand; what cannot be placed
// falls beside the hero and the tutorial tells why.
TEST_F(PlayerCharacterTest, DeliveredItemsAreEquippedOrPackedAndWhatDoesNotFitFalls)
{
    NullGraphics graphics;
    // Declared after the graphics it uses, so it is destroyed before them.
    GraphicsTexture huge(nullptr, "Textures/Boulder.dds", &graphics.GetEngine());
    const std::vector<uint8_t> bytes = WriteSolidDds(1024, 1024, 1, 2, 3, 255, false);
    ASSERT_EQ(huge.Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
    // Gives the boulder a picture of 1024 by 1024, too large for the hero's bags. It is set before
    // the boulder is made.
    BitmapItem::DefaultPicture() = &huge;
    Rules();
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    // Requirements are the equipment's own test; here any hero may wield.
    controller->SetIgnoreEquipmentRequirements(true);

    Item* sword = MakeItem(ItemRecords::kSword);
    ASSERT_NE(sword, nullptr);
    hero->GiveItemToCharacter(sword);
    EXPECT_EQ(controller->GetEquipmentCtrl().GetItem(EquipmentCtrlLocation_HandRight), sword->GetObjectId());
    EXPECT_TRUE(hero->IsSaveWanted());
    // Clears the wanted flag that the delivery of the sword has just raised.
    hero->AutoSave();

    Item* boulder = MakeItem(kBoulder);
    ASSERT_NE(boulder, nullptr);
    EXPECT_FALSE(hero->IsInventorySpaceAvailable(boulder));
    hero->GiveItemToCharacter(boulder);
    // The refused item must not end up in the first sack, and the unlocked tutorial page shows
    // that the hero took the path for items that do not fit.
    EXPECT_FALSE(controller->GetInventoryCtrl().GetSack(0)->ContainsItem(boulder->GetObjectId()));
    EXPECT_TRUE(rules->IsTutorialPageUnlocked(33));
}

// The sword the hero wears has left its bags: when the hero goes (the end of
// a game, the program's end), the sword goes with it.
TEST_F(PlayerCharacterTest, AHeroThatGoesTakesTheGearItWears)
{
    Rules();
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    controller->SetIgnoreEquipmentRequirements(true);
    Item* sword = MakeItem(ItemRecords::kSword);
    ASSERT_NE(sword, nullptr);
    // The id is kept because the sword's pointer may no longer be used once the sword has gone;
    // the final check looks it up by this id.
    const uint32_t swordId = sword->GetObjectId();
    hero->GiveItemToCharacter(sword);
    Frame(16);
    // A precondition: if the sword were not worn by now, the test would say nothing about worn
    // gear.
    ASSERT_TRUE(hero->GetCombatManager().GetEquipManager().HasItem(swordId));

    world.RemoveEntity(hero);
    ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
    // Destruction may be put off, so the pending objects are worked through without a limit before
    // the lookup.
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    EXPECT_EQ(ObjectManager::Get()->GetObject(swordId), nullptr);
}

TEST_F(PlayerCharacterTest, SpeedCapsApplyOnlyWithBothBoundsOfTheDifficulty)
{
    // Normal: 50 % to 150 % of the base; epic: no floor; legendary: no cap.
    Rules({{"playerRunSpeedCapMin", std::vector<float>{50, 0, 50}},
           {"playerRunSpeedCapMax", std::vector<float>{150, 150, 0}}});
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const float base = hero->GetCharacterBio().GetBaseCharAttribute(static_cast<CharAttributeType>(11));
    // With a base of 0 each expected value would be 0 as well, and the cases could not tell a cap
    // from none.
    ASSERT_GT(base, 0.0f);
    struct Case
    {
        GameDifficulty difficulty;
        float asked;
        float expected;
    };
    // Each difficulty reads its own place in the two lists. Normal turns 100 times the base into
    // 1.5 times and 0 into half. Epic has an upper bound of 150 but a lower one of 0, and
    // legendary the reverse; in both, the asked speed comes back unchanged.
    const Case cases[] = {{GameDifficultyNormal, 100.0f * base, 1.5f * base},
                          {GameDifficultyNormal, 0.0f, 0.5f * base},
                          {GameDifficultyNormal, base, base},
                          {GameDifficultyEpic, 100.0f * base, 100.0f * base},
                          {GameDifficultyLegendary, 100.0f * base, 100.0f * base}};
    for (const Case& c : cases) {
        rules->SetGameDifficulty(c.difficulty);
        EXPECT_FLOAT_EQ(hero->CapRunSpeed(c.asked), c.expected) << c.difficulty << " " << c.asked;
    }
}

// Of the characters the hero kills, the one with the most life and mana
// times level is kept; kills by others and lesser kills change nothing.
TEST_F(PlayerCharacterTest, TheGreatestMonsterKilledIsTheOneWithMostLifeAndManaPerLevel)
{
    records.Record("Records/Test/Ogre.dbr", {{"Class", std::string("Character")}, {"characterLife", 400.0f}});
    records.Record("Records/Test/Rat.dbr", {{"Class", std::string("Character")}, {"characterLife", 20.0f}});
    Rules();
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    Character* ogre = PlaceCharacter("Records/Test/Ogre.dbr", Vec3(12, 0, 10));
    Character* rat = PlaceCharacter("Records/Test/Rat.dbr", Vec3(14, 0, 10));
    ASSERT_TRUE(ogre != nullptr && rat != nullptr);
    // The last step relies on the rat being worth less than the ogre, so this is made sure first.
    ASSERT_GT(ogre->GetLifeLimit(), rat->GetLifeLimit());
    // Only announces a death: the victim is not harmed, which is why the same ogre can be reported
    // twice with different killers.
    const auto died = [&](Character* victim, uint32_t killer) {
        GameEvent_CreatureDeath event;
        event.objectId = victim->GetObjectId();
        event.attackerId = killer;
        EventManager::Get()->Send(&event, kCreatureDeathEventId);
    };
    died(ogre, rat->GetObjectId());
    EXPECT_EQ(hero->GetPlayStats().GetGreatestMonsterKilledLevel(), 0u) << "another's kill";
    died(ogre, hero->GetObjectId());
    // The hero keeps the whole part of life plus mana, so the expected value is cut the same way.
    const float ogreWorth = std::trunc(ogre->GetLifeLimit() + ogre->GetManaLimit());
    EXPECT_FLOAT_EQ(hero->GetPlayStats().GetGreatestMonsterKilledLifeAndMana(), ogreWorth);
    EXPECT_EQ(hero->GetPlayStats().GetGreatestMonsterKilledLevel(), ogre->GetCharLevel());
    // Reported last, so a hero that simply kept its latest kill would fail here.
    died(rat, hero->GetObjectId());
    EXPECT_FLOAT_EQ(hero->GetPlayStats().GetGreatestMonsterKilledLifeAndMana(), ogreWorth) << "a lesser kill";
}

TEST_F(PlayerCharacterTest, QuestGrantedRecordsAreOnePerName)
{
    Player hero;
    hero.AddBoatMaster({"Ferryman", "tagFirst", 1, 2, 3});
    // Differs from the first entry in every field but the name, so the tag read back tells which
    // of the two was kept.
    hero.AddBoatMaster({"Ferryman", "tagSecond", 4, 5, 6});
    BoatMasterData boat;
    ASSERT_TRUE(hero.GetBoatMaster("Ferryman", boat));
    EXPECT_EQ(boat.questionTag, "tagFirst") << "an existing boat master is kept";

    hero.AddNpcDialog({"Elder", 4});
    hero.AddNpcDialog({"Elder", 9});
    NpcDialogData dialog;
    ASSERT_TRUE(hero.GetNpcDialog("Elder", dialog));
    EXPECT_EQ(dialog.actionId, 9) << "a dialog is replaced";
    hero.RemoveNpcDialog("Elder");
    EXPECT_FALSE(hero.IsNpcDialog("Elder"));
    // Filled beforehand to show that a failed lookup returns false and leaves the caller's data as
    // it was.
    NpcDialogData untouched{"Keep", 1};
    EXPECT_FALSE(hero.GetNpcDialog("Elder", untouched));
    EXPECT_EQ(untouched.name, "Keep");
}

} // namespace
} // namespace GAME
