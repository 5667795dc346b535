/*
 * Checks how the cursor item takes over a handler, passes mouse, key and action input to it, and
 * lets it go. Two kinds of handler are handed to SetCursorHandler: a noting one, whose calls land
 * in the fixture's log so that their order can be compared, and a real item move holding a pebble,
 * whose effect is read from the hero's bags and the ground. A handler that becomes complete is
 * still held until the next UpdateMousePosition, so the tests send a mouse move before they expect
 * the cursor to be empty. Passing nullptr ends a hold at once.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Main/Hud/UICursorItem.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Support/Game/CarryingHero.h"

namespace GAME {
namespace {

// A handler that notes what the cursor item asks of it; it outlives nothing:
// its log does.
class CursorItemNotingHandler : public CursorHandler
{
public:
    CursorItemNotingHandler(std::vector<std::string>& log, WidgetCursorType cursor) : log(log), cursor(cursor) {}

    void DeleteThis() override
    {
        // Noted before the delete, because the log is reached through a member of this object.
        log.push_back("delete");
        delete this;
    }
    void SetDisplayPosition(const Vec2& position) override
    {
        // The base still receives the position; the log gets it cut to whole pixels, so 300.0
        // reads as "300".
        CursorHandler::SetDisplayPosition(position);
        log.push_back("at " + std::to_string(static_cast<int>(position.x)) + "," +
                      std::to_string(static_cast<int>(position.y)));
    }
    void PlayActivationSound() override { log.push_back("sound"); }
    bool IsHotSlotCapable() const override { return false; }
    bool IsInventoryCapable() const override { return true; }
    bool IsMarketCapable() const override { return false; }
    bool IsEquipCapable() const override { return false; }
    bool IsTradeCapable() const override { return false; }
    bool IsEnchanterCapable() const override { return false; }
    bool IsStashCapable() const override { return false; }
    bool IsTransferCapable() const override { return false; }
    void Render(GraphicsCanvas& /*canvas*/) const override {}
    // True after ActivateWorld or Cancel, or when a test sets the field itself to play a window
    // that finished the handler.
    bool IsComplete() const override { return complete; }
    void ActivateWorld() override
    {
        log.push_back("world");
        complete = true;
    }
    bool Cancel() override
    {
        log.push_back("cancel");
        complete = true;
        return true;
    }
    WidgetCursorType GetGameCursorType() const override { return cursor; }
    void PrimaryInitialize() override { log.push_back("primary"); }
    void SecondaryInitialize() override { log.push_back("secondary"); }

    std::vector<std::string>& log;
    WidgetCursorType cursor;
    bool complete = false;
};

class CursorItemTest : public CarryingHeroTest
{
protected:
    // Returns a bare pointer that the test never deletes: once handed to SetCursorHandler, the
    // handler ends through DeleteThis.
    CursorItemNotingHandler* Noting(WidgetCursorType cursor = kWidgetCursorItem)
    {
        return new CursorItemNotingHandler(log, cursor);
    }
    // A pebble from the bag on the cursor, as the inventory grid hands it over.
    uint32_t HoldPebble()
    {
        const uint32_t id = InBag(kPebble, 0, 0);
        auto* handler = new CursorHandlerItemMove();
        handler->SetPlayer(hero);
        handler->SetId(id);
        // The hand-over is what takes the pebble out of the bags; the returned id lets a test ask
        // InBags whether it came back.
        Cursor().SetCursorHandler(handler, true);
        return id;
    }

    std::vector<std::string> log;
};

