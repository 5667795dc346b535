/*
 * Checks how the in-game screen routes mouse and key events between the HUD, the player's
 * controller and the pause, and which cursor or message results. The fixture places a hero and a
 * goblin under a fixed camera; Send and Key feed events to the InGameUI and return whether it took
 * them. Tests then read the effect from the controller, the HUD, the cursor set or the device's
 * call log. Cursor, viewport, dialogs and messages are refreshed by Update, so a test that changes
 * such state calls Update before it looks. Time moves through StepFrames, given a frame count and
 * milliseconds per frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Display/InputDevice.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/Camera.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/DialogManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/Rules/TeamManager.h"
#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"
#include "Support/Game/FightWorld.h"
#include "Support/Game/ScriptedPlayerSkill.h"
#include "Support/NullDevice.h"
#include "Support/TestFont.h"
#include "Support/WorldBuilder.h"

namespace GAME {
namespace {

using Mouse = InputDevice::MouseEvent;

// The in-game screen over the fight world: the hero under the game camera,
// ground the camera's ray meets, a goblin foe, and the application's cursors.
class InGameUIInputTest : public FightWorldTest
{
protected:
    static constexpr const char* kControllerRecord = "Records/Controllers/Player/PlayerController.dbr";
    static constexpr uint32_t kSpace = 57;
    static constexpr uint32_t kEscape = 1;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
        controllerRecords.Controller(kControllerRecord, "ControllerPlayer");
        hero = DynamicCast<Player>(Spawn(kHero, Vec3(10, 0, 10)));
        ASSERT_NE(hero, nullptr);
        Mount();
        hero->SetIsControllingCharacter(true);
        hero->SetTeam(TeamManager::DefaultPlayerTeam());
        // The hero knows its controller by id; tests keep this pointer to see which enemy, point
        // or repeat the screen passed on.
        controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
        ASSERT_NE(controller, nullptr);
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        camera = gGameEngine->GetCamera();
        camera->SetPlayer(hero);
        camera->SetTarget(hero->GetPathPosition());
        camera->SetCameraDistance(20.0f);
        Camera eye;
        eye.SetType(Camera::Perspective);
        eye.SetFOV(0.8f);
        eye.SetCoords(Coords::LookAt(Vec3(10, 12, 2), Vec3(10, 0, 10), Vec3(0, 1, 0)));
        camera->SetRegionCamera(eye);
        WorldBlock* ground = WorldBuilder(world).Block(region, Vec3(10, -1, 10), Vec3(40, 1, 40));
        ASSERT_NE(ground, nullptr);
        ground->collides = false;
        // The goblin stands 3 to the side of the hero and 2 nearer the eye, so the two do not
        // cover each other's spot. Its monster team is what makes it a foe to the hero.
        goblin = Spawn(kGoblin, Vec3(13, 0, 8));
        ASSERT_NE(goblin, nullptr);
        goblin->SetTeam(TeamManager::DefaultMonsterTeam());
        // One frame of 16 ms lets the world and the camera take up the new objects before the
        // screen first reads them.
        StepFrames(1, 16);
        gGameEngine->SetGameLoading(false);
        ui = std::make_unique<InGameUI>(&cursors);
        ui->Update();
        ASSERT_GT(ui->GetViewport().GetWidth(), 0);
    }

    void TearDown() override
    {
        ui.reset();
        // The pause is global to the game's clock, so a test that ends while paused would
        // otherwise leave the next one with time standing still.
        if (IsGameTimePaused())
            UnpauseGameTime();
        FightWorldTest::TearDown();
    }

    // The viewport is asked for on each call, so points stay right after a test hides the HUD and
    // updates.
    Vec2 ScreenOf(const WorldVec3& point) const { return camera->Project(point, ui->GetViewport()); }
    // Aims 0.3 above the origin, at the body and not at the ground by its feet. The position is
    // read anew each time, because the goblin may have moved since the last click.
    Vec2 GoblinOnScreen() const
    {
        WorldVec3 body = goblin->GetCoords().GetOrigin();
        body.TranslateInRegion(Vec3(0, 0.3f, 0));
        return ScreenOf(body);
    }
    // The event type and the held button are separate: a TypeState event with held set is a drag,
    // and with right set too it is a drag with the right button. With held false neither button is
    // down, whatever right says.
    bool Send(int type, const Vec2& at, bool held, bool right = false)
    {
        Mouse event;
        event.type = type;
        event.x = at.x;
        event.y = at.y;
        event.left = held && !right ? 1 : 0;
        event.right = held && right ? 1 : 0;
        return ui->HandleMouseEvent(event);
    }
    bool Key(uint32_t code, bool down = true)
    {
        InputDevice::ButtonEvent event;
        event.key = code;
        event.released = down ? 0 : 1;
        return ui->HandleKeyEvent(event);
    }

    // Declared before ui, which is given its address, so that it outlives the screen.
    UICursorSet cursors;
    std::unique_ptr<InGameUI> ui;
    Player* hero = nullptr;
    Character* goblin = nullptr;
    ControllerPlayer* controller = nullptr;
    GameCamera* camera = nullptr;
};

// The cursor follows what the last mouse event found and the hover flags the
// windows set; the first match of merchant, no-buy, NPC, no-placement, foe
// wins.
TEST_F(InGameUIInputTest, TheCursorShowsWhatLiesUnderTheMouse)
{
    records.Record("Records/Dialog/Shop.dbr", {Text("globalDialogTextTag1", "tagWelcome")});
    records.Record("Records/Creatures/Trader.dbr",
                   {Text("Class", "NpcMerchant"), Text("merchantType", "Mage"), {"characterLife", 50.0f},
                    {"unloadedBoundingBoxExtents", 0.5f}, Text("dialogPak", "Records/Dialog/Shop.dbr")});
    records.Record("Records/Dialog/Greeting.dbr", {Text("defaultDialogTextTag", "tagHello")});
    records.Record("Records/Creatures/Villager.dbr",
                   {Text("Class", "Npc"), {"characterLife", 50.0f}, {"unloadedBoundingBoxExtents", 0.5f}});
    // Records have to be mounted before creatures are spawned from them.
    Mount();
    auto* trader = DynamicCast<Npc>(Spawn("Records/Creatures/Trader.dbr", Vec3(6, 0, 16)));
    auto* villager = DynamicCast<Npc>(Spawn("Records/Creatures/Villager.dbr", Vec3(15, 0, 15)));
    ASSERT_NE(trader, nullptr);
    ASSERT_NE(villager, nullptr);
    // The trader's record names its dialog, while the villager's names none and gets one here.
    // Without something to say, an NPC might not be of interest, and the two asserts below would
    // stop the test before the cursor is blamed.
    villager->Dialog_ReplaceStatic("Records/Dialog/Greeting.dbr", nullptr, false);
    ASSERT_TRUE(trader->IsOfInterest());
    ASSERT_TRUE(villager->IsOfInterest());
    StepFrames(1, 16);
    const auto onScreen = [this](const Entity& entity) {
        WorldVec3 body = entity.GetCoords().GetOrigin();
        body.TranslateInRegion(Vec3(0, 0.3f, 0));
        return ScreenOf(body);
    };

    // Row order matters, because the targeting switched on at "aiming at the ground" stays on for
    // the rows after it. Precedence can be read off pairs: with noBuy set, the trader still gives
    // CursorMerchant but the villager gives CursorNoBuy, so no-buy ranks between the two. A null
    // entity stands for the bare ground at (7, 14).
    const struct
    {
        const char* name;
        const Entity* under;
        bool noBuy;
        bool noPlacement;
        int cursor;
    } cases[] = {
        {"ground", nullptr, false, false, InGameUI::CursorDefault},
        {"a foe", goblin, false, false, InGameUI::CursorFoe},
        {"a merchant", trader, false, false, InGameUI::CursorMerchant},
        {"a merchant while a grid refuses to buy", trader, true, false, InGameUI::CursorMerchant},
        {"an NPC to talk to", villager, false, false, InGameUI::CursorNpc},
        {"a grid refusing to buy over an NPC", villager, true, false, InGameUI::CursorNoBuy},
        {"an NPC while a box refuses the item", villager, false, true, InGameUI::CursorNpc},
        {"a box refusing the item", nullptr, false, true, InGameUI::CursorNoPlacement},
        {"refusing to buy over a foe", goblin, true, false, InGameUI::CursorNoBuy},
        // From here a hot slot waits for its target.
        {"aiming at the ground", nullptr, false, false, InGameUI::CursorTargeting},
        {"aiming at a foe", goblin, false, false, InGameUI::CursorTargetingFoe},
        {"aiming over a merchant", trader, false, false, InGameUI::CursorMerchant},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is recognised by its text, so renaming it in the table alone would leave the
        // slot inactive and the targeting rows failing.
        if (std::string(c.name) == "aiming at the ground") {
            auto* skill =
                DynamicCast<ScriptedPlayerSkill>(ObjectManager::Get()->CreateObjectFromClassName("ScriptedPlayerSkill"));
            ASSERT_NE(skill, nullptr);
            // The hot slot's option refers to the skill by object id, and the hero's skill manager
            // must know that same id before the slot is activated.
            hero->GetSkillManager().AddSkillId(skill->GetObjectId());
            skill->Enable();
            skill->SetTargetKind(SkillTargetTypeNone);
            HotSlotOptionSkill option(skill->GetObjectId());
            option.SetPlayer(hero);
            PlayerHotSlotCtrl& slots = hero->GetPlayerHotSlotCtrl();
            slots.SetHotSlot(0, &option);
            slots.ActivateHotSlot(0);
            // Makes sure the slot is really waiting for a target; otherwise the next rows would
            // test the ordinary cursors again.
            ASSERT_TRUE(slots.IsAnyActiveTargetingNeeded());
        }
        Send(Mouse::TypeState, c.under != nullptr ? onScreen(*c.under) : ScreenOf(At(7, 14)), false);
        // Both flags are written in each row, so none carries over. They are set after the mouse
        // event and before Update, which picks the cursor from the two together.
        ui->SetNoBuyCursor(c.noBuy);
        ui->SetNoPlacementCursor(c.noPlacement);
        ui->Update();
        EXPECT_EQ(cursors.GetCursorKind(), c.cursor);
    }
}

// Space toggles the pause only in a single-player game with neither the
// options nor the exit window up; the wheel and the middle button act only
// through the keys 145, 146 and 147 they become.
TEST_F(InGameUIInputTest, ThePauseKeyAndTheKeysTheWheelBecomes)
{
    // A mouse value of -1 means the key is pressed directly; otherwise that mouse event is sent
    // and key is the code it should turn into. Middle button up arrives as key 147 being released,
    // which does not toggle, so that row ends unpaused although 147 is bound to the pause.
    const struct
    {
        const char* name;
        int key;
        int mouse;
        bool options, exit, multiplayer;
        bool paused;
    } cases[] = {
        {"Space", kSpace, -1, false, false, false, true},
        {"Space under the options", kSpace, -1, true, false, false, false},
        // The exit window pauses the game itself; the key changes nothing under it.
        {"Space under the exit window", kSpace, -1, false, true, false, true},
        {"Space in a networked game", kSpace, -1, false, false, true, false},
        {"wheel up bound to pause", 145, Mouse::TypeWheelUp, false, false, false, true},
        {"wheel down bound to pause", 146, Mouse::TypeWheelDown, false, false, false, true},
        {"middle button down bound to pause", 147, Mouse::TypeMiddleDown, false, false, false, true},
        {"middle button up: a key going up", 147, Mouse::TypeMiddleUp, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyBindingMap& keys = ui->GetKeyBindings();
        // Going back to the defaults removes the binding of the row before; Space is already bound
        // to the pause there, so only the other keys need a Bind.
        keys.SetDefaults();
        if (c.key != static_cast<int>(kSpace)) {
            ASSERT_TRUE(keys.Bind(c.key, InGameUI::ActionPause, 1));
        }
        UIPlayerHud* hud = ui->GetPlayerHud();
        // Both windows are shown or hidden explicitly, so a row does not depend on what the last
        // one left open.
        hud->ShowWindow(HudWindow::Options, c.options);
        hud->ShowWindow(HudWindow::Exit, c.exit);
        gEngine->GetGameInfo().SetIsMultiPlayer(c.multiplayer);
        if (c.mouse < 0) {
            Key(static_cast<uint32_t>(c.key));
        } else {
            EXPECT_TRUE(Send(c.mouse, ScreenOf(At(7, 14)), false)) << "taken as a key";
        }
        EXPECT_EQ(IsGameTimePaused(), c.paused);
        EXPECT_EQ(hud->IsPaused(), c.paused);
        // Showing the exit window has already paused the game, so Space must neither resume nor
        // pause twice: one hide has to be enough to set time going again.
        if (c.exit) {
            Key(kSpace);
            EXPECT_TRUE(IsGameTimePaused()) << "still under the exit window";
            hud->ShowWindow(HudWindow::Exit, false);
            EXPECT_FALSE(IsGameTimePaused()) << "hiding it resumes";
        } else if (IsGameTimePaused()) {
            // The options window is closed first, since Space is ignored while it is up.
            hud->ShowWindow(HudWindow::Options, false);
            Key(kSpace);
            EXPECT_FALSE(IsGameTimePaused()) << "the same key resumes";
        }
        hud->ShowWindow(HudWindow::Options, false);
    }
    gEngine->GetGameInfo().SetIsMultiPlayer(false);
}

TEST_F(InGameUIInputTest, WhilePausedTheWorldTakesNoClick)
{
    Key(kSpace);
    ASSERT_TRUE(IsGameTimePaused());
    // Starting from no enemy, the id read after the click can only come from that click.
    controller->SetCombatEnemy(0);
    EXPECT_FALSE(Send(Mouse::TypeLeftDown, GoblinOnScreen(), true));
    EXPECT_EQ(controller->GetCombatEnemy(), 0u);
    EXPECT_FALSE(Key(30)) << "only Escape and the options' keys are served";
    Key(kSpace);
    EXPECT_FALSE(IsGameTimePaused());
    // The same click on the same spot now attacks, which shows that the refusal above came from
    // the pause and not from a missed goblin.
    EXPECT_TRUE(Send(Mouse::TypeLeftDown, GoblinOnScreen(), true));
    EXPECT_EQ(controller->GetCombatEnemy(), goblin->GetObjectId());
}

TEST_F(InGameUIInputTest, APressOutsideTheScreenIsNotTaken)
{
    const GraphicsCanvas& canvas = *gEngine->GetGraphicsEngine()->GetCanvas();
    const float w = static_cast<float>(canvas.GetWidth());
    const float h = static_cast<float>(canvas.GetHeight());
    // Each point breaks one bound and keeps the other coordinate at 100. Pixels run from 0 to
    // width - 1, so x = width is the first column outside, and likewise for the height.
    for (const Vec2& at : {Vec2(-1, 100), Vec2(100, -1), Vec2(w, 100), Vec2(100, h)}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        EXPECT_FALSE(Send(Mouse::TypeLeftDown, at, true));
        EXPECT_FALSE(controller->IsCommandRepeated());
        EXPECT_EQ(ui->GetHoveredId(), 0u);
    }
}

// Dragging with the button held asks the controller again at most every
// 300 ms, unless its last answer asked for repeats; the target held since
// the press stays.
TEST_F(InGameUIInputTest, ADragRepeatsTheActionAtMostEvery300Milliseconds)
{
    const Vec2 ground = ScreenOf(At(7, 14));
    EXPECT_TRUE(Send(Mouse::TypeRightDown, GoblinOnScreen(), true, true));
    ASSERT_FALSE(ui->IsActionRepeating()) << "the controller asked for no repeats";
    EXPECT_FALSE(controller->IsCommandRepeated());
    // No time has passed since the press, so this drag falls inside the 300 ms.
    EXPECT_FALSE(Send(Mouse::TypeState, ground, true, true));
    EXPECT_FALSE(controller->IsCommandRepeated()) << "too soon";
    // 20 frames of 16 ms are 320 ms, just past the limit.
    StepFrames(20, 16);
    EXPECT_TRUE(Send(Mouse::TypeState, ground, true, true));
    EXPECT_TRUE(controller->IsCommandRepeated());
    // The cursor is over the ground by now, yet the goblin stays the target until the button is
    // released.
    EXPECT_EQ(ui->GetHoveredId(), goblin->GetObjectId()) << "held, not picked again";
    Send(Mouse::TypeRightUp, ground, false);
    EXPECT_EQ(ui->GetHoveredId(), 0u);

    // A walk asks for repeats: the cursor is followed at once.
    EXPECT_TRUE(Send(Mouse::TypeLeftDown, ground, true));
    ASSERT_TRUE(ui->IsActionRepeating());
    EXPECT_TRUE(Send(Mouse::TypeState, ScreenOf(At(12, 14)), true));
    EXPECT_TRUE(controller->IsCommandRepeated());
    // The point went from world to screen and back through the ground pick, so it is compared
    // within 0.3 and not exactly.
    EXPECT_LT((controller->GetCurrentPointOfInterest() - At(12, 14)).Length(), 0.3f);
}

// With the HUD hidden the world takes the mouse and the view is the whole
// screen.
TEST_F(InGameUIInputTest, WithTheHudHiddenTheWorldIsTheWholeScreen)
{
    ui->SetShowHud(false);
    // The view changes in Update; ScreenOf below then projects into the full-screen viewport.
    ui->Update();
    const GraphicsCanvas& canvas = *gEngine->GetGraphicsEngine()->GetCanvas();
    EXPECT_EQ(ui->GetViewport().GetWidth(), canvas.GetWidth());
    EXPECT_EQ(ui->GetViewport().GetHeight(), canvas.GetHeight());
    EXPECT_TRUE(Send(Mouse::TypeLeftDown, ScreenOf(At(7, 14)), true));
    EXPECT_LT((controller->GetCurrentPointOfInterest() - At(7, 14)).Length(), 0.3f);
}


// The controller's short message: green in the utility style, centred on the
// world view, its top 100 pixels above the middle, until its time is up.
TEST_F(InGameUIInputTest, TheControllersMessageShowsGreenAboveTheMiddleUntilItsTimeIsUp)
{
    animations.WriteFile(kTestFontFile, WriteTestFont());
    records.Record(gEngine->GetUtilityFontStyle(), TestFontStyle(16));
    Mount();
    // The engine's overlays asked for the style before it existed.
    StyleManager::Get()->LoadStyle(gEngine->GetUtilityFontStyle());
    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    GraphicsCanvas& canvas = *gEngine->GetGraphicsEngine()->GetCanvas();
    // Gathers the x and y of texts drawn in opaque green. The log is read at the time of the call,
    // so it must be cleared before the render that is to be checked.
    const auto green = [&] {
        std::vector<std::pair<int, int>> at;
        for (const NullDeviceCall& call : control->GetCalls())
            if ((call.name == "Font::DrawText" || call.name == "Font::DrawTextW") && call.values.size() >= 6 &&
                static_cast<unsigned>(call.values[4]) == RenderFontFormatDraw &&
                static_cast<unsigned>(call.values[5]) == 0xFF00FF00u)
                at.push_back({static_cast<int>(call.values[0]), static_cast<int>(call.values[1])});
        return at;
    };

    controller->SetUserText("Stay", 500);
    ui->Update();
    EXPECT_EQ(ui->GetShownMessage(), "Stay");
    control->ClearCalls();
    ui->Render(canvas);
    // The view's own left edge counts towards the middle. "Stay" is 4 x 8 = 32 pixels wide, so it
    // starts 16 left of that: in a view 1024 wide from x = 0, at 496.
    const int middle = ui->GetViewport().x + ui->GetViewport().GetWidth() / 2;
    EXPECT_EQ(green(), (std::vector<std::pair<int, int>>{{middle - 16, ui->GetViewport().GetHeight() / 2 - 100}}))
        << "4 glyphs of 8 pixels";

    StepFrames(20, 20);
    ui->Update();
    EXPECT_EQ(ui->GetShownMessage(), "Stay") << "400 ms: still up";
    // Another 200 ms bring the total to 600, past the 500 the message was given.
    StepFrames(10, 20);
    ui->Update();
    control->ClearCalls();
    ui->Render(canvas);
    EXPECT_TRUE(green().empty());
}


// A dialog of the game's queue is shown by the HUD: a modal one takes the
// click before the world sees it, and every bound key; a non-modal one lets a
// click beside it through. Escape closes a question with a No for its party,
// after which the world is clicked again.
TEST_F(InGameUIInputTest, AClickTheHudTakesNeverReachesTheWorld)
{
    constexpr int kParty = 4;
    struct Case
    {
        const char* name;
        bool modal;
        bool worldAttacked;
    };
    for (const Case& c : {Case{"modal", true, false}, Case{"modeless, clicked beside it", false, true}}) {
        SCOPED_TRACE(c.name);
        DialogManager& dialogs = gGameEngine->GetDialogManager();
        // An empty queue and no enemy at the start let the counts and ids below belong to this
        // case alone.
        dialogs.Clear();
        controller->SetCombatEnemy(0);
        dialogs.AddDialog(1, false, kParty, std::u16string(u"Ban him?"), c.modal, true);
        // The HUD takes the dialog from the queue during Update; before that there is no window to
        // click.
        ui->Update();
        ASSERT_TRUE(ui->GetPlayerHud()->GetDialogWindow().IsDialogShown());

        // The click is taken in both cases, so the return value cannot tell who took it. The
        // controller's enemy and IsMouseOverHud can, and they must disagree: a modal dialog gives
        // no enemy and a mouse over the HUD.
        EXPECT_EQ(Send(Mouse::TypeLeftDown, GoblinOnScreen(), true), true);
        Send(Mouse::TypeLeftUp, GoblinOnScreen(), false);
        EXPECT_EQ(controller->GetCombatEnemy() == goblin->GetObjectId(), c.worldAttacked);
        EXPECT_EQ(ui->IsMouseOverHud(), !c.worldAttacked);
        EXPECT_EQ(dialogs.GetNumDialog(), 1) << "a click never answers by itself";

        EXPECT_TRUE(Key(kEscape));
        // Fatal on purpose, as the next line reads a response that has to exist.
        ASSERT_EQ(dialogs.GetNumResponsesFor(kParty), 1);
        EXPECT_FALSE(dialogs.GetResponseFor(kParty).answer) << "a closed question answers No";
        EXPECT_EQ(dialogs.GetNumDialog(), 0);
        EXPECT_FALSE(ui->GetPlayerHud()->IsExitWindowShown()) << "Escape went to the dialog only";

        // Lets the HUD catch up with the empty queue, so that the click below meets the world and
        // not the closed dialog.
        ui->Update();
        controller->SetCombatEnemy(0);
        EXPECT_TRUE(Send(Mouse::TypeLeftDown, GoblinOnScreen(), true));
        Send(Mouse::TypeLeftUp, GoblinOnScreen(), false);
        EXPECT_EQ(controller->GetCombatEnemy(), goblin->GetObjectId());
        StepFrames(20, 16);
    }
}

// The end of the game: the hero cannot die any more, the mouse is locked
// away from the world, the cursor is the plain arrow and keys no longer
// reach the HUD as text entry is taken.
TEST_F(InGameUIInputTest, TheEndOfTheGameLocksTheScreen)
{
    // The foe cursor is set beforehand so that the plain arrow checked below is a real change and
    // not the starting value.
    cursors.SetCursor(InGameUI::CursorFoe);
    // The final portal ends the level through the game interface.
    static_cast<GameUIInterface*>(ui->GetPlayerHud())->LevelCompleted();
    EXPECT_TRUE(ui->IsLevelEndLocked());
    EXPECT_TRUE(ui->IsTextEntryActive());
    EXPECT_TRUE(hero->IsInvincible());
    EXPECT_EQ(cursors.GetCursorKind(), InGameUI::CursorDefault);
    EXPECT_FALSE(Send(Mouse::TypeLeftDown, GoblinOnScreen(), true));
    EXPECT_EQ(controller->GetCombatEnemy(), 0u);
    EXPECT_FALSE(Key(kEscape));
    // The lock is held by the game engine and not by the screen, so it is lifted here by hand.
    gGameEngine->UnlockMouse();
}

} // namespace
} // namespace GAME
