// The chat window: what a typed line sends and to whom, what arrives, the pop-ups of a closed
// window and the whisper request of game event 8.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIChatWindow.h"
#include "Support/DrawnTexts.h"
#include "Support/TestFont.h"
#include "SocialWindowFixture.h"

namespace GAME {
namespace {

constexpr uint32_t kMe = 0x00000001;
constexpr uint32_t kBob = 0x10000001;
constexpr uint32_t kAnn = 0x20000001;
constexpr const char* kChatRecord = "Records/Test/Social/Chat.dbr";
constexpr const char* kChat14Record = "Records/Test/Social/Chat14.dbr";
constexpr const char* kChat2Record = "Records/Test/Social/Chat2.dbr";
constexpr const char* kStyle14 = "Records/Test/Social/Style14.dbr";
constexpr const char* kStyle2 = "Records/Test/Social/Style2.dbr";

class ChatWindowTest : public SocialWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SocialWindowFixture::SetUp());
        records.Record("Records/Test/Social/Messages.dbr",
                       {{"positionX", 0}, {"positionY", 300}, {"width", 300}, {"height", 120}});
        records.Record(kChatRecord, {{"TextStyle", std::string(kStyle)},
                                     {"ScrollWindow", std::string("Records/Test/Social/Messages.dbr")},
                                     {"PopupLocationX", 20},
                                     {"PopupLocationY", 600},
                                     {"PopupSeparation", 4}});
        // Chat windows whose text is 7 pixels a glyph (size 14) and 1 (size 2).
        for (const auto& [record, style, size] : {std::tuple{kChat14Record, kStyle14, 14},
                                                  std::tuple{kChat2Record, kStyle2, 2}}) {
            records.Record(style, TestFontStyle(size));
            records.Record(record, {{"TextStyle", std::string(style)}});
        }
        ASSERT_TRUE(records.Mount());
        // Bob and I are a party; Ann Lee is in none.
        SetPlayers({Entry(kMe, u"Me", kMe), Entry(kBob, u"Bob", kMe), Entry(kAnn, u"Ann Lee")});
        window = std::make_unique<UIChatWindow>();
        window->LoadFromRecord(kChatRecord);
    }
    void TearDown() override
    {
        window.reset();
        SocialWindowFixture::TearDown();
    }

    // Typed and sent with Enter, a frame after the typing.
    void Send(const std::u16string& line)
    {
        window->GetInputLine().SetText(line);
        window->Update(10);
        int enter = UIEditBoxListener::CodeCommitted;
        window->OnEditBoxEvent(&enter);
    }
    std::vector<std::u16string> Lines()
    {
        std::vector<std::u16string> lines;
        for (size_t i = 0; i < window->GetMessageList().GetMessageCount(); ++i)
            lines.push_back(window->GetMessageList().GetMessageText(i));
        return lines;
    }
    void Arrive(const std::u16string& sender, const std::u16string& text, uint8_t type)
    {
        rules->AddChatMessage(sender, text, type);
    }

    std::unique_ptr<UIChatWindow> window;
};

