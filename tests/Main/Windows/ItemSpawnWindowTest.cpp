/*
 * Exercises the window that trades a typed code for items, from loading the code table to refusing
 * a second use. The records written by the fixture describe the codes, SetUp loads them into the
 * HUD's own window, and the tests then type into it, press OK or call Redeem directly. Granted
 * items are found by searching the world around the hero, and a used code is remembered as a token
 * on the hero. Results are read after a frame has been stepped, since closing windows and placing
 * items are checked at that point.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Math/Rand15.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Rules/DialogManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIEnchanterItemBox.h"
#include "Main/Windows/UIItemSpawnWindow.h"
#include "EnchanterFixture.h"

namespace GAME {
namespace {

class ItemSpawnWindowTest : public EnchanterTest
{
protected:
    static constexpr const char* kWindowRecord = "Records/Test/UI/Codes/Window.dbr";
    static constexpr const char* kList = "Records/Test/Codes/List.dbr";

    void WriteRecords() override
    {
        EnchanterTest::WriteRecords();
        auto code = [this](const std::string& path, const std::string& name, std::vector<std::string> items) {
            records.Record(path, {{"Code", name}, {"Items", items}});
        };
        code("Records/Test/Codes/Gift.dbr", "Gift3", {kRing, kHelm, kSword});
        code("Records/Test/Codes/Old.dbr", "Twice", {kRing});
        code("Records/Test/Codes/New.dbr", "Twice", {kHelm});
        code("Records/Test/Codes/Empty.dbr", "Nothing", {});
        // The second entry is a layout record, not an item.
        code("Records/Test/Codes/Mixed.dbr", "Mixed", {kRing, kFormulaBox});
        // The order of this array decides which of the two records named Twice wins: New.dbr comes
        // after Old.dbr, so the code ends up giving the helm.
        records.Record(kList, {{"dbrArray", std::vector<std::string>{
                                                "Records/Test/Codes/Gift.dbr", "Records/Test/Codes/Old.dbr",
                                                "Records/Test/Codes/New.dbr", "Records/Test/Codes/Empty.dbr",
                                                "Records/Test/Codes/Mixed.dbr"}}});
        records.Record(kWindowRecord, {{"windowDefaultExtentX", 360}, {"windowDefaultExtentY", 200},
                                       {"ItemMasterList", std::string(kList)}});
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EnchanterTest::SetUp());
        hud = ui->GetPlayerHud();
        window = hud->GetItemSpawnWindow();
        ASSERT_NE(window, nullptr);
        window->LoadFromRecord(kWindowRecord);
        hud->SetPlayer(hero->GetObjectId());
    }

    void Type(const std::u16string& text)
    {
        for (char16_t c : text) {
            InputDevice::ButtonEvent event;
            // The key is the same for each character, so what lands in the box depends on the
            // event's text and not on the key.
            event.key = 30;
            event.SetText(std::u16string(1, c));
            window->HandleKeyEvent(event);
        }
    }

    // The seeds of the items of the record lying at the hero's feet.
    // Items made from a code carry the record name lower-cased.
    std::vector<Item*> MadeNearHero(const std::string& record)
    {
        std::vector<Item*> found;
        std::vector<Entity*> near;
        // The radius of 3 limits the search to the hero's surroundings; an item dropped further
        // away would count as not granted. The sphere can also contain other entities, which the
        // cast to Item below filters out.
        world.GetEntitiesInSphere(near, region, Sphere(hero->GetCoords().GetOrigin().GetRegionPosition(), 3.0f), false,
                                  EntityListAll);
        for (Entity* entity : near)
            if (auto* item = DynamicCast<Item>(entity);
                item != nullptr && UIEnchanterReagentBox::SameRecordName(record, item->GetObjectName()))
                found.push_back(item);
        return found;
    }

    std::vector<uint32_t> SeedsNearHero(const std::string& record)
    {
        std::vector<uint32_t> seeds;
        for (Item* item : MadeNearHero(record)) {
            ItemReplicaInfo info;
            item->GetItemReplicaInfo(info);
            seeds.push_back(info.seed);
        }
        return seeds;
    }

    // Counts just the three records that Gift3 grants, so 3 means one full grant and 6 would mean
    // that the code worked twice.
    size_t ItemsAround()
    {
        return MadeNearHero(kRing).size() + MadeNearHero(kHelm).size() + MadeNearHero(kSword).size();
    }

    UIPlayerHud* hud = nullptr;
    UIItemSpawnWindow* window = nullptr;
};

TEST_F(ItemSpawnWindowTest, TheCodeTableComesFromTheListWithLaterCodesReplacingEarlierOnes)
{
    const auto& codes = window->GetCodes();
    // Five records are listed: the empty one is left out and the two named Twice share one entry,
    // which leaves Gift3, Twice and Mixed.
    EXPECT_EQ(codes.size(), 3u) << "a code without items adds nothing";
    ASSERT_EQ(codes.count("Twice"), 1u);
    EXPECT_EQ(codes.at("Twice"), std::vector<std::string>{kHelm});
    // The lookup ignores case, although the table keeps the spelling of the record, as the key
    // Twice shows. A mere beginning of a code, such as Gift, does not match.
    EXPECT_TRUE(window->IsKnownCode("gift3"));
    EXPECT_TRUE(window->IsKnownCode("GIFT3"));
    EXPECT_FALSE(window->IsKnownCode("Nothing"));
    EXPECT_FALSE(window->IsKnownCode("Gift"));
}

TEST_F(ItemSpawnWindowTest, OkIsOffUntilAKnownCodeIsTypedAndCodesStopAtSixteenCharacters)
{
    hud->ShowWindow(HudWindow::ItemSpawn, true);
    EXPECT_TRUE(ui->IsTextEntryActive());
    // The button's state is read after an Update each time, because that is where the typed text
    // is compared with the table.
    window->Update(16);
    EXPECT_TRUE(window->GetOkButton().IsDisabled());
    Type(u"gIfT");
    window->Update(16);
    EXPECT_TRUE(window->GetOkButton().IsDisabled());
    Type(u"3");
    window->Update(16);
    EXPECT_FALSE(window->GetOkButton().IsDisabled());

    Type(u"abcdefghijklmnopqrstuvwxyz");
    // The box already holds the 5 characters of gIfT3, so 26 more would make 31; the text stops
    // growing at 16.
    EXPECT_EQ(window->GetEditBox().GetText().size(), 16u);

    hud->ShowWindow(HudWindow::ItemSpawn, false);
    EXPECT_FALSE(ui->IsTextEntryActive()) << "hiding ends the text entry";
    EXPECT_TRUE(window->GetEditBox().GetText().empty());
}

TEST_F(ItemSpawnWindowTest, ACodeGrantsItsItemsOnceEachWithItsOwnSeed)
{
    // Draws the expected seed in advance, then seeds the generator again so that the window starts
    // from the same state. The remainder by 1001 lies between 0 and 1000. Any other draw from the
    // generator before the first item is made would break the comparison.
    SeedRand15(4242);
    const uint32_t first = static_cast<uint32_t>(Rand15() % 1001);
    SeedRand15(4242);

    // Opened first so that the test can see OK close it along with the code window.
    hud->ShowExitWindow();
    ASSERT_TRUE(hud->GetWindow(HudWindow::Exit)->IsVisible());
    hud->ShowWindow(HudWindow::ItemSpawn, true);
    Type(u"GIFT3");
    window->Update(16);
    window->OnButtonEvent(UIButtonListener::EventPressed, &window->GetOkButton());
    StepFrames(1, 16);
    EXPECT_FALSE(window->IsVisible()) << "OK closes the windows";
    EXPECT_FALSE(hud->GetWindow(HudWindow::Exit)->IsVisible()) << "and the exit window";
    EXPECT_TRUE(hero->HasToken("gift3"));
    ASSERT_EQ(ItemsAround(), 3u);
    std::vector<uint32_t> seeds;
    // The records are visited in the order in which Gift3 lists them, so seeds[0] belongs to the
    // ring, the first item made and the one that got the predicted draw.
    for (const char* record : {kRing, kHelm, kSword})
        for (uint32_t seed : SeedsNearHero(record))
            seeds.push_back(seed);
    ASSERT_EQ(seeds.size(), 3u);
    EXPECT_EQ(seeds[0], first) << "the seed is drawn from the shared 15-bit generator";
    for (uint32_t seed : seeds)
        EXPECT_LE(seed, 1000u);
    // Different seeds show that each item has its own draw. With only 1001 possible values two
    // draws could coincide, so this relies on the fixed starting seed.
    EXPECT_NE(seeds[0], seeds[1]);
    EXPECT_NE(seeds[1], seeds[2]);
    EXPECT_NE(seeds[0], seeds[2]);

    // The second time: nothing, an error and a cleared box.
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    dialogs.Clear();
    hud->ShowWindow(HudWindow::ItemSpawn, true);
    // Redeem takes its code as an argument; the text is typed only so that there is something for
    // the refusal to clear.
    Type(u"gift3");
    window->Redeem("gift3");
    StepFrames(1, 16);
    EXPECT_EQ(ItemsAround(), 3u);
    ASSERT_EQ(dialogs.GetNumDialog(), 1);
    EXPECT_EQ(dialogs.GetTopInterestedParty(), UIItemSpawnWindow::kErrorParty);
    EXPECT_TRUE(window->GetEditBox().GetText().empty());

    // The hero's tokens saved and read back into an emptied hero: still used.
    IOStreamWrite writer(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    ASSERT_TRUE(hero->StreamPropertiesQuestTokens(&writer));
    const std::vector<char> saved(writer.GetFileBuffer(), writer.GetFileBuffer() + writer.GetFileLength());
    // Emptied first, so that the token found afterwards can only have come from the saved bytes.
    hero->ClearTokens();
    IOStreamRead reader(saved.data(), IOStream::IOStreamTypeMemory, static_cast<int>(saved.size()));
    ASSERT_TRUE(hero->StreamPropertiesQuestTokens(&reader));
    StepFrames(1, 16);
    ASSERT_TRUE(hero->HasToken("gift3"));
    dialogs.Clear();
    // Spelled differently from the stored token gift3, so the check for a used code must ignore
    // case as well.
    window->Redeem("Gift3");
    StepFrames(1, 16);
    EXPECT_EQ(ItemsAround(), 3u);
    EXPECT_EQ(dialogs.GetNumDialog(), 1);
}

TEST_F(ItemSpawnWindowTest, OnlyItemRecordsOfACodeAreGranted)
{
    // One unsuitable record does not spoil the code: the ring is still granted and the layout
    // record is passed over.
    window->Redeem("mixed");
    StepFrames(1, 16);
    EXPECT_EQ(MadeNearHero(kRing).size(), 1u);
    EXPECT_TRUE(MadeNearHero(kFormulaBox).empty());

    // An unknown code does nothing at all.
    window->Redeem("none such");
    EXPECT_FALSE(hero->HasToken("none such"));
    EXPECT_EQ(gGameEngine->GetDialogManager().GetNumDialog(), 0);
}

} // namespace
} // namespace GAME
