/*
 * Checks that a player hero survives being written to bytes and read back. StreamProperties works
 * in both directions, writing or reading according to the stream it is given. The fixture
 * registers records, makes the game engine from them and then makes heroes. The tests compare a
 * hero's bytes with those CharacterBodyBytes builds from a hand-filled CharacterBody, read such
 * hand-made bytes into a fresh hero, or send one hero's bytes through a second hero. The last two
 * tests cover quest tokens, which take effect on an update, and a save stopped partway. Heroes
 * within one test share the game engine, so a difficulty set for one still holds for the next.
 */
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Files/IOAtomicRead.h"
#include "Engine/Files/IOAtomicWrite.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory/InventorySack.h"
#include "Game/Items/Inventory/PlayerInventoryCtrl.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/BitmapItem.h"
#include "Support/Game/CharacterBodyWriter.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/ControllerRecords.h"
#include "Support/Game/CursorDoubles.h"
#include "Support/Game/ItemRecords.h"
#include "Support/NullGraphics.h"
#include "Writers/DdsWriter.h"

namespace GAME {
namespace {

// Taking the body goes through the same call as a real save, so a test that uses it can also see
// whether writing disturbs the hero.
std::vector<uint8_t> BodyOf(Player& hero)
{
    IOStreamWrite writer(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    hero.StreamProperties(&writer);
    // The returned vector is a copy made while the writer still exists, so it stays valid after
    // the writer and its buffer go.
    return std::vector<uint8_t>(writer.GetFileBuffer(), writer.GetFileBuffer() + writer.GetFileLength());
}

// The result is StreamProperties' own verdict on the body. What the hero already held is not
// cleared here, so a test that wants only the body's content passes a fresh hero.
bool ReadBody(Player& hero, const std::vector<uint8_t>& bytes)
{
    // The reader works on the caller's bytes in memory, which outlive it because both last until
    // the call ends.
    IOStreamRead reader(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                        static_cast<int>(bytes.size()));
    return hero.StreamProperties(&reader);
}

// Where two byte strings part, for a message that points at it.
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Ends at the first index where the bytes differ, or at the shorter length when one string is
    // the start of the other: sizes 100 and 120 with equal beginnings give 100.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    // The keys just before it, printable.
    std::string near;
    // Shows up to 60 bytes before the difference and 20 from it on, so 100 gives bytes 40 to 119.
    // The test on 60 keeps the unsigned subtraction from wrapping near the start: 10 gives bytes 0
    // to 29. The bytes come from the first string alone, and unprintable ones turn into dots.
    for (size_t i = at > 60 ? at - 60 : 0; i < at + 20 && i < a.size(); ++i)
        near += a[i] >= 32 && a[i] < 127 ? static_cast<char>(a[i]) : '.';
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(at) + " after \"" + near + "\"";
}

// Spreads one small number over four words, so Id(10) is made of 10, 11, 12 and 13. Different
// numbers give different ids, and a word lost or swapped in the stream shows up.
UniqueId Id(uint32_t word)
{
    return UniqueId(word, word + 1, word + 2, word + 3);
}

// Records the names of announced tokens in the order they arrive. It hears only what is announced
// during its own lifetime, so where a test creates it decides what counts.
class GotTokenLog : public EventHandlerInterface
{
public:
    GotTokenLog() { EventManager::Get()->Register(kGotTokenEventId, this); }
    // The event manager was given a bare pointer to this log, so the log has to be withdrawn
    // before it goes out of scope.
    ~GotTokenLog() override { EventManager::Get()->UnRegister(kGotTokenEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        // The cast holds because the log is registered for the got-token event alone. Registering
        // it for another event would make this line read the wrong type.
        names.push_back(static_cast<const GameEvent_GotToken*>(event)->tokenName);
    }
    const char* GetHandlerTypeName() const override { return "GotTokenLog"; }
    std::vector<std::string> names;
};

// Heroes made from a record, made controlling (so they carry bags and
// equipment), with items made from records; a potion stack holds three.
class CharacterBodyTest : public CharacterWorldTest
{
protected:
    static constexpr const char* kHero = "Records/Test/Hero.dbr";
    static constexpr const char* kPotion = "Records/Test/Potion.dbr";
    static constexpr const char* kPebble = "Records/Test/Pebble.dbr";
    // The one skill in the hero's tree. The hot slot tests need a skill that a second hero made
    // from the same record also has.
    static constexpr const char* kLeap = "Records/Test/Skills/Leap.dbr";
    static constexpr const char* kTree = "Records/Test/Skills/Tree.dbr";
    static constexpr const char* kBow = "Records/Test/Bow.dbr";
    static constexpr const char* kScroll = "Records/Test/Scroll.dbr";
    static constexpr const char* kLightSword = "Records/Test/LightSword.dbr";