// Lines typed one after the other: the mode a party or everyone command sets lasts, commands
// are matched in any case and without the braces of their texts, a quoted name is one
// recipient, and a whisper or reply nobody can receive shows the error and sends nothing.
TEST_F(ChatWindowTest, TypedLinesGoWhereTheirCommandsSay)
{
    const std::vector<uint32_t> everyone = {kMe, kBob, kAnn};
    const std::vector<uint32_t> party = {kMe, kBob};
    struct Case
    {
        std::u16string typed;
        std::vector<SentChatLine> sent;
        std::vector<std::u16string> ownLines;
    };
    const std::vector<Case> cases = {
        {u"hello", {{u"Me", u"hello", 0, everyone}}, {}},
        {u"/PARTY hi team", {{u"Me", u"hi team", 1, party}}, {}},
        {u"still us", {{u"Me", u"still us", 1, party}}, {}},
        {u"/A back to all", {{u"Me", u"back to all", 0, everyone}}, {}},
        {u"plain", {{u"Me", u"plain", 0, everyone}}, {}},
        {u"/w \"Ann Lee\" psst there", {{u"Me", u"psst there", 2, {kAnn}}}, {u"Me: psst there"}},
        {u"/whisper bob hi", {{u"Me", u"hi", 2, {kBob}}}, {u"Me: hi"}},
        {u"/w Nobody hi", {}, {u"No such player"}},
        {u"/r anyone?", {}, {u"No such player"}},
        {u"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        network.sent.clear();
        const size_t before = Lines().size();
        Send(c.typed);
        EXPECT_EQ(network.sent, c.sent);
        const std::vector<std::u16string> lines = Lines();
        EXPECT_EQ(std::vector<std::u16string>(lines.begin() + static_cast<long>(before), lines.end()), c.ownLines);
        EXPECT_TRUE(window->GetInputLine().GetText().empty());
    }
    const UIMessageList& list = window->GetMessageList();
    EXPECT_EQ(list.GetMessageColor(0), UIChatWindow::kWhisperColor);
    EXPECT_EQ(list.GetMessageColor(2), UIChatWindow::kErrorColor);
    EXPECT_EQ(window->GetCommand(UIChatWindow::CommandParty), u"/Party");
}

// The text after the first word: a quoted first word ends at its closing quote, and a text
// without a space has no second word, even when something follows a closing quote.
TEST_F(ChatWindowTest, StripCommandLeavesWhatFollowsTheFirstWord)
{
    const struct
    {
        const char16_t* text;
        const char16_t* rest;
    } cases[] = {
        {u"/w Bob hello there", u"Bob hello there"},
        {u"Bob hello", u"hello"},
        {u"   Bob hello", u"hello"},
        {u"\"Ann Lee\" psst there", u"psst there"},
        {u"\"a\" B", u"B"},
        {u"\"a\"B", u""},
        {u"\"Ann Lee\"", u""},
        {u"\"unclosed quote", u""},
        {u"/w", u""},
        {u"word", u""},
        {u"", u""},
    };
    for (const auto& c : cases) {
        const std::u16string text = c.text;
        EXPECT_EQ(UIChatWindow::StripCommand(text), c.rest) << std::string(text.begin(), text.end());
    }
}

// A reply goes to whoever whispered last, whatever that name holds.
TEST_F(ChatWindowTest, AReplyGoesToTheLastWhisperer)
{
    Arrive(u"Ann Lee", u"psst", UIChatWindow::kChatWhisper);
    window->Update(10);
    EXPECT_EQ(window->GetLastWhisperer(), u"Ann Lee");
    Send(u"/reply yes?");
    EXPECT_EQ(network.sent, (std::vector<SentChatLine>{{u"Me", u"yes?", 2, {kAnn}}}));
    EXPECT_EQ(Lines().back(), u"Me: yes?");
}

// The addressee is read from the line as it is sent: a whisper command erased before Enter,
// or a whisper line dropped with Escape, leaves nothing behind for the next line.
TEST_F(ChatWindowTest, AnAbandonedWhisperNeverAddressesTheNextLine)
{
    window->SetVisible(true);
    window->GetInputLine().SetText(u"/w Bob secret");
    window->Update(10);
    Send(u"for all");
    window->GetInputLine().SetText(u"/w Bob secret");
    window->Update(10);
    int escape = UIEditBoxListener::CodeCancelled;
    window->OnEditBoxEvent(&escape);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(window->GetInputLine().GetText().empty());
    Send(u"again for all");
    ASSERT_EQ(network.sent.size(), 2u);
    for (const SentChatLine& line : network.sent) {
        EXPECT_EQ(line.type, UIChatWindow::kChatToAll);
        EXPECT_EQ(line.recipients.size(), 3u);
    }
}

// Arriving lines are coloured by their type, and the list keeps the 25 newest lines of any
// kind: received, sent and error lines alike.
TEST_F(ChatWindowTest, ArrivingLinesAreColouredAndTheListKeepsTwentyFive)
{
    Arrive(u"Bob", u"to all", 0);
    Arrive(u"Bob", u"to us", 1);
    Arrive(u"Bob", u"to you", 2);
    Arrive(u"Bob", u"odd", 9);
    window->Update(10);
    ASSERT_EQ(Lines(), (std::vector<std::u16string>{u"Bob: to all", u"Bob: to us", u"Bob: to you", u"Bob: odd"}));
    const UIMessageList& list = window->GetMessageList();
    EXPECT_EQ(list.GetMessageColor(0), UIChatWindow::kAllColor);
    EXPECT_EQ(list.GetMessageColor(1), UIChatWindow::kPartyColor);
    EXPECT_EQ(list.GetMessageColor(2), UIChatWindow::kWhisperColor);
    EXPECT_EQ(list.GetMessageColor(3), Color(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(window->GetLastWhisperer(), u"Bob");

    for (int i = 0; i < 20; ++i)
        Arrive(u"Bob", u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i)), 0);
    window->Update(10);
    Send(u"/w Bob mine");
    ASSERT_EQ(Lines().size(), 25u);
    EXPECT_EQ(Lines().front(), u"Bob: to all");
    Send(u"/w Nobody x");
    ASSERT_EQ(Lines().size(), 25u);
    EXPECT_EQ(Lines().front(), u"Bob: to us") << "the 26th line, an error, drops the oldest";
    EXPECT_EQ(Lines()[23], u"Me: mine");
    EXPECT_EQ(Lines()[24], u"No such player");
}

// Each arriving line pops up for 12 s, its background fading out over 300 ms (the newest's
// fading in); a fourth starts the oldest fading at once; older pop-ups rise by the new one's
// height and the separation at 0.2 px/ms; a line is wrapped to 700 pixels.
TEST_F(ChatWindowTest, PopUpsLiveTwelveSecondsAndAtMostThreeStayWhole)
{
    Arrive(u"Bob", u"first", 0);
    window->Update(0);
    ASSERT_EQ(window->GetPopups().size(), 1u);
    EXPECT_EQ(window->GetPopups()[0].lines, (std::vector<std::u16string>{u"Bob: first"}));
    EXPECT_FLOAT_EQ(window->GetPopups()[0].width, 10.0f * 8.0f);
    EXPECT_FLOAT_EQ(window->GetPopups()[0].height, 16.0f);
    EXPECT_EQ(window->GetNewestPopupAge(), 0);
    window->Update(150);
    EXPECT_EQ(window->GetNewestPopupAge(), 150);

    window->Update(11850 - 150);
    EXPECT_FLOAT_EQ(window->GetPopups()[0].alpha, 1.0f);
    window->Update(150 + 150);
    EXPECT_FLOAT_EQ(window->GetPopups()[0].alpha, 0.5f) << "12 150 ms: half way out";
    window->Update(150);
    ASSERT_EQ(window->GetPopups().size(), 1u) << "at -300 it still shows";
    window->Update(1);
    EXPECT_TRUE(window->GetPopups().empty());

    // 100 characters wrap into two lines: 16 + 3 + 16 high.
    const std::u16string longText(94, u'x');
    Arrive(u"Bob", longText.substr(0, 40) + u" " + longText.substr(40), 0);
    window->Update(0);
    ASSERT_EQ(window->GetPopups().size(), 1u);
    EXPECT_EQ(window->GetPopups()[0].lines.size(), 2u);
    EXPECT_FLOAT_EQ(window->GetPopups()[0].height, 35.0f);
    Arrive(u"Bob", u"2", 0);
    window->Update(0);
    EXPECT_FLOAT_EQ(window->GetPopups()[0].targetOffset, 16.0f + 4.0f);
    window->Update(50);
    EXPECT_FLOAT_EQ(window->GetPopups()[0].offset, 10.0f) << "0.2 px per ms";
    window->Update(50);
    EXPECT_FLOAT_EQ(window->GetPopups()[0].offset, 20.0f);
    window->Update(50);
    EXPECT_FLOAT_EQ(window->GetPopups()[0].offset, 20.0f) << "and no further";

    Arrive(u"Bob", u"3", 0);
    window->Update(0);
    Arrive(u"Bob", u"4", 0);
    window->Update(0);
    ASSERT_EQ(window->GetPopups().size(), 4u);
    window->Update(150);
    EXPECT_FLOAT_EQ(window->GetPopups()[0].alpha, 0.5f) << "the fourth starts the oldest fading";
    EXPECT_FLOAT_EQ(window->GetPopups()[1].alpha, 1.0f);
    window->Update(151);
    EXPECT_EQ(window->GetPopups().size(), 3u);
}

// A pop-up's line wraps at 700 pixels: a line measuring 700 stays whole (100 glyphs of 7
// pixels), one of 701 breaks (701 glyphs of 1).
TEST_F(ChatWindowTest, PopUpLinesWrapAtSevenHundredPixels)
{
    const struct
    {
        const char* record;
        size_t glyphs;
        std::vector<size_t> lineLengths;
    } cases[] = {
        {kChat14Record, 100, {100}},
        {kChat2Record, 701, {5, 696}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        UIChatWindow chat;
        chat.LoadFromRecord(c.record);
        // "Bob: " and the rest in one piece.
        Arrive(u"Bob", std::u16string(c.glyphs - 5, u'x'), 0);
        chat.Update(0);
        ASSERT_EQ(chat.GetPopups().size(), 1u);
        std::vector<size_t> lengths;
        for (const std::u16string& line : chat.GetPopups()[0].lines)
            lengths.push_back(line.size());
        EXPECT_EQ(lengths, c.lineLengths);
    }
}

// What is drawn: the open window shows its lines in the message list, 4 pixels in from its
// left edge and one under the other; the closed one shows the pop-ups instead, each line at
// its box's top left in the line's colour.
TEST_F(ChatWindowTest, TheOpenWindowDrawsItsListAndTheClosedOneItsPopUps)
{
    Arrive(u"Bob", u"hey", 0);
    Arrive(u"Ann Lee", u"psst", UIChatWindow::kChatWhisper);
    window->Update(0);
    GraphicsCanvas& canvas = *gEngine->GetGraphicsEngine()->GetCanvas();

    window->SetVisible(true);
    control->ClearCalls();
    window->Render(canvas, Vec2(), 1.0f);
    std::vector<DrawnRun> texts = DrawnTextRuns(control);
    const DrawnRun* first = FindDrawnRun(texts, u"Bob: hey");
    const DrawnRun* second = FindDrawnRun(texts, u"Ann Lee: psst");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->x, 4);
    EXPECT_EQ(first->y, 300);
    EXPECT_EQ(second->x, 4);
    EXPECT_EQ(second->y, 300 + static_cast<int>(16 * 1.1f));
    EXPECT_EQ(second->color, ColorToArgb(UIChatWindow::kWhisperColor));

    // Closed, 100 ms on: the older pop-up has risen by the newer one's height and the
    // separation; the list is no longer drawn.
    window->SetVisible(false);
    window->Update(100);
    control->ClearCalls();
    window->Render(canvas, Vec2(), 1.0f);
    texts = DrawnTextRuns(control);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"Ann Lee: psst") << "the newest first";
    EXPECT_EQ(texts[0].x, 20);
    EXPECT_EQ(texts[0].y, 600 - (16 + 6));
    EXPECT_EQ(texts[0].color, ColorToArgb(UIChatWindow::kWhisperColor));
    EXPECT_EQ(texts[1].text, u"Bob: hey");
    EXPECT_EQ(texts[1].x, 20);
    EXPECT_EQ(texts[1].y, 600 - (16 + 4) - (16 + 6));
    EXPECT_EQ(texts[1].color, ColorToArgb(UIChatWindow::kAllColor));
}

