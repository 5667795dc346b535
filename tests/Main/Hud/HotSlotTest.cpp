/*
 * Checks the HUD's hot slots from the outside: layout and numbering, the look of a button, what a
 * slot may hold, and how keys, cursor drops, clicks and rollovers act on it. Most tests call
 * Start, put an option into one of the player's slots, send an update or an input event and then
 * read the button or the slot controller. Slot numbers tie the two sides together: 0 to 9 are the
 * first bar, 10 and 11 the primary and secondary buttons, 14 to 23 the second bar. A scripted
 * option stands in where status, count or targeting must be under the test's control.
 */
#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Cursor/CursorHandlerHotSlotOption.h"
#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Game/Items/Inventory/PlayerHotSlotCtrl.h"
#include "Game/Items/Player.h"
#include "Game/Skills/SkillManager.h"
#include "HotSlotFixture.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowHudSlotSelect.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"

namespace GAME {
namespace {

using HotSlotTest = HotSlotFixture;
using MouseType = InputDevice::MouseEvent;

// One slot over player slot 0, outside the HUD.
std::unique_ptr<UIHotSlot> LooseSlot(Player& hero, InGameUI* ui, int index = 0, const char* record = nullptr)
{
    // Loose slots all get key action 9, whatever their index. Without a record the slot has no
    // default rollover, which the rollover test relies on.
    auto slot = std::make_unique<UIHotSlot>(index, 9);
    if (record != nullptr)
        slot->LoadFromRecord(record);
    slot->SetPlayerId(hero.GetObjectId());
    slot->SetInGameUI(ui);
    return slot;
}

// Both bars are expected at the same screen positions and on the same key actions, 9 to 18; only
// the player slot behind a button differs.
TEST_F(HotSlotTest, TheHudMakesTwoBarsOfTenSharingTheKeyActionsAndTwoSkillButtons)
{
    ASSERT_NE(Start(), nullptr);
    for (int bar = 0; bar < 2; ++bar) {
        ASSERT_EQ(Hud().GetHotSlotBar(bar).size(), 10u);
        for (int n = 0; n < 10; ++n) {
            UIHotSlot* slot = Hud().GetHotSlot(bar, n);
            ASSERT_NE(slot, nullptr);
            // The second bar starts at 14, not 10, because 10 and 11 belong to the skill buttons:
            // button 3 of bar 1 is player slot 17.
            EXPECT_EQ(slot->GetIndex(), (bar == 0 ? 0 : 14) + n);
            EXPECT_EQ(slot->GetKeyAction(), 9 + n);
            const Rect button = slot->GetButtonRect();
            EXPECT_FLOAT_EQ(button.x, 100.0f + 50.0f * static_cast<float>(n + 1));
            EXPECT_FLOAT_EQ(button.y, kToolbarY + 10.0f);
        }
    }
    EXPECT_EQ(Hud().GetPrimarySkillButton()->GetIndex(), 10);
    EXPECT_EQ(Hud().GetSecondarySkillButton()->GetIndex(), 11);
    EXPECT_EQ(Hud().GetPrimarySkillButton()->GetKeyAction(), 0);
    // Both indexes are one past the end (bars are 0 and 1, buttons 0 to 9), and a null is expected
    // instead of a slot.
    EXPECT_EQ(Hud().GetHotSlot(2, 0), nullptr);
    EXPECT_EQ(Hud().GetHotSlot(0, 10), nullptr);
}

// The status decides how the button is shown, in one table; a locked slot
// is disabled with its face whatever the status.
TEST_F(HotSlotTest, TheStatusTableDecidesTheButtonsLook)
{
    ASSERT_NE(Start(), nullptr);
    struct Row
    {
        int status;
        bool disabled;
        bool face;
        bool blue;
        bool red;
        // -1: the fill is not the status's business.
        float fill;
    };
    const Row rows[] = {
        {1, false, false, false, false, -1.0f}, {2, true, true, false, false, 0.25f},
        {3, true, false, true, false, -1.0f},   {6, true, false, false, true, -1.0f},
        {0, true, true, false, false, 0.0f},   {4, true, true, false, false, 0.0f},
        {5, true, true, false, false, 0.0f},
    };
    // Button 0 of bar 0 shows player slot 0, the slot that the scripted option goes into on the
    // next line.
    UIHotSlot& slot = *Hud().GetHotSlot(0, 0);
    ScriptedHotSlotOption* option = PutScripted(0, 1);
    ASSERT_NE(option, nullptr);
    // Set once for all rows, so the fill shows which statuses pass the cooldown on: status 2 must
    // give 0.25, while 0, 4 and 5 must give 0 despite the same value.
    option->completion = 0.25f;
    for (const Row& row : rows) {
        option->status = row.status;
        // The lock may add to the disabled look but must leave the highlights alone. Status 3
        // unlocked is disabled with blue and no disabled face; locked, it gains the face and stays
        // blue.
        for (bool locked : {false, true}) {
            slot.SetLocked(locked);
            // The update has to follow both the status and the lock, as the checks below read the
            // look it leaves on the button.
            slot.Update(16);
            UIHotSlotButton& button = slot.GetButton();
            SCOPED_TRACE(testing::Message() << "status " << row.status << (locked ? " locked" : ""));
            EXPECT_EQ(button.IsDisabled(), row.disabled || locked);
            EXPECT_EQ(button.IsDisabledFaceShown(), row.face || locked);
            EXPECT_EQ(slot.IsHighlightBlue(), row.blue);
            EXPECT_EQ(slot.IsHighlightRed(), row.red);
            // Rows with -1 skip the check, so whatever fill an earlier row left behind does not
            // matter to them.
            if (row.fill >= 0.0f) {
                EXPECT_FLOAT_EQ(button.GetRechargeFraction(), row.fill);
            }
        }
    }
}

// Runs one slot through empty, filled and counted, with an update after each change since the
// button is read only after it.
TEST_F(HotSlotTest, FacesFollowTheOptionAndTheCountShowsOnlyWhenCounted)
{
    ASSERT_NE(Start(), nullptr);
    UIHotSlot& slot = *Hud().GetHotSlot(0, 2);
    slot.Update(16);
    EXPECT_FALSE(slot.GetButton().GetUpFace().HasTexture()) << "an empty slot has no face";
    EXPECT_GT(slot.GetButtonRect().width, 0.0f) << "but keeps its size to be clicked";
    ScriptedHotSlotOption* option = PutScripted(2, 2);
    slot.Update(16);
    EXPECT_TRUE(slot.GetButton().GetUpFace().HasTexture());
    // Zero is a real count and must be displayed; the scripted option's own default is -1.
    option->count = 0;
    slot.Update(16);
    // Looks for the digit inside the text instead of comparing the whole, so formatting around the
    // number may change freely.
    EXPECT_NE(slot.GetCountText().GetText().find(u"0"), std::u16string::npos);
    option->count = 7;
    slot.Update(16);
    EXPECT_NE(slot.GetCountText().GetText().find(u"7"), std::u16string::npos);
}

// The key of action 9 fires slot 0 of the shown bar (slot 14 on the other
// bar); a slot waiting for a target shows pressed.
TEST_F(HotSlotTest, TheSlotsKeyActionActivatesItsOptionThroughTheButton)
{
    ASSERT_NE(Start(), nullptr);
    ScriptedHotSlotOption* first = PutScripted(0, 1);
    // Slot 14 is the first button of the second bar. It has the same key action as slot 0, so a
    // key sent to the wrong bar would show in its counter.
    ScriptedHotSlotOption* second = PutScripted(14, 2);
    first->wantsTarget = true;
    Hud().Update(16);
    // Sent to the HUD, which has to pick the bar; the first bar is the one shown at the start.
    EXPECT_TRUE(Hud().HandleAction(9, false, false, false));
    EXPECT_EQ(first->activations, 1);
    EXPECT_EQ(second->activations, 0);
    Hud().Update(16);
    EXPECT_TRUE(Hud().GetHotSlot(0, 0)->GetButton().IsPressed()) << "waiting for a target";
    EXPECT_FALSE(Hud().HandleAction(50, false, false, false)) << "action 50 is no slot's";

    // The second bar is not on show, so its slot gets the update and the key directly, bypassing
    // the HUD's choice of bar.
    UIHotSlot& secondBar = *Hud().GetHotSlot(1, 0);
    secondBar.Update(16);
    EXPECT_TRUE(secondBar.HandleAction(9, false, false, false));
    EXPECT_EQ(second->activations, 1);

    // Locked, the key is taken but fires nothing.
    Hud().SetHotSlotsLocked(true);
    Hud().GetHotSlot(0, 0)->Update(16);
    // Ends the wait for a target that began with the first key press. After that, a count still at
    // 1 is down to the lock and not to a slot that was already active.
    hero->GetPlayerHotSlotCtrl().DeactivateActiveSlot();
    Hud().GetHotSlot(0, 0)->Update(16);
    // True means the key was consumed, which is separate from firing: the counter below must not
    // move.
    EXPECT_TRUE(Hud().GetHotSlot(0, 0)->HandleAction(9, false, false, false));
    EXPECT_EQ(first->activations, 1);
    EXPECT_TRUE(Hud().GetHotSlot(0, 0)->IsLocked());
    EXPECT_TRUE(Hud().GetPrimarySkillButton()->IsLocked());
}

// Which skills a slot may hold, over every kind of skill and every index.
TEST_F(HotSlotTest, CanHoldSkillTable)
{
    ASSERT_NE(Start(), nullptr);
    SkillManager& skills = hero->GetSkillManager();
    // Both ids are asserted to be nonzero, since a zero would turn their rows into tests of no
    // skill at all.
    const uint32_t attack = skills.GetDefaultSkillId();
    const uint32_t pool = skills.GetDefaultWPSkillId();
    ASSERT_NE(attack, 0u);
    ASSERT_NE(pool, 0u);
    struct Kind
    {
        const char* name;
        uint32_t id;
        bool primary;    // slot 10
        bool elsewhere;  // 0-9, 11, 14-23
    };
    // Aura and Unlearned fail everywhere for different reasons: Aura is learned but passive,
    // Unlearned is a weapon attack still at level 0. Wall and the default attack are opposites,
    // one barred from slot 10 and the other allowed only there.
    const Kind kinds[] = {
        // The weapon pool behind the default attack is no primary skill of its own.
        {"default attack", attack, true, false},      {"default pool", pool, false, false},
        {"Strike", SkillId(kStrike), true, true},     {"Bolt", SkillId(kBolt), true, true},
        {"Wall", SkillId(kWall), false, true},        {"Aura", SkillId(kAura), false, false},
        {"Unlearned", SkillId(kUnlearned), false, false}, {"no skill", 999999u, false, false},
    };
    for (const Kind& kind : kinds) {
        // Takes the ends of each range and the numbers just outside: 0 and 9, the skill buttons 10
        // and 11, the gap 12 and 13, then 14 and 23, with 24 and -1 beyond both ends.
        for (int index : {0, 9, 10, 11, 12, 13, 14, 23, 24, -1}) {
            UIHotSlot slot(index, 0);
            slot.SetPlayerId(hero->GetObjectId());
            // Slot 10 is decided first, then the indexes that hold nothing, then the rest. Wall
            // gives false at 10, false at 12 and true at 11.
            const bool expected = index == 10 ? kind.primary
                                  : (index == 12 || index == 13 || index < 0 || index > 23) ? false
                                                                                          : kind.elsewhere;
            EXPECT_EQ(slot.CanHoldSkill(kind.id), expected) << kind.name << " in slot " << index;
        }
    }
    UIHotSlot noPlayer(0, 0);
    EXPECT_FALSE(noPlayer.CanHoldSkill(SkillId(kStrike))) << "without a player nothing";
}

// Needs no engine or hero, as the answer depends on the index alone. The accepted indexes are
// those for ordinary skills without 10: the primary button takes no items, the secondary does.
TEST(HotSlotItemsTest, CanHoldItemsTable)
{
    for (int index = -1; index <= 25; ++index) {
        const bool expected = (index >= 0 && index <= 9) || index == 11 || (index >= 14 && index <= 23);
        EXPECT_EQ(UIHotSlot(index, 0).CanHoldItems(), expected) << index;
    }
}

// A skill dropped from the cursor is assigned; with Ctrl the cursor keeps it.
TEST_F(HotSlotTest, ASkillDroppedFromTheCursorIsAssignedAndCtrlKeepsItOnTheCursor)
{
    ASSERT_NE(Start(), nullptr);
    auto* handler = new CursorHandlerHotSlotOption();
    handler->SetId(SkillId(kBolt));
    // An option is made by hand only if setting the id has not already produced one, so the drag
    // carries Bolt either way.
    if (handler->GetOption() == nullptr) {
        auto* option = new HotSlotOptionSkill(SkillId(kBolt));
        option->SetPlayer(hero);
        handler->SetOption(option);
    }
    ui->GetCursorItem()->SetCursorHandler(handler);
    const Vec2 first = SlotCentre(0);
    const Vec2 second = SlotCentre(1);
    UIHotSlot& slotOne = *Hud().GetHotSlot(0, 0);
    UIHotSlot& slotTwo = *Hud().GetHotSlot(0, 1);

    // A plain move comes before the press and must mark the slot as a place to drop. The event's
    // own position decides this, so it has to be the centre of the same slot.
    EXPECT_TRUE(slotTwo.HandleMouseEvent(Mouse(second.x, second.y, MouseType::TypeState), Vec2(), nullptr));
    EXPECT_TRUE(slotTwo.IsCursorPlaceable());
    // The Ctrl drop has to come first: it leaves Bolt on the cursor for the second drop, which
    // takes it away.
    EXPECT_TRUE(slotTwo.HandleMouseEvent(Mouse(second.x, second.y, MouseType::TypeLeftDown, true), Vec2(), nullptr));
    ASSERT_NE(slotTwo.GetOption(), nullptr);
    EXPECT_EQ(slotTwo.GetOption()->GetSkillId(), SkillId(kBolt));
    ASSERT_NE(handler->GetOption(), nullptr) << "Ctrl keeps the skill on the cursor";

    // A right press also drops. On an empty slot with nothing on the cursor the same press opens
    // the chooser, hence the check below that it stays shut.
    EXPECT_TRUE(slotOne.HandleMouseEvent(Mouse(first.x, first.y, MouseType::TypeRightDown), Vec2(), nullptr));
    ASSERT_NE(slotOne.GetOption(), nullptr);
    EXPECT_EQ(slotOne.GetOption()->GetSkillId(), SkillId(kBolt));
    EXPECT_EQ(handler->GetOption(), nullptr) << "without Ctrl the drag ends";
    EXPECT_FALSE(Hud().GetSlotSelectWindow()->IsVisible()) << "a drop opens no chooser";

    // Off the button nothing is marked and the event is not taken.
    EXPECT_FALSE(slotOne.HandleMouseEvent(Mouse(5.0f, 5.0f, MouseType::TypeState), Vec2(), nullptr));
    EXPECT_FALSE(slotOne.IsCursorPlaceable());
}

// Through the HUD every slot of the bar hears the mouse: the slot it left
// loses its mark.
TEST_F(HotSlotTest, TheSlotTheCursorLeavesLosesItsDropMark)
{
    // The moves go to the HUD and not to one slot, because the slot being left must also get the
    // event that lies outside it. Between the moves the cursor goes from (320, 734) to (170, 734).
    ASSERT_NE(Start(), nullptr);
    auto* handler = new CursorHandlerHotSlotOption();
    auto* option = new HotSlotOptionSkill(SkillId(kStrike));
    option->SetPlayer(hero);
    handler->SetOption(option);
    ui->GetCursorItem()->SetCursorHandler(handler);
    const Vec2 third = SlotCentre(3);
    const Vec2 first = SlotCentre(0);
    Hud().HandleMouseEvent(Mouse(third.x, third.y, MouseType::TypeState), Vec2(), nullptr);
    EXPECT_TRUE(Hud().GetHotSlot(0, 3)->IsCursorPlaceable());
    Hud().HandleMouseEvent(Mouse(first.x, first.y, MouseType::TypeState), Vec2(), nullptr);
    EXPECT_TRUE(Hud().GetHotSlot(0, 0)->IsCursorPlaceable());
    EXPECT_FALSE(Hud().GetHotSlot(0, 3)->IsCursorPlaceable());
    ui->GetCursorItem()->SetCursorHandler(nullptr);
}

TEST_F(HotSlotTest, AnItemOnTheCursorIsRefusedAndDrawnRed)
{
    ASSERT_NE(Start(), nullptr);
    ui->GetCursorItem()->SetCursorHandler(new CursorHandlerItemMove());
    // Index 3 is among those that CanHoldItems accepts, so the refusal here does not come from the
    // slot's number. The press is still taken, and the slot stays empty.
    UIHotSlot& slot = *Hud().GetHotSlot(0, 3);
    const Vec2 at = SlotCentre(3);
    EXPECT_TRUE(slot.HandleMouseEvent(Mouse(at.x, at.y, MouseType::TypeLeftDown), Vec2(), nullptr));
    EXPECT_TRUE(slot.IsCursorRefused());
    EXPECT_EQ(slot.GetOption(), nullptr);
    ui->GetCursorItem()->SetCursorHandler(nullptr);
}

// A right click on an empty slot ends the slot waiting for a target and
// opens the chooser over that slot.
TEST_F(HotSlotTest, RightClickingAnEmptySlotEndsTheActiveSlotAndOpensTheChooserOverIt)
{
    ASSERT_NE(Start(), nullptr);
    ScriptedHotSlotOption* waiting = PutScripted(0, 1);
    waiting->wantsTarget = true;
    // Fired through the controller, with no key or button involved. The assertion that follows
    // makes sure a slot really is waiting, or the later check that none is would pass for nothing.
    hero->GetPlayerHotSlotCtrl().ActivateHotSlot(0);
    ASSERT_TRUE(hero->GetPlayerHotSlotCtrl().IsAnySlotActive());
    const Vec2 at = SlotCentre(4);
    Hud().HandleMouseEvent(Mouse(at.x, at.y, MouseType::TypeState), Vec2(), nullptr);
    Hud().HandleMouseEvent(Mouse(at.x, at.y, MouseType::TypeRightDown), Vec2(), nullptr);
    EXPECT_FALSE(hero->GetPlayerHotSlotCtrl().IsAnySlotActive());
    UIWindowHudSlotSelect* chooser = Hud().GetSlotSelectWindow();
    ASSERT_TRUE(chooser->IsVisible());
    // The chooser must remember which slot it was opened for and line up with that button's
    // corner: button 4 is at x = 100 + 50 * 5 = 350, y = 714.
    EXPECT_EQ(chooser->GetHotSlot(), Hud().GetHotSlot(0, 4));
    EXPECT_FLOAT_EQ(chooser->GetWindowRect().x, Hud().GetHotSlot(0, 4)->GetButtonRect().x);
    EXPECT_FLOAT_EQ(chooser->GetWindowRect().y, kToolbarY + 10.0f);
}

TEST_F(HotSlotTest, TheRolloverNamesTheOptionOrTellsHowToChooseOne)
{
    ASSERT_NE(Start(), nullptr);
    // Has neither an option nor a record, so the rollover falls back to the general hint. Start
    // enters no text for that hint's tag, and the check looks for the tag's name.
    auto slot = LooseSlot(*hero, ui.get());
    UIRolloverRequest empty;
    slot->GetButton().GetRollover(empty);
    ASSERT_EQ(empty.lines.size(), 1u);
    EXPECT_NE(empty.lines[0].text.find(u"tagRightClickSlotOption"), std::u16string::npos);
    EXPECT_EQ(empty.placement, UIRolloverRequest::PlaceAbove);

    // Also empty, but its record names a default rollover, which must be used in place of the
    // general hint.
    auto withDefault = LooseSlot(*hero, ui.get(), 0, kSlotRecord);
    UIRolloverRequest layout;
    withDefault->GetButton().GetRollover(layout);
    ASSERT_FALSE(layout.lines.empty());
    EXPECT_NE(layout.lines[0].text.find(u"tagSlotLayoutDefault"), std::u16string::npos);

    // Fills player slot 0, which the loose slot already stands for, so its rollover changes
    // without the slot itself being touched or updated.
    PutScripted(0, 3);
    UIRolloverRequest scripted;
    slot->GetButton().GetRollover(scripted);
    ASSERT_EQ(scripted.lines.size(), 1u);
    EXPECT_EQ(scripted.lines[0].text, u"scripted 3");
    EXPECT_FLOAT_EQ(scripted.size[0], 1000.0f);

    // Potion and skill go in through the slot's own SetOption and follow each other in the same
    // slot, so the sample text seen for Bolt cannot be left over from the potion.
    HotSlotOptionPotion potion(HotSlotOption::SLOT_TYPE_HEALTH_POTION);
    potion.SetPlayer(hero);
    slot->SetOption(&potion);
    UIRolloverRequest potions;
    slot->GetButton().GetRollover(potions);
    EXPECT_TRUE(potions.sampleText.empty()) << "the sample is a skill's only";

    HotSlotOptionSkill bolt(SkillId(kBolt));
    bolt.SetPlayer(hero);
    slot->SetOption(&bolt);
    UIRolloverRequest skill;
    slot->GetButton().GetRollover(skill);
    EXPECT_EQ(skill.sampleText, u"The quick brown fox jumped over the lazy dog");
    EXPECT_EQ(skill.widthMode, UIRolloverRequest::WidthSample);
}

// The primary and secondary buttons read and write the player's primary and
// secondary slots; Escape on the primary ends a slot waiting for a target.
TEST_F(HotSlotTest, TheSkillButtonsServeThePrimaryAndSecondarySlots)
{
    ASSERT_NE(Start(), nullptr);
    PlayerHotSlotCtrl& slots = hero->GetPlayerHotSlotCtrl();
    UIHotSlotPrimary& primary = *Hud().GetPrimarySkillButton();
    UIHotSlotSecondary& secondary = *Hud().GetSecondarySkillButton();
    HotSlotOptionSkill strike(SkillId(kStrike));
    strike.SetPlayer(hero);
    // Setting the option on the button must write through to the player's primary slot; the
    // pointer comparison below shows that both read the same object and not two equal ones.
    primary.SetOption(&strike);
    ASSERT_NE(slots.GetPrimarySlot(), nullptr);
    EXPECT_EQ(slots.GetPrimarySlot()->GetSkillId(), SkillId(kStrike));
    EXPECT_EQ(primary.GetOption(), slots.GetPrimarySlot());

    ScriptedHotSlotOption waiting(4);
    waiting.SetPlayer(hero);
    waiting.wantsTarget = true;
    // The waiting option sits in the secondary slot while Escape goes to the primary button, so
    // the primary has to end a wait that is not its own.
    secondary.SetOption(&waiting);
    secondary.Activate();
    EXPECT_TRUE(secondary.IsActive());
    EXPECT_TRUE(primary.HandleEscape());
    EXPECT_FALSE(secondary.IsActive());
    // False tells the caller that Escape was not used. The first call already ended the wait, so
    // the second finds nothing to do.
    EXPECT_FALSE(primary.HandleEscape()) << "nothing left to end";
    EXPECT_FALSE(secondary.HandleEscape());
}

} // namespace
} // namespace GAME