TEST_F(CursorItemTest, AHandedOverHandlerFollowsTheMouseSoundsAndChangesOnlyTheNormalCursor)
{
    struct Case
    {
        const char* name;
        int current;
        WidgetCursorType handlerCursor;
        bool primary;
        int expectedCursor;
        const char* initializer;
    };
    // The first two rows differ only in the starting image: the default gives way to the relic
    // cursor, the no-buy image stays. The third passes primary as false and so expects
    // SecondaryInitialize.
    const Case cases[] = {
        {"normal cursor, relic handler", InGameUI::CursorDefault, kWidgetCursorRelic, true, kWidgetCursorRelic,
         "primary"},
        {"no-buy image kept", InGameUI::CursorNoBuy, kWidgetCursorRelic, true, InGameUI::CursorNoBuy, "primary"},
        {"secondary pick-up", InGameUI::CursorDefault, kWidgetCursorItem, false, InGameUI::CursorDefault,
         "secondary"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Set anew for each row, so that no row depends on the image the previous one left.
        cursors.SetCursor(c.current);
        // Nothing is held yet, so this move logs nothing; the position is remembered and given to
        // the handler at the hand-over, which is why "at 300,200" comes first.
        Cursor().UpdateMousePosition(Mouse(300, 200));
        Cursor().SetCursorHandler(Noting(c.handlerCursor), c.primary);
        EXPECT_EQ(log, (std::vector<std::string>{"at 300,200", "sound", c.initializer}));
        EXPECT_EQ(cursors.GetCursorKind(), c.expectedCursor);
        Cursor().UpdateMousePosition(Mouse(310, 220));
        EXPECT_EQ(log.back(), "at 310,220");
        // Releases the handler before the next row; otherwise the next hand-over would begin by
        // cancelling it, and "cancel" and "delete" would spoil the exact log.
        Cursor().SetCursorHandler(nullptr);
    }
}

TEST_F(CursorItemTest, AFinishedHandlerGoesAtTheNextMouseEventAndTheCursorTurnsNormal)
{
    cursors.SetCursor(InGameUI::CursorDefault);
    auto* handler = Noting(kWidgetCursorRelic);
    Cursor().SetCursorHandler(handler, true);
    ASSERT_EQ(cursors.GetCursorKind(), kWidgetCursorRelic);
    // A window's activation finishes it: it stays until the mouse moves.
    handler->complete = true;
    EXPECT_EQ(Cursor().GetCursorHandler(), handler);
    log.clear();
    Cursor().UpdateMousePosition(Mouse(5, 5));
    EXPECT_EQ(Cursor().GetCursorHandler(), nullptr);
    // The position is passed on before completion is looked at, and a finished handler is deleted
    // without a cancel.
    EXPECT_EQ(log, (std::vector<std::string>{"at 5,5", "delete"}));
    EXPECT_EQ(cursors.GetCursorKind(), InGameUI::CursorDefault);
}

TEST_F(CursorItemTest, DropItemActsOnlyWhileHoldingAndNotWhileTheChatWindowShows)
{
    struct Case
    {
        const char* name;
        bool holding;
        bool chatShown;
        int action;
        bool taken;
    };
    // Each of the first three rows breaks one condition (something held, chat hidden, the right
    // action); only the last meets them all.
    const Case cases[] = {{"nothing held", false, false, UICursorItem::kActionDropItem, false},
                          {"typing in the chat", true, true, UICursorItem::kActionDropItem, false},
                          {"another action", true, false, 28, false},
                          {"held", true, false, UICursorItem::kActionDropItem, true}};
    UIWindow chat;
    ui->GetPlayerHud()->SetWindow(HudWindow::Chat, &chat);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        chat.SetVisible(c.chatShown);
        if (c.holding)
            Cursor().SetCursorHandler(Noting(), true);
        EXPECT_EQ(Cursor().HandleAction(c.action, false, false, false), c.taken);
        // The log is checked besides the return value, so a refused action must also have left the
        // handler unactivated.
        EXPECT_EQ(std::count(log.begin(), log.end(), "world"), c.taken ? 1 : 0);
        Cursor().SetCursorHandler(nullptr);
    }
    chat.SetVisible(false);
    // The chat window is a local of this test, so the HUD must drop its pointer before the window
    // is destroyed.
    ui->GetPlayerHud()->SetWindow(HudWindow::Chat, nullptr);
}

TEST_F(CursorItemTest, EscapeAnswersForTheHandlerAndNothingHeldLeavesItToTheHud)
{
    EXPECT_FALSE(Cursor().HandleEscape());
    Cursor().SetCursorHandler(Noting(), true);
    EXPECT_TRUE(Cursor().HandleEscape());
    // "cancel" being last also shows that Escape does not delete the handler: it stays, complete,
    // until the mouse moves.
    EXPECT_EQ(log.back(), "cancel");
}