    void SetUp() override
    {
        // The base comes first because the records and the rules used below belong to it.
        CharacterWorldTest::SetUp();
        // The stack limit has to be in the engine's record before MakeGameEngine runs below. Pack
        // relies on it being exactly three.
        records.Record(GameEngine::kRecordPath, {{"potionStackLimit", int32_t{3}}});
        records.Record(kHero, {{"Class", std::string("Player")},
                               {"characterLife", 50.0f},
                               {"skillTree1", std::string(kTree)}});
        records.Record(kLeap, {{"Class", std::string("Skill_Passive")}, {"skillMaxLevel", 10}});
        // Gives the skill a starting level of 2, within its limit of 10, so a new hero already has
        // a skill to be written.
        records.Record(kTree, {{"skillName1", std::string(kLeap)}, {"skillLevel1", std::vector<int32_t>{2}}});
        records.Record(kPotion, {{"Class", BitmapPotion::RecordClass()}});
        records.Record(kPebble, {{"Class", BitmapItem::RecordClass()}});
        ControllerRecords controllers(records);
        controllers.Controller("Records/Controllers/Player/PlayerController.dbr", "ControllerPlayer");
        controllers.Controller("Records/Controllers/Player/CharacterControllerStub.dbr", "ControllerCharacter");
        ItemRecords items(records);
        // This sword keeps its level requirement, unlike the two made below with a requirement of
        // 0. A level 1 hero can therefore wear those two but not this one.
        items.Sword();
        items.Ring();
        items.Sword({{"Class", std::string("WeaponHunting_Bow")}, {"levelRequirement", int32_t{0}}}, kBow);
        items.Sword({{"levelRequirement", int32_t{0}}}, kLightSword);
        MakeGameEngine();
        picture = std::make_unique<GraphicsTexture>(nullptr, "Textures/Item.dds", &graphics.GetEngine());
        const std::vector<uint8_t> bytes = WriteSolidDds(32, 32, 1, 2, 3, 255, false);
        ASSERT_EQ(picture->Initialize(bytes.data(), static_cast<int>(bytes.size())), Resource::InitResultSuccess);
        // DefaultPicture hands out a reference to a shared pointer variable, and this sets it to a
        // texture the fixture owns. Items made later can use it without a picture of their own.
        BitmapItem::DefaultPicture() = picture.get();
    }
    void TearDown() override
    {
        // The shared pointer is cleared while the texture still exists, as the fixture destroys
        // its members only after TearDown. Otherwise the next test would start with a pointer to a
        // destroyed texture.
        BitmapItem::DefaultPicture() = nullptr;
        CharacterWorldTest::TearDown();
    }

    // Each call makes another hero from the same record, so a saved one and a reading one can
    // stand side by side. On failure it records the error and returns null, so a test has to check
    // the result before going on.
    Player* Hero()
    {
        Mount();
        auto* hero = ObjectManager::Get()->CreateObjectFromFile<Player>(kHero);
        EXPECT_NE(hero, nullptr);
        if (hero != nullptr)
            hero->SetIsControllingCharacter(true);
        return hero;
    }
    // Found through the object manager by id, since the hero holds only the id of its controller.
    // The controller's bags and equipment are what the tests reach through it.
    static ControllerPlayer* Controller(Player* hero)
    {
        return ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    }
    // Needs a hero whose controller exists, which is why Hero() makes the hero controlling before
    // handing it out.
    static PlayerInventoryCtrl& Bags(Player* hero) { return Controller(hero)->GetInventoryCtrl(); }
    // Hands back the object id, or 0 for no item. The seed is saved with the item, so a distinct
    // seed lets a test recognise the item after reading, when its object id is a new one.
    uint32_t MakeItem(const std::string& record, uint32_t seed = 0)
    {
        ItemReplicaInfo info;
        info.baseName = record;
        info.seed = seed;
        Item* item = Item::CreateItem(info);
        EXPECT_NE(item, nullptr) << record;
        return item != nullptr ? item->GetObjectId() : 0;
    }
    // Three potions in one stack at the sack's first cell, a pebble beside.
    void Pack(Player* hero)
    {
        // The assertions below return only from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        PlayerInventoryCtrl& bags = Bags(hero);
        // Three potions fill one stack to its limit of 3. A fourth would not fit in it and would
        // change the sack the tests expect.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(bags.AddItem(MakeItem(kPotion), false));
        ASSERT_TRUE(bags.AddItem(MakeItem(kPebble, 7), false));
    }