// Lines arrive while the window is open too: they are listed and still pop up. A left press on
// a pop-up of the closed window opens it.
TEST_F(ChatWindowTest, AClickOnAPopUpOpensTheWindow)
{
    window->SetVisible(true);
    Arrive(u"Bob", u"hey", 0);
    window->Update(10);
    EXPECT_EQ(Lines().size(), 1u);
    ASSERT_EQ(window->GetPopups().size(), 1u);
    window->SetVisible(false);
    const Rect popup = window->GetPopupRect(0);
    EXPECT_FLOAT_EQ(popup.y, 600.0f - (16.0f + 6.0f));
    InputDevice::MouseEvent press;
    press.type = InputDevice::MouseEvent::TypeLeftDown;
    press.left = 1;
    press.x = popup.x + popup.width + 5.0f;
    press.y = popup.y + 1.0f;
    UIWidget* taker = nullptr;
    EXPECT_TRUE(window->HandleMouseEvent(press, Vec2(), &taker));
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(taker, window.get());
}

// Dragging the drag button resizes the message list, never below 75 or above 500 pixels.
TEST_F(ChatWindowTest, DraggingKeepsTheListBetween75And500)
{
    window->SetVisible(true);
    EXPECT_FLOAT_EQ(window->GetMessageList().GetHeight(), 120.0f);
    InputDevice::MouseEvent move;
    move.left = 1;
    move.y = 300.0f;
    window->HandleMouseEvent(move, Vec2(), nullptr);
    window->OnButtonEvent(UIButtonListener::EventPressed, &window->GetDragButton());
    ASSERT_TRUE(window->IsDragging());
    for (const auto& [y, height] : {std::pair{290.0f, 130.0f}, std::pair{-900.0f, 500.0f}, std::pair{2000.0f, 75.0f}}) {
        move.y = y;
        window->HandleMouseEvent(move, Vec2(), nullptr);
        EXPECT_FLOAT_EQ(window->GetMessageList().GetHeight(), height) << y;
    }
    move.left = 0;
    window->HandleMouseEvent(move, Vec2(), nullptr);
    EXPECT_FALSE(window->IsDragging());
}