// Escape on the in-game screen reaches what the cursor holds before the HUD: the held pebble goes
// back to the bags and the exit window stays shut; with nothing held the same key opens it. The
// HUD's own way to the exit window gives the held thing back first too.
TEST_F(CursorItemTest, EscapeGivesTheHeldItemBackBeforeTheExitWindowOpens)
{
    InputDevice::ButtonEvent escape;
    escape.key = 1;
    escape.released = 0;
    UIPlayerHud& hud = *ui->GetPlayerHud();

    const uint32_t first = HoldPebble();
    ASSERT_FALSE(InBags(first));
    EXPECT_TRUE(ui->HandleKeyEvent(escape));
    EXPECT_TRUE(InBags(first));
    EXPECT_FALSE(hud.IsExitWindowShown());
    // The cancelled handler is still held after Escape; this move releases it, so the second
    // Escape meets an empty cursor.
    Cursor().UpdateMousePosition(Mouse(1, 1));
    ASSERT_EQ(Cursor().GetCursorHandler(), nullptr);
    EXPECT_TRUE(ui->HandleKeyEvent(escape));
    EXPECT_TRUE(hud.IsExitWindowShown()) << "nothing held: Escape is the HUD's";
    hud.HideExitWindow();

    const uint32_t second = HoldPebble();
    ASSERT_FALSE(InBags(second));
    hud.ShowExitWindow();
    EXPECT_TRUE(InBags(second));
    EXPECT_TRUE(hud.IsExitWindowShown());
    hud.HideExitWindow();
}

TEST_F(CursorItemTest, ALeftClickInTheWorldWhileHoldingDropsTheItemBesideTheHero)
{
    const uint32_t id = HoldPebble();
    ASSERT_FALSE(InBags(id));
    // A right press is not taken and leaves the pebble held for the left press that follows.
    EXPECT_FALSE(Cursor().HandleMouseEvent(Mouse(400, 300, InputDevice::MouseEvent::TypeRightDown)));
    EXPECT_TRUE(Cursor().HandleMouseEvent(Mouse(400, 300, InputDevice::MouseEvent::TypeLeftDown)));
    // Lets the world run before the ground is searched; the search goes by record, not by the held
    // id.
    StepFrames(3, 16);
    // It lies beside the hero (as the world's own copy) and no longer in the bags.
    EXPECT_EQ(ItemsNearHero(kPebble).size(), 1u);
    EXPECT_FALSE(InBags(id));
    // Finished: the next mouse event lets it go.
    Cursor().UpdateMousePosition(Mouse(1, 1));
    EXPECT_EQ(Cursor().GetCursorHandler(), nullptr);
}

TEST_F(CursorItemTest, AReplacedHandlerIsCancelledNotDeleted)
{
    Cursor().SetCursorHandler(Noting(), true);
    log.clear();
    Cursor().SetCursorHandler(Noting(), true);
    // Guards the two indexed reads below. Only the first two entries are compared, since the new
    // handler's own calls share this log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "cancel");
    EXPECT_EQ(log[1], "delete");

    // A real item held when another handler comes goes back to the bags.
    Cursor().SetCursorHandler(nullptr);
    const uint32_t id = HoldPebble();
    // The cancel that comes with a replacement is what returns the pebble; a bare delete would not
    // show it in the bags.
    Cursor().SetCursorHandler(Noting(), true);
    EXPECT_TRUE(InBags(id));
    Cursor().SetCursorHandler(nullptr);
}

TEST_F(CursorItemTest, TheEndOfTheScreenGivesAHeldItemBackOrDropsItWhenTheBagsAreFull)
{
    // The full case runs last because its fillers are never taken out again.
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full bags" : "room in the bags");
        const uint32_t id = HoldPebble();
        std::vector<uint32_t> fillers;
        if (full) {
            // Filling starts after the pebble has left its place, so that place is filled too. The
            // loop ends at the first refusal; 400 is only an upper bound.
            for (int n = 0; n < 400; ++n) {
                Item* filler = Carried(kPebble);
                if (!Bags().AddItem(filler->GetObjectId(), true))
                    break;
                fillers.push_back(filler->GetObjectId());
            }
            ASSERT_FALSE(fillers.empty());
        }
        // Destroying the screen while the pebble is held is the event under test.
        ui.reset();
        StepFrames(3, 16);
        if (full) {
            EXPECT_FALSE(InBags(id));
            EXPECT_EQ(ItemsNearHero(kPebble).size(), 1u) << "not on the ground either";
        } else {
            EXPECT_TRUE(InBags(id));
            std::vector<uint32_t> released;
            // Clears the pebble out, so the next pass can put a new one at 0, 0.
            Bags().RemoveItem(id, released);
        }
        // The next pass needs a new screen, since HoldPebble hands its handler to the screen's
        // cursor item.
        ui = std::make_unique<InGameUI>(&cursors);
    }
}

} // namespace
} // namespace GAME
