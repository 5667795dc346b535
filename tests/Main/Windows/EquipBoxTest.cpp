/*
 * Tests the boxes for worn items: a single head box and the pair of hand boxes that work as one.
 * Mouse events go straight to the widget under test, and the outcome is read from the hero's
 * equipment, the cursor, the highlight flags and the drawn fills. The boxes are updated before
 * their icons or fills are checked, while presses act on the equipment directly. Both the cursor
 * and the equipment outlast a single step, so the tests clear them between steps that must not
 * affect each other.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Main/Windows/UIEquipBox.h"
#include "Main/Windows/UIWeaponSetBox.h"
#include "Support/NullCanvas.h"
#include "CharacterWindowFixture.h"

namespace GAME {
namespace {

class EquipBoxTest : public CharacterWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CharacterWindowTest::SetUp());
        head.LoadFromRecord(kBox);
        head.SetInGameUI(ui.get());
        head.SetPlayerId(hero->GetObjectId());
        // The pair takes two layout records, right hand first, one for each of the boxes inside
        // it.
        hands.LoadFromRecord(kRightHand, kLeftHand);
        hands.SetInGameUI(ui.get());
        hands.SetPlayerId(hero->GetObjectId());
    }
    void TearDown() override
    {
        // The handler on the cursor was given the hero, so it is dropped before the base class
        // tears its things down.
        Cursor().SetCursorHandler(nullptr);
        CharacterWindowTest::TearDown();
    }
    // An item of the record put on the cursor from the hero's inventory.
    uint32_t Hold(const std::string& record)
    {
        Item* item = Carried(record);
        auto* handler = new CursorHandlerItemMove();
        handler->SetPlayer(hero);
        handler->SetId(item->GetObjectId());
        // The handler is handed over to the cursor, and the tests take it off again with
        // SetCursorHandler(nullptr), never by deleting it.
        Cursor().SetCursorHandler(handler, true);
        return item->GetObjectId();
    }
    uint32_t Wear(const std::string& record, EquipmentCtrlLocation location)
    {
        Item* item = Carried(record);
        uint32_t id = item->GetObjectId();
        // PlaceItem is given a local variable, and the id returned below is read from the item
        // once more. It is thus the worn item's id whatever the call does with the variable.
        Equipment().PlaceItem(location, id);
        return item->GetObjectId();
    }
    // The fill of the box's item rectangle; none when nothing is filled there.
    std::vector<Color> Fills(UIWidget& box, const Rect& at)
    {
        // Shapes left from earlier drawing are thrown away, so only this render is searched.
        TakeShapes();
        box.Render(Canvas(), Vec2(), 1.0f);
        std::vector<Color> colors;
        for (const NullDeviceCall& call : TakeShapes())
            if (RectOf(call) == at)
                colors.push_back(ColorOf(call));
        return colors;
    }
    // A hover unless another type is given. The widget that took the event is dropped, so tests
    // that care about it call HandleMouseEvent themselves.
    bool Over(UIWidget& box, float x, float y, int type = InputDevice::MouseEvent::TypeState)
    {
        UIWidget* taker = nullptr;
        return box.HandleMouseEvent(Mouse(x, y, type), Vec2(), &taker);
    }

    UIEquipBoxHead head;
    UIWeaponSetBox hands;
    const Rect headRect{500, 100, 64, 64};
    // This equals the head rectangle, which does no harm because each test sends its events to
    // either the head box or the hands, not to both.
    const Rect rightRect{500, 100, 64, 64};
    const Rect leftRect{600, 100, 64, 64};
};

TEST_F(EquipBoxTest, TheFillFollowsConflictAcceptDetachedAndHeldInThatOrder)
{
    const Color red(1, 0, 0, 0.5f);
    const Color green(0, 1, 0, 0.5f);
    const Color shade(0.1f, 0.2f, 0.3f, 0.4f);
    // Green from the blue key, blue from the green key.
    const Color fails(0.9f, 0.2f, 0.6f, 0.7f);
    EXPECT_EQ(head.GetFailsRequirementsColor(), fails);

    // The update comes before the render here and after Wear, so that the box has seen what the
    // head slot holds.
    head.Update(16);
    EXPECT_TRUE(Fills(head, headRect).empty()) << "an empty box is not filled";
    Wear(kHelm, EquipmentCtrlLocation_Head);
    head.Update(16);
    EXPECT_EQ(Fills(head, headRect), std::vector<Color>{shade});
    struct Case
    {
        const char* name;
        bool conflict;
        bool accept;
        Color expected;
    };
    // The first case sets both flags, and red must win. The second leaves only accept, and green
    // must win over the shade of the worn helm. The flags are set directly, so no held item is
    // needed.
    for (const Case& c : {Case{"conflict first", true, true, red}, Case{"then accept", false, true, green}}) {
        SCOPED_TRACE(c.name);
        head.SetHighlights(c.conflict, c.accept);
        EXPECT_EQ(Fills(head, headRect), std::vector<Color>{c.expected});
    }
}

TEST_F(EquipBoxTest, ClickingAnEquippedItemPicksItUpAndHoldingOneEquipsIt)
{
    const uint32_t helm = Wear(kHelm, EquipmentCtrlLocation_Head);
    head.Update(16);
    // Hovering shows the item's rollover.
    UIWidget* taker = nullptr;
    EXPECT_TRUE(head.HandleMouseEvent(Mouse(530, 130), Vec2(), &taker));
    // With the cursor empty, it is the icon inside the box that takes the hover, as the rollover
    // belongs to the item shown.
    EXPECT_EQ(taker, &head.GetIcon());
    EXPECT_TRUE(head.IsAccept());
    EXPECT_TRUE(Over(head, 530, 130, InputDevice::MouseEvent::TypeLeftDown));
    // Asserted, not just expected, because the next line goes through the pointer.
    ASSERT_NE(Cursor().GetCursorHandler(), nullptr);
    EXPECT_EQ(Cursor().GetCursorHandler()->GetId(), helm);
    EXPECT_EQ(Equipment().GetItem_Head(), 0u);

    // A ring does not go on the head; the helm does.
    Cursor().SetCursorHandler(nullptr);
    // Taking the helm off the cursor may put it back on the head, since equipment goes to a free
    // slot first. Removing whatever the slot holds gives the ring an empty head either way.
    Equipment().RemoveItem(Equipment().GetItem_Head());
    Hold(kRing);
    EXPECT_TRUE(Over(head, 530, 130));
    // The slot is empty, so the conflict comes from the kind of item and not from something in the
    // way.
    EXPECT_TRUE(head.IsConflict());
    Cursor().SetCursorHandler(nullptr);
    const uint32_t held = Hold(kOtherHelm);
    EXPECT_TRUE(Over(head, 530, 130));
    EXPECT_TRUE(head.IsAccept());
    EXPECT_TRUE(Over(head, 530, 130, InputDevice::MouseEvent::TypeLeftDown));
    EXPECT_EQ(Equipment().GetItem_Head(), held);
}

TEST_F(EquipBoxTest, AShieldOverTheRightHandShowsTheLeftHandsGreenAndGoesToTheLeft)
{
    const uint32_t shield = Hold(kShield);
    // At y = 90 the point is ten above the right hand's item rectangle, which starts at y = 100,
    // so the pair reacts to more than the rectangles that get filled.
    EXPECT_TRUE(Over(hands, 530, 90));
    EXPECT_FALSE(hands.GetRightBox().IsConflict());
    EXPECT_TRUE(hands.GetRightBox().IsAccept()) << "taken over from the left hand";
    // The press is inside the right hand's rectangle, yet the shield lands in the left slot. The
    // green shown on the right box promised a place in the pair, not in that hand.
    EXPECT_TRUE(Over(hands, 530, 130, InputDevice::MouseEvent::TypeLeftDown));
    EXPECT_EQ(Equipment().GetItem_HandLeft(), shield);
    EXPECT_EQ(Equipment().GetItem_HandRight(), 0u);
}

TEST_F(EquipBoxTest, WithTheRightHandFullAndTheLeftEmptyTheLeftBoxIsTriedFirst)
{
    const uint32_t sword = Wear(kSword, EquipmentCtrlLocation_HandRight);
    const uint32_t shield = Hold(kShield);
    UIWidget* taker = nullptr;
    // No mouse position is passed, so the choice rests on what the hands hold. Trying the full
    // right hand first could have displaced the sword, and the check below shows that it stays.
    EXPECT_TRUE(hands.HandleClick(true, true, &taker));
    EXPECT_EQ(Equipment().GetItem_HandLeft(), shield);
    EXPECT_EQ(Equipment().GetItem_HandRight(), sword);
    EXPECT_EQ(taker, &hands.GetLeftBox());
}

TEST_F(EquipBoxTest, ARightClickSellsToTheOpenMerchantOnlyWithQuickBuy)
{
    // One helm is sold at most, so the limit of 10 never makes this merchant refuse.
    auto* merchant = Merchant(new LimitedMarketClient(kMarket, 10));
    head.SetMarketId(kMarket);
    for (bool quickBuy : {false, true}) {
        SCOPED_TRACE(quickBuy ? "quickBuy on" : "quickBuy off");
        gEngine->GetOptions()->SetBool(Options::quickBuy, quickBuy);
        const uint32_t helm = Wear(kHelm, EquipmentCtrlLocation_Head);
        EXPECT_TRUE(Over(head, 530, 130, InputDevice::MouseEvent::TypeRightDown));
        EXPECT_EQ(Cursor().GetCursorHandler(), nullptr) << "nothing goes onto the cursor";
        EXPECT_EQ(Equipment().GetItem_Head(), quickBuy ? 0u : helm);
        // The requests add up over both passes. None may come from the first, so the single one
        // after the second belongs to it.
        EXPECT_EQ(merchant->requests.size(), quickBuy ? 1u : 0u);
        // After the pass without quick buying the helm is still worn, and it must go before the
        // next Wear.
        Equipment().RemoveItem(Equipment().GetItem_Head());
    }
}

TEST_F(EquipBoxTest, CollectingIconsOfATypeListsEachHandOnce)
{
    const uint32_t right = Wear(kSword, EquipmentCtrlLocation_HandRight);
    const uint32_t left = Wear(kSword, EquipmentCtrlLocation_HandLeft);
    // Makes sure that the second sword really went to the left hand, or the list below would be
    // short for the wrong reason.
    ASSERT_EQ(Equipment().GetItem_HandLeft(), left);
    hands.Update(16);
    std::vector<UIWidget*> icons;
    hands.CollectIconsOfType(*ObjectManager::Get()->GetObject<Item>(right), icons);
    // The two swords are separate items of one record, so matching is by type and not by id. The
    // comparison also fixes the order, right before left.
    EXPECT_EQ(icons, (std::vector<UIWidget*>{&hands.GetRightBox().GetIcon(), &hands.GetLeftBox().GetIcon()}));
    // One item shown in both hands (a two-handed weapon) is listed once.
    hands.GetLeftBox().GetIcon().SetItemById(right);
    icons.clear();
    hands.CollectIconsOfType(*ObjectManager::Get()->GetObject<Item>(right), icons);
    // The left box still holds its own sword by the equipment, so it is
    // listed unless the icons show one item.
    EXPECT_EQ(icons.size(), 1u);
}

} // namespace
} // namespace GAME