    // Declared before the picture on purpose: members are destroyed in reverse order, so the
    // texture goes before the graphics engine it was made with.
    NullGraphics graphics;
    std::unique_ptr<GraphicsTexture> picture;
};

// The hero's own writing, held against the body the writer puts down from
// the same values in the file's key order.
TEST_F(CharacterBodyTest, TheHeroWritesEveryBlockInTheFilesKeyOrder)
{
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hero->SetPlayerName(u"Ava");
    hero->AddTeleportUID(Id(10));
    hero->AddMarkerUID(Id(20));
    // Ids are filed under the difficulty in force when they are added. Id(30) and Id(40) therefore
    // land at index 2, while Id(10) and Id(20), added before the switch, land at index 0.
    rules->SetGameDifficulty(GameDifficultyLegendary);
    hero->AddTeleportUID(Id(30));
    hero->AddRespawnUID(Id(40));
    rules->SetGameDifficulty(GameDifficultyNormal);
    hero->AddMoney(250);
    hero->SetCompassState(2);
    hero->SetSkillWindowShowHelp(false);
    hero->EnableAlternateConfig();
    hero->SetPlayerTexture("Creatures/PC/Skin02.tex");
    hero->SetItemsFoundOverLifetime(3, 11);
    hero->SetGreatestDifficultyCompleted(GameDifficultyEpic);
    hero->SetHasBeenInGame(true);
    rules->UnlockTutorialPage(6, false);
    rules->UnlockTutorialPage(2, false);
    hero->GetLevelControl().SetExperience(900);
    hero->GetPlayStats().IncrementDeaths();
    // Counts one kill and 40 experience in the statistics only. The 900 set on the level control
    // stays 900, as the expected body says.
    hero->GetPlayStats().IncrementKills(40, 2);
    ASSERT_NO_FATAL_FAILURE(Pack(hero));
    HotSlotOptionScroll scroll(kScroll);
    scroll.SetInfo("Ui/ScrollUp.tex", "Ui/ScrollDown.tex", u"Scroll of Ash");
    scroll.SetPlayer(hero);
    hero->GetPlayerHotSlotCtrl().SetHotSlot(6, &scroll);
    HotSlotOptionPotion mana(HotSlotOption::SLOT_TYPE_MANA_POTION);
    mana.SetPlayer(hero);
    hero->GetPlayerHotSlotCtrl().SetHotSlot(15, &mana);

    CharacterBody body;
    body.name = u"Ava";
    body.tutorialPages = {6, 2};
    body.teleports[0] = {Id(10)};
    body.teleports[2] = {Id(30)};
    body.markers[0] = {Id(20)};
    body.respawns[2] = {Id(40)};
    // Adding a respawn id also makes it the current respawn point of that difficulty, so Id(40) is
    // expected twice: in the list above and here.
    body.respawnPoints[2] = Id(40);
    // Taken from the hero, not written as 250, so the test does not depend on what a new hero
    // starts with. The skills, level, attributes and hits below are taken from the hero for the
    // same reason.
    body.money = hero->GetCurrentMoney();
    body.compassState = 2;
    body.skillWindowShowHelp = false;
    body.alternateConfigEnabled = true;
    body.playerTexture = "Creatures/PC/Skin02.tex";
    body.itemsFoundUnique = 3;
    body.itemsFoundRandomized = 11;
    // Stored as a number: normal is 0, epic is 1 and legendary is 2.
    body.greatestDifficultyCompleted = 1;
    body.hasBeenInGame = true;
    std::vector<SkillManager::SkillReplica> skills;
    hero->GetSkillManager().GetSkillReplica(skills);
    for (const SkillManager::SkillReplica& skill : skills)
        body.skills.push_back({skill.skillName, skill.state.level, skill.state.enabled});
    body.masteriesAllowed = hero->GetSkillManager().GetSkillMasteriesAllowed();
    body.charLevel = hero->GetLevelControl().GetLevel();
    body.experiencePoints = 900;
    // The order is that of the body's attribute array, so index 0 is strength and index 4 is mana.
    // Base values are compared, not values with bonuses.
    const CharAttributeType saved[] = {CharAttributeType_Strength, CharAttributeType_Dexterity,
                                       CharAttributeType_Intelligence, CharAttributeType_Life, CharAttributeType_Mana};
    for (int i = 0; i < 5; ++i)
        body.attributes[i] = hero->GetCharacterBio().GetStore().GetBaseValue(saved[i]);
    body.deaths = 1;
    body.kills = 1;
    body.experienceFromKills = 40;
    // A kill counts the victim's hits as the statistics decide.
    body.hitsInflicted = hero->GetPlayStats().GetHitsInflicted();
    CharacterBody::Sack sack;
    const auto& held = Bags(hero).GetSack(0)->GetInventory();
    // Four items were packed but two are held: the stack counts as one entry, listed under its
    // first potion, and the pebble is the other.
    ASSERT_EQ(held.size(), 2u);
    // Ascending object ids: the first potion made, then the pebble.
    sack.entries.push_back({{kPotion, "", "", "", ""}, 0, 0});
    // A potion stacked under the visible one is still written as an entry of its own, with -1, -1
    // in place of a cell. Three potions and a pebble thus make four entries for the two that are
    // held.
    sack.entries.push_back({{kPotion, "", "", "", ""}, -1, -1});
    sack.entries.push_back({{kPotion, "", "", "", ""}, -1, -1});
    // The sack keeps positions in pixels while the body stores cells, so the pebble's position is
    // converted first. The second held entry is the pebble, because it was made after the potions.
    const Vec2 pebbleCell =
            Bags(hero).GetSack(0)->PixelsToGrid(Vec2(std::next(held.begin())->second.x, std::next(held.begin())->second.y));
    sack.entries.push_back({{kPebble, "", "", "", "", 7}, static_cast<int>(pebbleCell.x), static_cast<int>(pebbleCell.y)});
    body.sacks.push_back(sack);
    // The stored slot types used in these tests are 0 for a skill, 2 for a health potion, 3 for a
    // mana potion and 4 for a scroll. The scroll carries its own name, pictures and text, all of
    // which have to be written.
    body.hotSlots[6].type = 4;
    body.hotSlots[6].scrollName = kScroll;
    body.hotSlots[6].bitmapUpName = "Ui/ScrollUp.tex";
    body.hotSlots[6].bitmapDownName = "Ui/ScrollDown.tex";
    body.hotSlots[6].defaultText = u"Scroll of Ash";
    body.hotSlots[15].type = 3;
    // A new hero's bar holds the two potion slots.
    body.hotSlots[PlayerHotSlotCtrl::kHealthPotionSlot].type = 2;
    body.hotSlots[PlayerHotSlotCtrl::kManaPotionSlot].type = 3;

    const std::vector<uint8_t> written = BodyOf(*hero);
    const std::vector<uint8_t> expected = CharacterBodyBytes(body);
    // Compared as a truth value so that a failure prints the short message about the first
    // difference, not two whole byte vectors.
    EXPECT_TRUE(written == expected) << FirstDifference(written, expected);
}

// Bodies the program does not write itself: older versions, the legacy
// potion slot, damaged counts. Each is read into a fresh controlling hero.
TEST_F(CharacterBodyTest, OlderAndDamagedBodiesReadWhatIsThereAndNoMore)
{
    // This hero is made only to learn the name of a skill. A body stores skills by name, and a
    // slot naming an unknown skill would not test what the cases below mean to.
    Player* probe = Hero();
    ASSERT_NE(probe, nullptr);
    std::vector<SkillManager::SkillReplica> skills;
    probe->GetSkillManager().GetSkillReplica(skills);
    // A skill every hero of the record has, to find on a hot slot.
    ASSERT_FALSE(skills.empty());
    const std::string knownSkill = skills.front().skillName;

    struct Case
    {
        const char* name;
        // Starts from a default body and changes only what the case is about. These are plain
        // function pointers, so the lambdas cannot capture: the skill name comes in as an
        // argument, and the engine is reached through its global.
        void (*shape)(CharacterBody&, const std::string& skill);
        void (*check)(CharacterBodyTest&, Player&);
    };
    const Case cases[] = {
            {"a respawn version of 0 beside a marker version of 1 reads no respawn ids",
             [](CharacterBody& body, const std::string&) {
                 body.markers[1] = {Id(5)};
                 body.respawns[0] = {Id(6)};
                 // The marker in difficulty 1 must arrive although the respawn ids are left out,
                 // which shows that each list follows its own version. The check moves to epic to
                 // see that marker, then back to normal, where Id(6) would have been.
                 body.respawnVersion = 0;
             },
             [](CharacterBodyTest&, Player& hero) {
                 gGameEngine->SetGameDifficulty(GameDifficultyEpic);
                 EXPECT_TRUE(hero.IsMarkerUIDKnown(Id(5)));
                 gGameEngine->SetGameDifficulty(GameDifficultyNormal);
                 EXPECT_FALSE(hero.IsRespawnUIDKnown(Id(6)));
             }},
            {"the repeated respawn-point key fills difficulties 0, 1 and 2 in order",
             [](CharacterBody& body, const std::string&) {
                 // Three different ids under one repeated key: only the order of reading tells
                 // them apart, so difficulty 0 has to get Id(1), 1 Id(2) and 2 Id(3).
                 body.respawnPoints[0] = Id(1);
                 body.respawnPoints[1] = Id(2);
                 body.respawnPoints[2] = Id(3);
             },
             [](CharacterBodyTest&, Player& hero) {
                 for (int difficulty = 0; difficulty < 3; ++difficulty) {
                     gGameEngine->SetGameDifficulty(static_cast<GameDifficulty>(difficulty));
                     EXPECT_TRUE(hero.IsCurrentRespawnPoint(Id(1 + difficulty))) << difficulty;
                 }
                 // Put back because the cases share one engine. A later case looks up teleport ids
                 // of difficulty 0 and would look in the wrong list.
                 gGameEngine->SetGameDifficulty(GameDifficultyNormal);
             }},
            {"version 4 has no main-quest flag and keeps the hero's",
             [](CharacterBody& body, const std::string&) {
                 body.version = 4;
                 // Differs from what a new hero has, so a reader that took a flag from this
                 // version would turn the hero's true into false.
                 body.inMainQuest = false;
                 body.money = 77;
             },
             [](CharacterBodyTest&, Player& hero) {
                 EXPECT_TRUE(hero.IsInMainQuest());
                 EXPECT_EQ(hero.GetCurrentMoney(), 77u);
                 EXPECT_EQ(hero.GetPlayerIOStreamVersion(), 4u);
             }},
            {"up to 41 tutorial pages are unlocked",
             [](CharacterBody& body, const std::string&) { body.tutorialPages = {9, 3}; },
             [](CharacterBodyTest&, Player&) {
                 EXPECT_EQ(gGameEngine->GetTutorialUnlockList(), (std::vector<int>{9, 3}));
             }},
            {"more than 41 tutorial pages are read past and ignored",
             [](CharacterBody& body, const std::string&) {
                 // One above the limit of 41. The case before left pages 9 and 3 unlocked in the
                 // same engine, so the empty list expected here also shows that nothing of it
                 // carries over.
                 body.tutorialPageCount = 42;
                 body.tutorialPages = {9, 3};
                 body.money = 55;
             },
             [](CharacterBodyTest&, Player& hero) {
                 EXPECT_TRUE(gGameEngine->GetTutorialUnlockList().empty());
                 EXPECT_EQ(hero.GetCurrentMoney(), 55u);
             }},
            {"a huge teleport count reads the ids there and goes on",
             [](CharacterBody& body, const std::string&) {
                 body.teleports[0] = {Id(1), Id(2)};
                 // The count claims a billion ids where two are present. The reader has to stop
                 // where the ids end, and the money of 12 shows that the rest of the body still
                 // reads.
                 body.teleportSizeOverride = 1000000000;
                 body.money = 12;
             },
             [](CharacterBodyTest&, Player& hero) {
                 EXPECT_EQ(hero.GetTeleportUIDs(), (std::vector<UniqueId>{Id(1), Id(2)}));
                 EXPECT_EQ(hero.GetCurrentMoney(), 12u);
             }},
            {"the legacy potion slot reads as health or mana by its kind, any other kind as empty",
             [](CharacterBody& body, const std::string& skill) {
                 // Type 1 is the legacy slot, and its stored default type decides the kind: 0
                 // becomes health, 1 becomes mana, and 2 leaves the slot empty. The skill on slot
                 // 6 shows that slots after the legacy ones still read.
                 body.hotSlots[1].type = 1;
                 body.hotSlots[1].storedDefaultType = 0;
                 body.hotSlots[3].type = 1;
                 body.hotSlots[3].storedDefaultType = 1;
                 body.hotSlots[5].type = 1;
                 body.hotSlots[5].storedDefaultType = 2;
                 body.hotSlots[6].type = 0;
                 body.hotSlots[6].skillName = skill;
             },
             [](CharacterBodyTest&, Player& hero) {
                 const PlayerHotSlotCtrl& bar = hero.GetPlayerHotSlotCtrl();
                 ASSERT_NE(bar.GetHotSlotOption(1), nullptr);
                 EXPECT_EQ(bar.GetHotSlotOption(1)->GetType(), HotSlotOption::SLOT_TYPE_HEALTH_POTION);
                 ASSERT_NE(bar.GetHotSlotOption(3), nullptr);
                 EXPECT_EQ(bar.GetHotSlotOption(3)->GetType(), HotSlotOption::SLOT_TYPE_MANA_POTION);
                 EXPECT_EQ(bar.GetHotSlotOption(5), nullptr);
                 ASSERT_NE(bar.GetHotSlotOption(6), nullptr);
                 EXPECT_EQ(bar.GetHotSlotOption(6)->GetType(), HotSlotOption::SLOT_TYPE_SKILL);
             }},
            {"the saved bar replaces the new hero's potion slots",
             [](CharacterBody& body, const std::string& skill) {
                 // The potion slots are left empty in this body, although a new hero starts with
                 // both filled. A reader that only added slots would leave the potions in place,
                 // and the check would find them.
                 body.hotSlots[4].type = 0;
                 body.hotSlots[4].skillName = skill;
             },
             [](CharacterBodyTest&, Player& hero) {
                 const PlayerHotSlotCtrl& bar = hero.GetPlayerHotSlotCtrl();
                 EXPECT_NE(bar.GetHotSlotOption(4), nullptr);
                 EXPECT_EQ(bar.GetHotSlotOption(PlayerHotSlotCtrl::kHealthPotionSlot), nullptr);
                 EXPECT_EQ(bar.GetHotSlotOption(PlayerHotSlotCtrl::kManaPotionSlot), nullptr);
             }},
            {"equipment version 0 has no artifact slot; the hot slots after it read",
             [](CharacterBody& body, const std::string& skill) {
                 body.equipmentVersion = 0;
                 // Index 5 of the armor is what comes back as the first finger. If the reader
                 // expected an artifact in this version, it would take the following bytes for
                 // one, and the skill on hot slot 0 would be lost.
                 body.armor[5] = {{ItemRecords::kRing, "", "", "", ""}, true};
                 body.hotSlots[0].type = 0;
                 body.hotSlots[0].skillName = skill;
             },
             [](CharacterBodyTest&, Player& hero) {
                 EXPECT_NE(CharacterBodyTest::Controller(&hero)->GetEquipmentCtrl().GetItem(EquipmentCtrlLocation_Finger1), 0u);
                 EXPECT_NE(hero.GetPlayerHotSlotCtrl().GetHotSlotOption(0), nullptr);
             }},
            {"a hidden potion before any visible one lies in the sack on its own",
             [](CharacterBody& body, const std::string&) {
                 CharacterBody::Sack sack;
                 // At -1, -1 with no visible potion before it, there is no stack to join. It must
                 // neither vanish nor attach to the pebble, so two entries and one potion are
                 // expected.
                 sack.entries.push_back({{kPotion, "", "", "", ""}, -1, -1});
                 sack.entries.push_back({{kPebble, "", "", "", ""}, 3, 0});
                 body.sacks.push_back(sack);
             },
             [](CharacterBodyTest&, Player& hero) {
                 EXPECT_EQ(CharacterBodyTest::Bags(&hero).GetSack(0)->GetInventory().size(), 2u);
                 EXPECT_EQ(CharacterBodyTest::Bags(&hero).GetTotalPotions(kPotion), 1u);
             }},
            {"a huge sack size reads the entries there; the hot slots after read",
             [](CharacterBody& body, const std::string& skill) {
                 CharacterBody::Sack sack;
                 sack.entries.push_back({{kPebble, "", "", "", ""}, 1, 1});
                 // Two billion entries are claimed and one is present. The pebble has to arrive
                 // alone, and the skill on slot 2 proves that the blocks after the sack were found
                 // again.
                 sack.sizeOverride = 2000000000;
                 body.sacks.push_back(sack);
                 body.hotSlots[2].type = 0;
                 body.hotSlots[2].skillName = skill;
             },
             [](CharacterBodyTest&, Player& hero) {
                 EXPECT_EQ(CharacterBodyTest::Bags(&hero).GetSack(0)->GetInventory().size(), 1u);
                 EXPECT_NE(hero.GetPlayerHotSlotCtrl().GetHotSlotOption(2), nullptr);
             }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterBody body;
        c.shape(body, knownSkill);
        // A fresh hero for each case, because reading adds to some lists instead of replacing
        // them.
        Player* hero = Hero();
        ASSERT_NE(hero, nullptr);
        // Even the bodies with damaged counts must be accepted. A wrong count is read around and
        // does not refuse the body.
        EXPECT_TRUE(ReadBody(*hero, CharacterBodyBytes(body)));
        c.check(*this, *hero);
    }
}

// Reading a body adds to the teleport ids the hero already has. A hero that knows Id(1) and reads
// Id(2) and Id(1) ends with three entries, so only a hero without ids comes back equal to its
// body.
TEST_F(CharacterBodyTest, ReadIdsFollowTheOnesTheHeroKnows)
{
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hero->AddTeleportUID(Id(1));
    CharacterBody body;
    body.teleports[0] = {Id(2), Id(1)};
    ASSERT_TRUE(ReadBody(*hero, CharacterBodyBytes(body)));
    // Appended as read, with no test for ones already known.
    EXPECT_EQ(hero->GetTeleportUIDs(), (std::vector<UniqueId>{Id(1), Id(2), Id(1)}));
}

// A hero written and read into a fresh one writes the same bytes again:
// every block came back, with the potion stack and the worn sword.
TEST_F(CharacterBodyTest, AHeroComesBackWholeFromItsBody)
{
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hero->SetPlayerName(u"Brand");
    hero->AddRespawnUID(Id(8));
    hero->AddMoney(1234);
    hero->GetLevelControl().SetExperience(4321);
    hero->GetPlayStats().IncrementKills(10, 1);
    ASSERT_NO_FATAL_FAILURE(Pack(hero));
    // The sword goes into the inventory before the equipment, as both hold it by id. The seed of 5
    // identifies it after reading.
    uint32_t sword = MakeItem(ItemRecords::kSword, 5);
    hero->GetInventory().AddItemToInventory(sword, true);
    Controller(hero)->GetEquipmentCtrl().PlaceItem(EquipmentCtrlLocation_HandRight, sword);
    const std::vector<uint32_t> ids = hero->GetSkillManager().GetSkillIds();
    ASSERT_FALSE(ids.empty());
    // The option is made from an object id that belongs to this hero's own skill. The second hero
    // has other objects, so the slot can come back only if the skill is found again by name.
    HotSlotOptionSkill option(ids.front());
    option.SetPlayer(hero);
    hero->GetPlayerHotSlotCtrl().SetHotSlot(5, &option);
    HotSlotOptionPotion health(HotSlotOption::SLOT_TYPE_HEALTH_POTION);
    health.SetPlayer(hero);
    hero->GetPlayerHotSlotCtrl().SetHotSlot(2, &health);
    HotSlotOptionScroll scroll(kScroll);
    scroll.SetInfo("Ui/Up.tex", "Ui/Down.tex", u"Scroll");
    scroll.SetPlayer(hero);
    hero->GetPlayerHotSlotCtrl().SetHotSlot(20, &scroll);
    const std::vector<uint8_t> first = BodyOf(*hero);

    Player* back = Hero();
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(ReadBody(*back, first));
    EXPECT_EQ(back->GetPlayerName(), u"Brand");
    EXPECT_EQ(back->GetCurrentMoney(), hero->GetCurrentMoney());
    EXPECT_TRUE(back->IsCurrentRespawnPoint(Id(8)));
    // Still 4321 although a kill worth 10 was counted after it was set: the statistics keep that
    // number apart from the hero's experience.
    EXPECT_EQ(back->GetExperiencePoints(), 4321u);
    // Three potions but two sack entries on the next line: together they show that the hidden
    // potions went back under the visible one and did not take cells of their own.
    EXPECT_EQ(Bags(back).GetTotalPotions(kPotion), 3u);
    EXPECT_EQ(Bags(back).GetSack(0)->GetInventory().size(), 2u);
    const uint32_t worn = Controller(back)->GetEquipmentCtrl().GetItem(EquipmentCtrlLocation_HandRight);
    ASSERT_NE(worn, 0u);
    ItemReplicaInfo wornInfo;
    ObjectManager::Get()->GetObject<Item>(worn)->GetItemReplicaInfo(wornInfo);
    EXPECT_EQ(wornInfo.baseName, ItemRecords::kSword);
    EXPECT_EQ(wornInfo.seed, 5u);
    const PlayerHotSlotCtrl& bar = back->GetPlayerHotSlotCtrl();
    ASSERT_NE(bar.GetHotSlotOption(5), nullptr);
    ASSERT_NE(bar.GetHotSlotOption(2), nullptr);
    EXPECT_EQ(bar.GetHotSlotOption(2)->GetType(), HotSlotOption::SLOT_TYPE_HEALTH_POTION);
    ASSERT_NE(bar.GetHotSlotOption(20), nullptr);
    ASSERT_EQ(bar.GetHotSlotOption(20)->GetType(), HotSlotOption::SLOT_TYPE_SCROLL);
    // The cast is valid only because the type was asserted to be a scroll just before.
    const auto* backScroll = static_cast<const HotSlotOptionScroll*>(bar.GetHotSlotOption(20));
    EXPECT_EQ(backScroll->GetScrollName(), kScroll);
    EXPECT_STREQ(backScroll->GetBitmapNameDown(), "Ui/Down.tex");
    // The second writing also covers values no line above asks for. It shows a loss that changes
    // the bytes, but not a value missing from both writings, which is why the first test builds
    // its expected body by hand.
    const std::vector<uint8_t> second = BodyOf(*back);
    EXPECT_TRUE(second == first) << FirstDifference(second, first);
}

// What each slot holds and wears, both weapon sets included.
struct CharacterBodyGear
{
    // Five entries in fixed order: the finger, then right and left hand of the first set, then
    // right and left hand of the second. Index 1 is thus the first set's right hand and index 3
    // the second's.
    std::vector<std::string> slots;
    // Object ids of what is attached to the hero. They can be compared between two looks at one
    // hero, but a hero read from bytes has new objects, so there only the number is compared.
    std::vector<uint32_t> worn;

    static CharacterBodyGear Of(Player& hero, const EquipmentCtrl& equipment)
    {
        CharacterBodyGear gear;
        // Names an item by its record and state, for example the sword's record followed by worn
        // or idle, and gives a dash where the id leads to no item. Such text can be compared
        // between different heroes, which ids cannot.
        const auto name = [](uint32_t id, bool attached) {
            const Item* item = ObjectManager::Get()->GetObject<Item>(id);
            if (item == nullptr)
                return std::string("-");
            ItemReplicaInfo info;
            const_cast<Item*>(item)->GetItemReplicaInfo(info);
            return info.baseName + (attached ? " worn" : " idle");
        };
        const uint32_t finger = equipment.GetItem(EquipmentCtrlLocation_Finger1);
        gear.slots.push_back(name(finger, equipment.IsItemAttached(finger)));
        // The first set comes before the second whichever is in use, so a set read into the wrong
        // place changes the list.
        for (bool second : {false, true}) {
            const WeaponSet& set = equipment.GetWeaponSet(second);
            gear.slots.push_back(name(set.GetRightHand().itemId, set.GetRightHand().attached));
            gear.slots.push_back(name(set.GetLeftHand().itemId, set.GetLeftHand().attached));
        }
        for (const EquipManagerContainer& entry : hero.GetAttachedItems())
            gear.worn.push_back(entry.itemId);
        // Sorted so that a mere change in the order of attachment does not count as a difference.
        std::sort(gear.worn.begin(), gear.worn.end());
        return gear;
    }
};

// Taking the body from a hero whose second set holds a bow leaves what it
// wears alone; the body read back puts each item in its own hand and set,
// the bow once, and wears only the set in use.
TEST_F(CharacterBodyTest, GearComesBackInItsOwnSetAndTakingItTakesNothingOff)
{
    for (bool secondInUse : {false, true}) {
        SCOPED_TRACE(secondInUse ? "the second set in use" : "the first set in use");
        Player* hero = Hero();
        ASSERT_NE(hero, nullptr);
        EquipmentCtrl& equipment = Controller(hero)->GetEquipmentCtrl();
        equipment.SetAlternateEquipment(secondInUse);
        uint32_t ring = MakeItem(ItemRecords::kRing, 2);
        uint32_t sword = MakeItem(kLightSword, 3);
        uint32_t bow = MakeItem(kBow, 4);
        for (uint32_t id : {ring, sword, bow})
            hero->GetInventory().AddItemToInventory(id, true);
        equipment.SwapEquipItem(EquipmentCtrlLocation_Finger1, ring, true);
        // The second argument means the set not in use, not the second set. With the second set in
        // use, true puts the sword in the first; with the first in use, false puts it there too.
        // The bow below uses the opposite value and always lands in the second set.
        equipment.PlaceItem_HandRight(sword, secondInUse, true);
        equipment.PlaceItem_HandLeft(bow, !secondInUse, true);
        const CharacterBodyGear before = CharacterBodyGear::Of(*hero, equipment);
        const std::string swordSlot = std::string(kLightSword) + (secondInUse ? " idle" : " worn");
        const std::string bowSlot = std::string(kBow) + (secondInUse ? " worn" : " idle");
        // The bow shows only in the left hand of the second set, with a dash in its right. The
        // finger is taken from the result itself, so this line checks the four hands.
        ASSERT_EQ(before.slots, (std::vector<std::string>{before.slots[0], swordSlot, "-", "-", bowSlot}));
        // The ring and the one weapon of the set in use. The other weapon is held in its slot but
        // not attached.
        ASSERT_EQ(before.worn.size(), 2u);
        // Counted before the body is taken, to compare with the hero read back from it.
        const size_t carried = hero->GetInventory().GetInventoryItems().size();

        const std::vector<uint8_t> first = BodyOf(*hero);
        // Looked at again on the same hero after writing: the same items in the same state, with
        // the same object ids, mean that writing took nothing off and replaced nothing.
        const CharacterBodyGear after = CharacterBodyGear::Of(*hero, equipment);
        EXPECT_EQ(after.slots, before.slots);
        EXPECT_EQ(after.worn, before.worn);
        EXPECT_EQ(equipment.GetAlternateEquipment(), secondInUse);

        Player* back = Hero();
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(ReadBody(*back, first));
        const CharacterBodyGear read = CharacterBodyGear::Of(*back, Controller(back)->GetEquipmentCtrl());
        EXPECT_EQ(read.slots, before.slots);
        EXPECT_EQ(read.worn.size(), 2u);
        EXPECT_EQ(Controller(back)->GetEquipmentCtrl().GetAlternateEquipment(), secondInUse);
        // Nothing made twice: the bow fills both hands but is one item.
        EXPECT_EQ(back->GetInventory().GetInventoryItems().size(), carried);
        const std::vector<uint8_t> second = BodyOf(*back);
        EXPECT_TRUE(second == first) << FirstDifference(second, first);
    }
}

// A sword above the hero's level, taken off by the requirement check, and a
// ring worn: read back as saved, the sword still off, each set idle or in use
// as it was.
TEST_F(CharacterBodyTest, WhatWasTakenOffComesBackTakenOff)
{
    for (bool secondInUse : {false, true}) {
        SCOPED_TRACE(secondInUse ? "the second set in use" : "the first set in use");
        Player* hero = Hero();
        ASSERT_NE(hero, nullptr);
        // The case rests on this level: the sword needs 3, so a hero that started higher would
        // keep it on.
        ASSERT_EQ(hero->GetCharLevel(), 1u);
        EquipmentCtrl& equipment = Controller(hero)->GetEquipmentCtrl();
        equipment.SetAlternateEquipment(secondInUse);
        uint32_t sword = MakeItem(ItemRecords::kSword, 3); // level 3 needed
        uint32_t ring = MakeItem(ItemRecords::kRing, 2);
        for (uint32_t id : {sword, ring})
            hero->GetInventory().AddItemToInventory(id, true);
        // False means the set in use, so the sword lies in the second set when that one is in use.
        // The slot index checked below follows the same choice.
        equipment.PlaceItem_HandRight(sword, false, true);
        equipment.SwapEquipItem(EquipmentCtrlLocation_Finger1, ring, true);
        // Makes the equipment check requirements again. The sword stays in its slot but is no
        // longer attached, which is the state to be saved.
        equipment.AttributesHaveChanged();
        const CharacterBodyGear before = CharacterBodyGear::Of(*hero, equipment);
        const std::string idleSword = std::string(ItemRecords::kSword) + " idle";
        ASSERT_EQ(before.slots[secondInUse ? 3 : 1], idleSword);
        ASSERT_EQ(before.worn.size(), 1u) << "the ring alone";

        Player* back = Hero();
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(ReadBody(*back, BodyOf(*hero)));
        const EquipmentCtrl& read = Controller(back)->GetEquipmentCtrl();
        const CharacterBodyGear after = CharacterBodyGear::Of(*back, read);
        EXPECT_EQ(after.slots, before.slots);
        EXPECT_EQ(after.worn.size(), 1u);
        EXPECT_FALSE(read.IsItemAttached(read.GetItem_HandRight()));
        EXPECT_EQ(read.GetAlternateEquipment(), secondInUse);
        // The set not in use has to be the inactive one. If the second is in use, the first must
        // say inactive and the second must not.
        EXPECT_EQ(read.GetWeaponSet(false).IsInactive(), secondInUse);
        EXPECT_EQ(read.GetWeaponSet(true).IsInactive(), !secondInUse);
    }
}

// Tokens read from the token file, or granted twice in one frame, are held
// only after the next update, which announces each new one once and asks
// for a save.
TEST_F(CharacterBodyTest, TokensAreHeldAfterTheNextUpdateAndAnnouncedOnce)
{
    Player* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // Held at once, unlike the tokens below, and granted before the log exists. The same token in
    // the file must therefore not be announced again.
    hero->BestowTokenNow("Old");
    QuestTokenFile file;
    file.tokens = {{"Gate", {"Quests/A.qst"}}, {"Old", {}}};
    const std::vector<uint8_t> bytes = QuestTokenFileBytes(file);
    IOStreamRead reader(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                        static_cast<int>(bytes.size()));
    EXPECT_TRUE(hero->StreamPropertiesQuestTokens(&reader));
    // Granted twice before any update, so both wait together. The update has to drop the second,
    // and Bridge appears once in the hero's list and once in the log.
    hero->BestowToken(TriggerToken("Bridge"));
    hero->BestowToken(TriggerToken("Bridge"));
    EXPECT_FALSE(hero->HasToken("Gate"));

    GotTokenLog log;
    // Clears any earlier wish for a save, so that what happens after the frame can come only from
    // the tokens.
    hero->AutoSave();
    EXPECT_FALSE(hero->IsSaveWanted());
    rules->SetSaveEnabled(false);
    // The hero has to be in the world for the frame below to update it, since the waiting tokens
    // are taken in by the update.
    world.AddEntity(hero, WorldCoords(region, Coords::FromOrigin(Vec3(5, 0, 5))), true);
    Frame(16);
    // Old was held already, then come the tokens of the file, then those granted by call. The log
    // below lacks Old because only new tokens are announced.
    EXPECT_EQ(hero->GetTriggerTokensAsString(), (std::vector<std::string>{"Old", "Gate", "Bridge"}));
    EXPECT_EQ(log.names, (std::vector<std::string>{"Gate", "Bridge"}));
    EXPECT_TRUE(hero->GetPendingTriggerTokensAsString().empty());
    // The save the tokens asked for ran: the countdown started again.
    EXPECT_FALSE(hero->IsSaveWanted());
    EXPECT_EQ(hero->GetAutoSaveCountdown(), Player::kAutoSaveIntervalMs);
    // A second update with nothing waiting must announce nothing, so the log stays at two names.
    Frame(16);
    EXPECT_EQ(log.names.size(), 2u);
}

// A save stopped at any step of the kill-safe replacement leaves a file that
// reads as one whole hero: the old one until the new bytes are in place.
TEST_F(CharacterBodyTest, AnInterruptedSaveLeavesTheOldHeroOrTheNewWhole)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files. A leftover folder of the same name is removed first.
    const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("CharacterBodyTest" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Player.chr").string();
    // Writes a whole new hero of the given name over the same path. Shutdown finishes the
    // replacement and its result is returned, 1 for a completed save.
    const auto save = [&](const std::u16string& name) {
        Player* hero = Hero();
        hero->SetPlayerName(name);
        IOAtomicWrite out(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
        hero->StreamProperties(&out);
        return out.Shutdown();
    };
    // Static so that the hook, which captures nothing, can read the step of the current round.
    static int stopStep = 0;
    for (int step = 1; step <= 7; ++step) {
        SCOPED_TRACE(step);
        // Each round starts from a completed save of the old hero. The round before may have left
        // the new hero or a half-finished replacement behind.
        ASSERT_EQ(save(u"Old"), 1);
        stopStep = step;
        IOAtomicWrite::SetStopHook([](const std::string&) { return stopStep; });
        // The result is not looked at, because this save is meant to stop at the chosen step. What
        // counts is the file it leaves.
        save(u"New");
        // Removed before the next round, whose first save has to run to its end.
        IOAtomicWrite::SetStopHook(nullptr);

        IOAtomicRead in(path.c_str(), IOStream::IOStreamTypeDiskPath, 0);
        ASSERT_TRUE(in.IsValid());
        Player* back = Hero();
        ASSERT_TRUE(back->StreamProperties(&in));
        // Before step 5 the new bytes may not yet show, so the old name is required. From step 5
        // on either name passes, as long as the body reads as a whole, which the assertion above
        // has already required.
        if (step < 5)
            EXPECT_EQ(back->GetPlayerName(), u"Old");
        else
            EXPECT_TRUE(back->GetPlayerName() == u"Old" || back->GetPlayerName() == u"New");
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace GAME
