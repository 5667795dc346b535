/*
 * Checks when a scene view lets go of the paper doll it shows, and which equipment box a mouse
 * event over the character view ends in. The box depends on the item on the cursor and on what the
 * view's player already wears. Box tests put an item on the cursor with Hold, send an event with
 * Press and compare the click that the player HUD recorded last.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Widgets/InGame/Scene/UICharacterSceneView.h"
#include "Support/Game/ControllerRecords.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/ItemRecords.h"

namespace GAME {
namespace {

// The hero with a player controller, its paper doll and the in-game UI whose
// cursor carries the items.
class CharacterSceneViewTest : public FightWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        controllerRecords.Controller("Records/Controllers/Player/PlayerController.dbr", "ControllerPlayer");
        ItemRecords items(records);
        items.Ring();
        items.Helm();
        items.Amulet();
        items.Sword();
        items.Vestment();
        Mount();
        hero = DynamicCast<Player>(Spawn(kHero, Vec3(10, 0, 10)));
        ASSERT_NE(hero, nullptr);
        // The controller is looked up after this call. The doll, spawned from the same record,
        // does not get the call and later serves as the player without a player controller.
        hero->SetIsControllingCharacter(true);
        controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
        ASSERT_NE(controller, nullptr);
        doll = DynamicCast<Player>(Spawn(kHero, Vec3(12, 0, 10)));
        ASSERT_NE(doll, nullptr);
        hero->SetPaperDoll(doll);
        view = std::make_unique<UICharacterSceneView>();
        view->SetPlayerId(hero->GetObjectId());
        view->SetInGameUI(&ui);
        UISceneViewParams params;
        params.rect = Rect(0, 0, 100, 100);
        view->SetParameters(params, 0x1);
    }

    void TearDown() override
    {
        // Views and handlers give their resources back while the engine lives.
        view.reset();
        // The UI is a member and outlives this function, so a handler left by Hold has to go here,
        // before the base class tears down.
        ui.GetCursorItem()->SetCursorHandler(nullptr);
        FightWorldTest::TearDown();
    }

    uint32_t Make(const char* record)
    {
        Item* item = ObjectManager::Get()->CreateObjectFromFile<Item>(record);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns an id. A failed creation gives 0, which also stands for an empty slot
        // below.
        EXPECT_NE(item, nullptr) << record;
        return item != nullptr ? item->GetObjectId() : 0;
    }

    // The cursor carries the item.
    void Hold(uint32_t itemId)
    {
        // Handed over to the cursor item; the test keeps no pointer to it.
        auto* handler = new CursorHandlerItemMove;
        handler->SetId(itemId);
        ui.GetCursorItem()->SetCursorHandler(handler);
    }

    UIPlayerHud::EquipmentBoxClick Press(int type = InputDevice::MouseEvent::TypeLeftDown)
    {
        InputDevice::MouseEvent event;
        event.type = type;
        event.x = 50;
        event.y = 50;
        UIWidget* taker = nullptr;
        // The event must be taken even when it reaches no box; callers recognise that case by box
        // 0.
        EXPECT_TRUE(view->HandleMouseEvent(event, Vec2(), &taker));
        // The view, or the character window's box the click went on to.
        EXPECT_NE(taker, nullptr);
        return ui.GetPlayerHud()->GetLastEquipmentBoxClick();
    }

    Player* hero = nullptr;
    Player* doll = nullptr;
    ControllerPlayer* controller = nullptr;
    InGameUI ui{nullptr};
    std::unique_ptr<UICharacterSceneView> view;
};

// CheckOwner drops doll and region together when the owner's id no longer finds an object or the
// owner shows another doll. An owner id of 0 turns the check off, so the last case keeps the doll
// although its owner is destroyed.
TEST_F(CharacterSceneViewTest, AViewForgetsAPaperDollItsOwnerNoLongerShows)
{
    struct Case
    {
        const char* name;
        bool ownerGone;
        bool dollChanged;
        bool checked;
        bool kept;
    };
    for (const Case& c : {Case{"owner shows it", false, false, true, true},
                          Case{"doll changed", false, true, true, false},
                          Case{"owner gone", true, false, true, false},
                          Case{"unchecked", true, false, false, true}}) {
        SCOPED_TRACE(c.name);
        Player* owner = DynamicCast<Player>(Spawn(kHero, Vec3(14, 0, 10)));
        ASSERT_NE(owner, nullptr);
        owner->SetPaperDoll(doll);
        UISceneView shown;
        shown.SetRegion(region);
        shown.SetPlayer(doll);
        shown.SetOwnerId(c.checked ? owner->GetObjectId() : 0);
        if (c.dollChanged)
            owner->SetPaperDoll(hero);
        if (c.ownerGone)
            ObjectManager::Get()->DestroyObjectEx(owner, __FILE__, __LINE__);
        shown.CheckOwner();
        EXPECT_EQ(shown.GetPlayer(), c.kept ? doll : nullptr);
        EXPECT_EQ(shown.GetRegion(), c.kept ? region : nullptr);
        if (!c.ownerGone)
            ObjectManager::Get()->DestroyObjectEx(owner, __FILE__, __LINE__);
    }
}

// The presses all land on the same point of the view, so the held item alone decides the box: a
// helm gives 1, a sword 8.
TEST_F(CharacterSceneViewTest, AClickGoesToTheBoxThatFitsTheHeldItem)
{
    struct Case
    {
        const char* record;
        int box;
    };
    for (const Case& c : {Case{ItemRecords::kHelm, 1}, Case{ItemRecords::kAmulet, 2}, Case{ItemRecords::kVestment, 3},
                          Case{ItemRecords::kRing, 5}, Case{ItemRecords::kSword, 8}}) {
        SCOPED_TRACE(c.record);
        Hold(Make(c.record));
        const UIPlayerHud::EquipmentBoxClick click = Press();
        EXPECT_EQ(click.box, c.box);
        EXPECT_TRUE(click.buttonDown);
        EXPECT_TRUE(click.leftButton);
    }
}

TEST_F(CharacterSceneViewTest, ARingGoesToTheSecondFingerOnceTheFirstHoldsOne)
{
    uint32_t worn = Make(ItemRecords::kRing);
    Hold(Make(ItemRecords::kRing));
    EXPECT_EQ(Press().box, 5);
    controller->GetEquipmentCtrl().PlaceItem(EquipmentCtrlLocation_Finger1, worn);
    // Without this check, a failed placement would show up only as a wrong box below.
    ASSERT_NE(controller->GetEquipmentCtrl().GetItem(EquipmentCtrlLocation_Finger1), 0u);
    EXPECT_EQ(Press().box, 6);
    EXPECT_EQ(Press(InputDevice::MouseEvent::TypeRightDown).leftButton, false);
}

TEST_F(CharacterSceneViewTest, AMouseMoveReachesTheBoxWithBothFlagsFalse)
{
    // A move chooses its box from the held item as a press does; the flags alone tell the two
    // apart.
    Hold(Make(ItemRecords::kHelm));
    const UIPlayerHud::EquipmentBoxClick click = Press(InputDevice::MouseEvent::TypeState);
    EXPECT_EQ(click.box, 1);
    EXPECT_FALSE(click.buttonDown);
    EXPECT_FALSE(click.leftButton);
}

TEST_F(CharacterSceneViewTest, NothingHeldOrNoPlayerControllerReachesNoBox)
{
    EXPECT_EQ(Press().box, 0);
    Hold(Make(ItemRecords::kHelm));
    // With the hero as player this helm would reach box 1, so the 0 comes from the change of
    // player. The UI is new for each test, so no earlier test's click can be read back.
    view->SetPlayerId(doll->GetObjectId());
    EXPECT_EQ(Press().box, 0);
}

} // namespace
} // namespace GAME
