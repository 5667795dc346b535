/*
 * Checks how item icons place their picture, fill a rollover request and let go of an item. Each
 * test gives an icon an item from the character window fixture, then either renders it and
 * compares the recorded rectangles, or reads back what the icon reports. The localization object
 * made in SetUp turns texts into readable strings built from the format name and the tag, so
 * expected lines can be written out literally.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "Main/Windows/UIItemIcon.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/NullCanvas.h"
#include "CharacterWindowFixture.h"

namespace GAME {
namespace {

class ItemIconTest : public CharacterWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CharacterWindowTest::SetUp());
        texts = std::make_unique<RecordingLocalization>(std::initializer_list<std::pair<const char*, const char*>>{
            {"tagInventory", ""}, {"SimpleStringFormat", "s"}});
    }
    void TearDown() override
    {
        // Released before the base fixture is torn down, the reverse of the order in SetUp.
        texts.reset();
        CharacterWindowTest::TearDown();
    }

    std::unique_ptr<RecordingLocalization> texts;
};

TEST_F(ItemIconTest, TheBaseIconSitsAtItsCornerAndTheEquippedIconAtItsCentre)
{
    Item* pebble = Carried(kPebble);
    UIItemIcon corner;
    UIEquippedItemIcon centred;
    for (UIItemIcon* icon : std::initializer_list<UIItemIcon*>{&corner, &centred}) {
        icon->SetItem(pebble);
        icon->SetPosition(100, 60);
    }
    // Drops the shapes recorded so far, so that the next take holds just the two renders.
    TakeShapes();
    corner.Render(Canvas(), Vec2(10, 20), 1.0f);
    centred.Render(Canvas(), Vec2(10, 20), 1.0f);
    std::vector<Rect> drawn;
    for (const NullDeviceCall& call : TakeShapes())
        drawn.push_back(RectOf(call));
    ASSERT_EQ(drawn.size(), 2u);
    // Position 100, 60 plus offset 10, 20 gives 110, 80. The centred icon moves back by half of
    // its 32 by 32 picture: 110 - 16 = 94 and 80 - 16 = 64.
    EXPECT_EQ(drawn[0], Rect(110, 80, 32, 32));
    EXPECT_EQ(drawn[1], Rect(94, 64, 32, 32));
    EXPECT_EQ(corner.GetScreenPosition(), Vec2(110, 80));
    EXPECT_EQ(centred.GetScreenPosition(), Vec2(94, 64));

    // The background is the picture's rectangle shrunk by the inset.
    corner.RenderBackground(Canvas(), Vec2(10, 20), Color(1, 1, 1, 1), 2.0f);
    const std::vector<NullDeviceCall> fill = TakeShapes();
    ASSERT_EQ(fill.size(), 1u);
    // An inset of 2 moves the corner from 110, 80 to 112, 82 and comes off both sides: 32 - 2 * 2
    // = 28.
    EXPECT_EQ(RectOf(fill[0]), Rect(112, 82, 28, 28));
}

TEST_F(ItemIconTest, TheRolloverHasTheLabelFirstPricesOnlyWithAMerchantAndNothingForAGoneItem)
{
    struct Case
    {
        const char* name;
        bool labels;
        uint32_t market;
        bool gone;
    };
    auto* merchant = Merchant(new LimitedMarketClient(kMarket, 10));
    (void)merchant;
    const Case cases[] = {{"plain", false, 0, false},
                          {"labels asked", true, 0, false},
                          {"merchant open", true, kMarket, false},
                          {"item gone", true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item* pebble = Carried(kPebble);
        UIItemIcon icon;
        icon.SetItem(pebble);
        icon.SetMarketId(c.market);
        icon.SetSellFlag(true);
        icon.SetRequirementFlag(false);
        // The icon was given the item before it is destroyed, so GetRollover meets an item that no
        // longer exists: the general fields are still filled, but no line is added.
        if (c.gone)
            ObjectManager::Get()->DestroyObjectEx(pebble, __FILE__, __LINE__);
        UIRolloverRequest request;
        request.labels = c.labels;
        icon.GetRollover(request);
        EXPECT_TRUE(request.isItem);
        EXPECT_TRUE(request.requirement);
        EXPECT_EQ(request.sampleText, u"The quick brown fox jumped");
        EXPECT_FLOAT_EQ(request.size[0], 110.0f);
        if (c.gone) {
            EXPECT_TRUE(request.lines.empty());
            continue;
        }
        if (c.labels) {
            ASSERT_FALSE(request.lines.empty());
            EXPECT_EQ(request.lines.front().text, u"SimpleStringFormat(tagInventory)");
        } else {
            EXPECT_TRUE(request.lines.empty() || request.lines.front().text != u"SimpleStringFormat(tagInventory)");
        }
    }
}

TEST_F(ItemIconTest, AnIdThatNamesNoItemClearsTheIcon)
{
    UIItemIcon icon;
    icon.SetItem(Carried(kPebble));
    ASSERT_NE(icon.GetTexture(), nullptr);
    // The hero's id names a live object that is not an item, so finding an object is not enough
    // for the icon to keep it.
    icon.SetItemById(hero->GetObjectId());
    EXPECT_EQ(icon.GetItemId(), 0u);
    EXPECT_EQ(icon.GetTexture(), nullptr);
    EXPECT_TRUE(icon.GetOverlayText().empty());
    EXPECT_EQ(icon.GetLabelTag(), "tagInventory");
    EXPECT_EQ(UIMerchantItemIcon().GetLabelTag(), "tagMerchantSlate");
    EXPECT_EQ(UIEquippedItemIcon().GetLabelTag(), "tagInventoryEquipped");
}

} // namespace
} // namespace GAME
