/*
 * Runs a real dialog window against a real dialog queue, with a null graphics device in place of a
 * screen, and checks both the drawing and the answers that reach the queue. Each test calls Start,
 * adds dialogs to the queue, calls Update so that the window takes on the dialog at the head, then
 * sends mouse, key or escape input. Answers are read back from the queue by party number. Window
 * and queue share state through the pointer given to SetDialogManager, so a dialog added or
 * cleared directly on the queue is seen by the window.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/GraphicsEngine.h"
#include "Game/Rules/DialogManager.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Support/EngineFixture.h"
#include "Support/GameRecordWriter.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"
#include "Support/TestFont.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

using Mouse = InputDevice::MouseEvent;

// A dialog window over its own queue on the headless device. The background
// is 300 x 200; OK sits at (100, 150), Yes at (30, 150), No at (170, 150),
// each 40 x 40; the close button is 20 x 20 at (270, 10).
class DialogWindowTest : public EngineFixture
{
protected:
    static constexpr const char* kRecord = "Records/InGameUI/UIDialogManager.dbr";
    static constexpr const char* kStyle = "Records/Test/Text16.dbr";
    // A party whose answers the queue records; the cases with parties 12 and 13 expect nothing to
    // be recorded.
    static constexpr int kParty = 6;

    // Start is left to each test because the screen size has to be chosen before the engine is
    // initialized.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp()); }

    // The order matters: the file source is added before the engine is initialized with the file
    // system, and the records are mounted before the window loads from them. A failed ASSERT
    // leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Start(int width = 1024, int height = 768)
    {
        WriteData(kTestFontFile, WriteTestFont());
        records.Record(kStyle, TestFontStyle(16));
        const std::string table = "SimpleStringFormat=%s0\ntagTitle=Notice\n";
        WriteData("Text_EN/UI.txt", std::vector<uint8_t>(table.begin(), table.end()));
        WriteTexture("InGameUI/DialogBackground.tex", 300, 200);
        WriteTexture("InGameUI/Button.tex", 40, 40);
        WriteTexture("InGameUI/Close.tex", 20, 20);
        // Up and down share one texture, so a button keeps the same size in both states.
        const auto button = [this](const char* record, const char* texture, int x, int y) {
            records.Record(record, {Text("bitmapNameUp", texture), Text("bitmapNameDown", texture),
                                    {"bitmapPositionX", x}, {"bitmapPositionY", y}, Text("style", kStyle)});
        };
        // The three buttons do not overlap: in x, Yes covers 30 to 70, OK 100 to 140 and No 170 to
        // 210. A click at one button's place therefore cannot hit another by accident.
        button("Records/InGameUI/DialogOk.dbr", "InGameUI/Button.tex", 100, 150);
        button("Records/InGameUI/DialogYes.dbr", "InGameUI/Button.tex", 30, 150);
        button("Records/InGameUI/DialogNo.dbr", "InGameUI/Button.tex", 170, 150);
        button(UIDialogWindow::kCloseButtonRecord, "InGameUI/Close.tex", 270, 10);
        records.Record(UIDialogWindow::kTitleRecord, {Text("style", kStyle), Text("textTag", "tagTitle")});
        // The text box spans (10, 40) to (290, 140) and ends above the row of buttons at y 150.
        records.Record(UIDialogWindow::kTextRecord, {Text("style", kStyle), {"textBoxX", 10}, {"textBoxY", 40},
                                                     {"textBoxXSize", 280}, {"textBoxYSize", 100}});
        records.Record(kRecord, {Text("YesButton", "Records/InGameUI/DialogYes.dbr"),
                                 Text("NoButton", "Records/InGameUI/DialogNo.dbr"),
                                 Text("OkButton", "Records/InGameUI/DialogOk.dbr"),
                                 Text("Background", "InGameUI/DialogBackground.tex")});
        ASSERT_TRUE(
            fileSystem.AddSource(FileSystem::PartitionBase, folder.Path("data"), nullptr, false, false, false));
        GraphicsEngineSettings graphics;
        graphics.deviceName = "Null";
        graphics.width = width;
        graphics.height = height;
        ASSERT_TRUE(engine->Initialize(nullptr, graphics, false, false, &fileSystem, "install"));
        ASSERT_TRUE(records.Mount());
        window = std::make_unique<UIDialogWindow>();
        window->SetDialogManager(&dialogs);
        window->LoadFromRecord(kRecord);
    }

    void TearDown() override
    {
        // The window is released before the base fixture's teardown, while the engine it was
        // loaded with is still up.
        window.reset();
        EngineFixture::TearDown();
    }

    void WriteTexture(const std::string& name, int width, int height)
    {
        WriteData(name, WriteTex(0, {WriteSolidDds(width, height, 200, 200, 200, 255, false)}));
    }

    GraphicsCanvas& Canvas() { return *engine->GetGraphicsEngine()->GetCanvas(); }

    // Centred on the screen: the window's corner is known once it was drawn.
    Vec2 Corner()
    {
        // On the 1024 x 768 screen the 300 x 200 window lands at ((1024 - 300) / 2, (768 - 200) /
        // 2) = (362, 284).
        window->Render(Canvas(), Vec2(), 1.0f);
        return window->GetWindowPosition();
    }

    // A left press (or another event) at a point of the window.
    bool At(float x, float y, int type = Mouse::TypeLeftDown)
    {
        // Every call renders the window once, so a test that inspects recorded draw calls has to
        // collect them before it clicks. Negative offsets give points beside the window.
        const Vec2 corner = Corner();
        Mouse event;
        event.type = type;
        event.x = corner.x + x;
        event.y = corner.y + y;
        event.left = type == Mouse::TypeLeftDown ? 1 : 0;
        return window->HandleMouseEvent(event, Vec2(), nullptr);
    }

    // Takes all of a party's answers, oldest first. The loop ends because GetResponseFor removes
    // what it returns, so a second call finds nothing.
    std::vector<DialogManager::YesNoResponse> Responses(int party)
    {
        std::vector<DialogManager::YesNoResponse> all;
        while (dialogs.GetNumResponsesFor(party) > 0)
            all.push_back(dialogs.GetResponseFor(party));
        return all;
    }

    GameRecordWriter records;
    DialogManager dialogs;
    // Declared after the queue it points to, so that it is destroyed first even if TearDown did
    // not release it.
    std::unique_ptr<UIDialogWindow> window;
};

// The ways a case tries to answer. Close clicks the close button's place even when the dialog has
// no such button.
enum class DialogAnswer
{
    Ok,
    Yes,
    No,
    Close,
    Escape,
};

struct DialogAnswerCase
{
    const char* name;
    // 0 is a message with an OK button, 1 a question with Yes and No.
    int type;
    // Governs Escape as well as the button: without it neither one closes the dialog.
    bool closeButton;
    int party;
    DialogAnswer answer;
    // -1: nothing recorded; else the answer recorded.
    int recorded;
    bool dialogRemains;
};

TEST_F(DialogWindowTest, EachWayOfAnsweringGivesThePartyItsAnswer)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Closing or escaping a question counts as No, while closing or escaping a message records
    // nothing. For parties 12 and 13 the dialog goes away but leaves no answer behind.
    const DialogAnswerCase cases[] = {
        {"OK pressed", 0, true, kParty, DialogAnswer::Ok, 1, false},
        {"Yes pressed", 1, true, kParty, DialogAnswer::Yes, 1, false},
        {"No pressed", 1, true, kParty, DialogAnswer::No, 0, false},
        {"question closed", 1, true, kParty, DialogAnswer::Close, 0, false},
        {"question escaped", 1, true, kParty, DialogAnswer::Escape, 0, false},
        {"message closed", 0, true, kParty, DialogAnswer::Close, -1, false},
        {"message escaped", 0, true, kParty, DialogAnswer::Escape, -1, false},
        {"no close button: Escape does nothing", 1, false, kParty, DialogAnswer::Escape, -1, true},
        {"no close button: its place does nothing", 1, false, kParty, DialogAnswer::Close, -1, true},
        {"OK of a message nobody polls", 0, true, 12, DialogAnswer::Ok, -1, false},
        {"Yes of the reclaim notice's party", 1, true, 13, DialogAnswer::Yes, -1, false},
    };
    for (const DialogAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases without a close button leave their dialog queued, and it would otherwise stay
        // at the head in the next case.
        dialogs.Clear();
        dialogs.AddDialog(c.type, false, c.party, u"Are you sure?", false, c.closeButton);
        window->Update(16);
        switch (c.answer) {
        case DialogAnswer::Ok:
            EXPECT_TRUE(At(110, 160));
            break;
        case DialogAnswer::Yes:
            EXPECT_TRUE(At(40, 160));
            break;
        case DialogAnswer::No:
            EXPECT_TRUE(At(180, 160));
            break;
        case DialogAnswer::Close:
            // The point lies inside the window, so the click is taken even when there is no close
            // button there; the checks below tell whether it closed anything.
            EXPECT_TRUE(At(275, 15));
            break;
        case DialogAnswer::Escape:
            EXPECT_TRUE(window->HandleEscape()) << "taken whether or not it closes";
            break;
        }
        // Also empties the party's answers, so the next case starts from none.
        const std::vector<DialogManager::YesNoResponse> got = Responses(c.party);
        if (c.recorded < 0) {
            EXPECT_TRUE(got.empty());
        } else {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].answer, c.recorded == 1);
        }
        EXPECT_EQ(dialogs.GetNumDialog(), c.dialogRemains ? 1 : 0);
    }
}

TEST_F(DialogWindowTest, AButtonActsOnThePressNotTheRelease)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    dialogs.AddDialog(1, false, kParty, u"Trade?", false, true);
    window->Update(16);
    At(40, 160, Mouse::TypeLeftUp);
    EXPECT_EQ(dialogs.GetNumResponsesFor(kParty), 0) << "a release alone answers nothing";
    At(40, 160, Mouse::TypeLeftDown);
    EXPECT_EQ(dialogs.GetNumResponsesFor(kParty), 1);
    EXPECT_EQ(dialogs.GetNumDialog(), 0) << "gone before the release";
}

// The buttons follow the head of the queue at the next update: until then
// the question queued behind a message cannot be answered.
TEST_F(DialogWindowTest, DialogsAreShownOneAtATimeAndAnswersComeOldestFirst)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    dialogs.AddDialog(0, false, kParty, u"Saved.", false, true);
    dialogs.AddDialog(1, false, kParty, u"Leave?", false, true);
    window->Update(16);
    // This is the place of Yes, but the head is a message, so the click lands on bare background.
    At(40, 160);
    EXPECT_EQ(dialogs.GetNumDialog(), 2) << "no Yes on a message";
    At(110, 160);
    EXPECT_EQ(dialogs.GetNumDialog(), 1);
    At(180, 160);
    EXPECT_EQ(dialogs.GetNumDialog(), 1) << "No shows from the next update on";
    window->Update(16);
    At(180, 160);
    EXPECT_EQ(dialogs.GetNumDialog(), 0);
    // Both dialogs belong to the same party, so only the order tells its answers apart: true from
    // OK, then false from No.
    const std::vector<DialogManager::YesNoResponse> got = Responses(kParty);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].answer) << "OK first";
    EXPECT_FALSE(got[1].answer);
}

TEST_F(DialogWindowTest, AModalDialogTakesEveryClickAndKeyAndAnyDialogBlocksActions)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    InputDevice::ButtonEvent key;
    key.key = 30;
    EXPECT_FALSE(window->HandleAction(5, false, false, false)) << "nothing queued";

    dialogs.AddDialog(0, false, 12, u"Saved", false, true);
    window->Update(16);
    // With the corner at (362, 284) this is (312, 234): on the screen, but outside the window.
    EXPECT_FALSE(At(-50, -50)) << "a click beside a modeless dialog goes on";
    EXPECT_TRUE(At(5, 5)) << "a click on it is taken";
    // A modeless dialog lets keys through, yet it still blocks actions.
    EXPECT_FALSE(window->HandleKeyEvent(key));
    EXPECT_TRUE(window->HandleAction(5, false, false, false));
    EXPECT_EQ(dialogs.GetNumDialog(), 1) << "no button under the clicks";

    dialogs.Clear();
    // The fifth argument makes this dialog modal; it was false for the one before.
    dialogs.AddDialog(1, false, kParty, u"Leave?", true, true);
    window->Update(16);
    // Screen point (62, 84), far from the window, and still taken.
    EXPECT_TRUE(At(-300, -200)) << "anywhere on the screen";
    EXPECT_TRUE(window->HandleKeyEvent(key));
    EXPECT_TRUE(window->HandleAction(5, false, false, false));
    EXPECT_EQ(dialogs.GetNumDialog(), 1);
}

TEST_F(DialogWindowTest, OnlyThePassOfTheHeadDialogsLayerDrawsItAndTakesTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    NullDeviceControl* control = GetNullDevice();
    dialogs.AddDialog(1, false, kParty, u"Lower?", true, true);
    window->Update(16);

    // The chosen layer decides whether Render, HandleMouseEvent and HandleEscape act on the head
    // dialog. HandleKeyEvent and HandleAction ignore it, so a modal dialog keeps blocking them
    // during either pass.
    window->SelectTopLayer();
    // Drops what was drawn earlier, so the shapes checked below come from this one Render.
    control->ClearCalls();
    window->Render(Canvas(), Vec2(), 1.0f);
    EXPECT_TRUE(ShapesOf(control).empty()) << "a lower-layer dialog is not drawn by the top pass";
    Mouse press;
    press.type = Mouse::TypeLeftDown;
    // The middle of the screen is (150, 100) in the window: over the text and clear of the
    // buttons, so the press can be taken without answering the question.
    press.x = 512;
    press.y = 384;
    press.left = 1;
    EXPECT_FALSE(window->HandleMouseEvent(press, Vec2(), nullptr));
    EXPECT_FALSE(window->HandleEscape());
    InputDevice::ButtonEvent key;
    EXPECT_TRUE(window->HandleKeyEvent(key)) << "but it still holds the keys";
    EXPECT_TRUE(window->HandleAction(1, false, false, false));

    window->SelectLowerLayer();
    control->ClearCalls();
    window->Render(Canvas(), Vec2(), 1.0f);
    EXPECT_FALSE(ShapesOf(control).empty());
    EXPECT_TRUE(window->HandleMouseEvent(press, Vec2(), nullptr));
}

// Drawn at its design size in the middle of a screen below 1024 x 768.
TEST_F(DialogWindowTest, TheDialogKeepsItsDesignSizeOnASmallScreen)
{
    ASSERT_NO_FATAL_FAILURE(Start(800, 600));
    NullDeviceControl* control = GetNullDevice();
    dialogs.AddDialog(0, false, kParty, u"Small", false, true);
    window->Update(16);
    control->ClearCalls();
    window->Render(Canvas(), Vec2(), 1.0f);
    std::vector<Rect> drawn;
    for (const NullDeviceCall& call : ShapesOf(control))
        if (call.name == "DrawTexturedRect")
            drawn.push_back(RectOf(call));
    // The checks below rely on the drawing order: the background first, then the OK button.
    ASSERT_GE(drawn.size(), 3u) << "background, OK and close";
    // (800 - 300) / 2 = 250 and (600 - 200) / 2 = 200. Scaled with the screen, the width would be
    // 300 * 800 / 1024, about 234, instead of 300.
    EXPECT_EQ(drawn[0].x, 250.0f);
    EXPECT_EQ(drawn[0].y, 200.0f);
    EXPECT_EQ(drawn[0].width, 300.0f);
    EXPECT_EQ(drawn[0].height, 200.0f);
    // The window's 250 plus the button's own 100.
    EXPECT_EQ(drawn[1].x, 350.0f) << "OK at its design place in the window";
    EXPECT_EQ(drawn[1].width, 40.0f);
    // Screen point (360, 360), inside the button drawn from (350, 350) to (390, 390).
    EXPECT_TRUE(At(110, 160)) << "and is hit there";
    EXPECT_EQ(dialogs.GetNumResponsesFor(kParty), 1);
}

} // namespace
} // namespace GAME