// Game event 8 opens the window addressed to that player, keeping what was typed but its
// command; a command-list choice goes in front without opening it.
TEST_F(ChatWindowTest, EventEightStartsAWhisper)
{
    window->GetInputLine().SetText(u"/p half typed");
    GameEvent_ChatWithPlayer event(u"\"Ann Lee\"");
    EventManager::Get()->Send(&event, kChatWithPlayerEventId);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->GetInputLine().GetText(), u"/Whisper \"Ann Lee\" half typed");
    EXPECT_TRUE(window->GetInputLine().IsFocused());
    int enter = UIEditBoxListener::CodeCommitted;
    window->OnEditBoxEvent(&enter);
    EXPECT_EQ(network.sent, (std::vector<SentChatLine>{{u"Me", u"half typed", 2, {kAnn}}}));

    window->SetVisible(false);
    EXPECT_FALSE(window->GetInputLine().IsFocused()) << "a closed chat gives the keys back";
    window->GetInputLine().SetText(u"words");
    window->InsertCommand(u"/Party");
    EXPECT_EQ(window->GetInputLine().GetText(), u"/Party words");
    EXPECT_FALSE(window->IsVisible());
}

// The command list: a whisper to every other player (a spaced name quoted), then reply, party
// and everyone; a click puts the command in front of the input; the list widens to its longest
// label once drawn.
TEST_F(ChatWindowTest, TheCommandListOffersEveryOtherPlayerAndTheCommands)
{
    UIChatCommandList& list = window->GetCommandList();
    list.Rebuild();
    const std::vector<ChatCommandEntry>& entries = list.GetEntries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].text, u"/Whisper Bob");
    EXPECT_EQ(entries[1].text, u"/Whisper \"Ann Lee\"");
    EXPECT_EQ(entries[1].label, u"Ann Lee");
    EXPECT_EQ(entries[2].text, u"/Reply");
    EXPECT_EQ(entries[2].label, u"{Reply}") << "labels are the texts as they stand";
    EXPECT_EQ(entries[3].text, u"/Party");
    EXPECT_EQ(entries[3].color, UIChatWindow::kPartyColor);
    EXPECT_EQ(entries[4].text, u"/All");
    EXPECT_EQ(entries[0].rect.y, 3.0f);
    EXPECT_EQ(entries[1].rect.y, 3.0f + 18.0f);
    EXPECT_FLOAT_EQ(list.GetHeight(), 3.0f + 4 * 18.0f + 18.0f + 3.0f);
    EXPECT_FLOAT_EQ(list.GetWidth(), UIChatCommandList::kInitialWidth);

    window->GetInputLine().SetText(u"/p hi");
    InputDevice::MouseEvent press;
    press.type = InputDevice::MouseEvent::TypeLeftDown;
    press.x = 5.0f;
    press.y = 3.0f + 18.0f + 2.0f;
    EXPECT_TRUE(list.HandleMouseEvent(press, Vec2(), nullptr));
    EXPECT_EQ(window->GetInputLine().GetText(), u"/Whisper \"Ann Lee\" hi");

    const std::u16string longName = u"Bartholomew the Unbelievably Patient";
    SetPlayers({Entry(kMe, u"Me"), Entry(kBob, longName)});
    UIPlayerHud hud;
    list.SetHud(&hud);
    list.Rebuild();
    ASSERT_EQ(list.GetEntries().size(), 4u) << "only the other player and the three commands";
    list.Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    list.Rebuild();
    const float widest = static_cast<float>(longName.size()) * 8.0f;
    EXPECT_FLOAT_EQ(list.GetWidth(), widest);
    EXPECT_FLOAT_EQ(list.GetEntries()[0].rect.width, widest);
}

} // namespace
} // namespace GAME
