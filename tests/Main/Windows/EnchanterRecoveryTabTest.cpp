/*
 * Tests the tab that parts a relic from its item for a price. A socketed sword is dropped into the
 * tab's box, and an update then refreshes the price and the two buttons. A button press opens a
 * question, and the recovery goes ahead only after a yes, which the tab picks up in a later
 * update. The tests therefore keep to the order drop, update, press, answer, update.
 */
#include <string>

#include <gtest/gtest.h>

#include "Game/Items/ItemEquipment.h"
#include "Game/Rules/DialogManager.h"
#include "Main/Windows/UIEnchanterRecoveryTab.h"
#include "EnchanterFixture.h"

namespace GAME {
namespace {

class EnchanterRecoveryTabTest : public EnchanterTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EnchanterTest::SetUp());
        tab.LoadFromRecord(kRecoveryTab);
        tab.SetInGameUI(ui.get());
        tab.SetPlayerId(hero->GetObjectId());
        // A tab that is not shown turns results away, as the end of the last test checks, so it
        // has to be shown from the start.
        tab.SetShown(true);
    }

    // A socketed sword costing 1003 in the box.
    Item* PutSocketed()
    {
        // The relic matters: the recovery box refuses an item without one, and the drop would then
        // leave the box empty.
        Item* sword = Make(kCostlySword, "", kRelic);
        Drop(tab, 120, 320, sword);
        // The price and the buttons are read after an update, so the helper makes one before it
        // returns.
        tab.Update(16);
        return sword;
    }

    UIEnchanterRecoveryTab tab;
};

TEST_F(EnchanterRecoveryTabTest, ThePriceIsTheItemCostTimesTheRecoveryFactor)
{
    hero->AddMoney(1000);
    Item* sword = PutSocketed();
    ASSERT_EQ(sword->GetItemCost(false), 1003u);
    // The product is 1003 * 0.25 = 250.75, and the fraction is dropped, not rounded up to 251.
    EXPECT_EQ(tab.GetCost(), 250);
    EXPECT_EQ(tab.GetCostNumber().GetText(), u"250");
}

TEST_F(EnchanterRecoveryTabTest, BothButtonsStayOffWithoutAReadyItemOrEnoughMoney)
{
    struct Case
    {
        const char* name;
        unsigned money;
        bool item;
        bool result;
        bool enabled;
    };
    // The price is 250, so 249 and 250 lie on either side of the limit. The second case has money
    // enough and fails only because its item counts as a result.
    const Case cases[] = {
        {"no item", 1000, false, false, false},
        {"a result still in the box", 1000, true, true, false},
        {"one short of the price", 249, true, false, false},
        {"the price exactly", 250, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is emptied first, since the tab is shared by the cases and an item left by the
        // last one would decide this one.
        tab.GetBox().ReturnItem();
        // AddMoney adds to what is there, so the purse is brought to zero to make the case's sum
        // exact.
        hero->SubtractMoney(hero->GetCurrentMoney());
        hero->AddMoney(c.money);
        // The way in makes the difference: SetItem marks the sword as a result, while PutSocketed
        // drops it as a player would.
        if (c.item && c.result)
            tab.GetBox().SetItem(Make(kCostlySword, "", kRelic)->GetObjectId());
        else if (c.item)
            PutSocketed();
        tab.Update(16);
        EXPECT_EQ(!tab.GetRelicButton().IsDisabled(), c.enabled);
        EXPECT_EQ(!tab.GetItemButton().IsDisabled(), c.enabled);
    }
}

TEST_F(EnchanterRecoveryTabTest, EachRecoveryAsksAndActsOnlyOnYesAndTheResultWaitsInTheBox)
{
    hero->AddMoney(1000);
    Item* sword = PutSocketed();
    // The sword is destroyed by the recovery: only its id is asked after.
    const uint32_t swordId = sword->GetObjectId();
    DialogManager& dialogs = gGameEngine->GetDialogManager();

    struct Ask
    {
        UIBitmapButton* button;
        int party;
    };
    // Both buttons are first answered with no. The sword stays in the box, so the second button
    // and the later yes can use the same one.
    for (const Ask& ask : {Ask{&tab.GetRelicButton(), UIEnchanterRecoveryTab::kRelicParty},
                           Ask{&tab.GetItemButton(), UIEnchanterRecoveryTab::kItemParty}}) {
        tab.OnButtonEvent(UIButtonListener::EventPressed, ask.button);
        EXPECT_EQ(dialogs.GetTopInterestedParty(), ask.party);
        // The dialog is taken away by hand and the answer is given separately through Answer,
        // under the same party number.
        dialogs.RemoveTopDialog();
        Answer(ask.party, false);
        // The answer takes effect in the update, after which the tab waits no longer.
        tab.Update(16);
        EXPECT_FALSE(tab.IsAwaitingAnswer());
        EXPECT_EQ(tab.GetBox().GetItem(), swordId) << "a no leaves the item";
    }

    tab.OnButtonEvent(UIButtonListener::EventPressed, &tab.GetRelicButton());
    Answer(UIEnchanterRecoveryTab::kRelicParty, true);
    tab.Update(16);
    EXPECT_EQ(tab.GetBox().GetItem(), 0u);
    // The box is empty at once, but the payment and the loss of the sword are checked only after
    // two more frames. The purse then holds 1000 - 250 = 750.
    StepFrames(2, 16);
    EXPECT_EQ(hero->GetCurrentMoney(), 750u);
    EXPECT_FALSE(hero->HasItem(swordId));

    // The result handed to the tab waits in the box with the buttons off.
    Item* result = Make(kCostlySword);
    EXPECT_TRUE(tab.ReceiveResult(result->GetObjectId()));
    tab.Update(16);
    EXPECT_EQ(tab.GetBox().GetItem(), result->GetObjectId());
    EXPECT_TRUE(tab.GetRelicButton().IsDisabled());
    Click(tab, 120, 320);
    EXPECT_EQ(HeldId(), result->GetObjectId());
    EXPECT_EQ(tab.GetBox().GetItem(), 0u);

    // The box is empty again, as it was when the first result was accepted, so the refusal comes
    // from the tab being hidden.
    tab.SetShown(false);
    EXPECT_FALSE(tab.ReceiveResult(result->GetObjectId()));
}

} // namespace
} // namespace GAME
