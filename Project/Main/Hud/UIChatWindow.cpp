/*
 * Runs the chat: typed lines go out through the game engine, and arrived ones go to the message
 * list and to pop-ups that are drawn while the window is hidden. Update drives the receiving side:
 * it ages the old pop-ups, fetches messages, moves the pop-ups and lays out the parts around the
 * message list. Sending starts at the edit box's commit event, which leads to SendInput; a leading
 * slash command there picks whisper, everyone or party, and chatMode remembers the last of the
 * latter two. Pop-ups are kept oldest first, an order the ageing and drawing code relies on.
 */
#include "Main/Hud/UIChatWindow.h"

#include <algorithm>
#include <cmath>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/TextLayout.h"

namespace GAME {

const Color UIChatWindow::kPartyColor(0.0f, 1.0f, 0.0f, 1.0f);
const Color UIChatWindow::kAllColor(1.0f, 1.0f, 1.0f, 1.0f);
const Color UIChatWindow::kWhisperColor(1.0f, 0.7f, 0.0f, 1.0f);
const Color UIChatWindow::kErrorColor(1.0f, 0.0f, 0.0f, 1.0f);

namespace {

std::u16string ChatWindowLocalized(const char* tag)
{
    LocalizationManager* texts = LocalizationManager::Instance();
    const char16_t* text = texts != nullptr ? texts->Localize("SimpleStringFormat", tag) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// The npos check matters for a text of spaces alone: substr would throw if it were given npos as
// its start.
std::u16string ChatWindowSkipSpaces(const std::u16string& text)
{
    const size_t start = text.find_first_not_of(u' ');
    return start == std::u16string::npos ? std::u16string() : text.substr(start);
}

// Colour codes and braces are text in a chat line: they are drawn and measured as typed.
class ChatWindowPlainText
{
public:
    // The switch belongs to the engine and not to one text, so an object of this class should live
    // only as long as the measuring or drawing it covers.
    ChatWindowPlainText()
    {
        if (gEngine != nullptr)
            gEngine->DisableCharacterProcessing();
    }
    ~ChatWindowPlainText()
    {
        if (gEngine != nullptr)
            gEngine->EnableCharacterProcessing();
    }
    // A copy would run the destructor a second time and turn processing back on too early.
    ChatWindowPlainText(const ChatWindowPlainText&) = delete;
    ChatWindowPlainText& operator=(const ChatWindowPlainText&) = delete;
};

} // namespace

// ---- Event 8 ----

UIChatWindow::WhisperHandler::WhisperHandler(UIChatWindow& owner) : window(owner)
{
    // Paired with UnRegister in the destructor, so that the event manager is not left with a
    // pointer to a destroyed handler.
    EventManager::Get()->Register(kChatWithPlayerEventId, this);
}

UIChatWindow::WhisperHandler::~WhisperHandler()
{
    EventManager::Get()->UnRegister(kChatWithPlayerEventId, this);
}

void UIChatWindow::WhisperHandler::HandleEvent(const GameEvent* event)
{
    // Registered for event 8 only, whose sender makes it a chat request.
    if (event != nullptr && event->eventId == kChatWithPlayerEventId)
        window.StartWhisperTo(static_cast<const GameEvent_ChatWithPlayer*>(event)->name);
}

// ---- Construction and layout ----

UIChatWindow::UIChatWindow() : whisperHandler(*this)
{
    // Loaded here as well as in LoadFromRecord, so the command words exist before a record is
    // read.
    LoadCommands();
    inputLine.SetListener(this);
    commandList.SetChatWindow(this);
    commandList.SetTextStyle(textStyle);
}

UIChatWindow::~UIChatWindow() = default;

// Each command has two forms, both accepted by IsCommand. A tag without text leaves a bare "/",
// which IsCommand skips by its length.
void UIChatWindow::LoadCommands()
{
    static const char* const kTags[CommandCount][2] = {{"tagChatCommand01", "tagChatCommandShort01"},
                                                       {"tagChatCommand02", "tagChatCommandShort02"},
                                                       {"tagChatCommand03", "tagChatCommandShort03"},
                                                       {"tagChatCommand04", "tagChatCommandShort04"}};
    for (int which = 0; which < CommandCount; ++which)
        for (int form = 0; form < 2; ++form)
            commands[which][form] = u"/" + RemoveBraces(ChatWindowLocalized(kTags[which][form]));
}

void UIChatWindow::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    ReadLayout(table);
    LoadCommands();
    commandList.LoadTexts();
    inputLine.LoadFromRecord(table.GetValue("EditBox", ""));
    const std::string background = table.GetValue("EditBoxBackground", "");
    inputBackground.LoadFromRecord(background);
    listBackground.LoadFromRecord(background);
    speakButton.LoadFromRecord(table.GetValue("ToggleSpeakButton", ""));
    dragButton.LoadFromRecord(table.GetValue("DragButton", ""));
    topBar.SetTexture(table.GetValue("TopBar", ""));
    messageList.LoadFromRecord(table.GetValue("ScrollWindow", ""));
    closeButton.LoadFromRecord(table.GetValue("CloseButton", ""));
    // A record without a style keeps the one set before; the command list is given whichever holds
    // now.
    if (const std::string style = table.GetValue("TextStyle", ""); !style.empty())
        textStyle = style;
    commandList.SetTextStyle(textStyle);
    popupOrigin = Vec2(static_cast<float>(table.GetInt("PopupLocationX", 0)),
                       static_cast<float>(table.GetInt("PopupLocationY", 0)));
    popupSeparation = static_cast<float>(table.GetInt("PopupSeparation", 0));
    const int width = GetScreenWidth();
    const int height = GetScreenHeight();
    // The pop-up place is given for a 1024 by 768 screen. At 800 by 600, an x of 512 becomes 512 *
    // 800 / 1024 = 400.
    if (width < 1024 || height < 768) {
        popupOrigin.x *= static_cast<float>(width) / 1024.0f;
        popupOrigin.y *= static_cast<float>(height) / 768.0f;
    }
    listBackground.SetTarget(&messageList);
    inputBackground.SetTarget(&inputLine);
    // The record may be loaded more than once; the HasButton check keeps a button from being added
    // twice.
    for (UIButton* button : {static_cast<UIButton*>(&dragButton), static_cast<UIButton*>(&closeButton),
                             static_cast<UIButton*>(&speakButton)})
        if (!buttons.HasButton(button))
            buttons.AddButton(button, this);
    speakButton.SetNoScale(true, UIScalePosition);
    topBar.SetNoScale(true, UIScalePosition);
    dragButton.SetNoScale(true, UIScalePosition);
    closeButton.SetNoScale(true, UIScalePosition);
    // A pass with no time elapsed places everything by the new record at once.
    Update(0);
}

void UIChatWindow::SetHud(UIPlayerHud* value)
{
    hud = value;
    commandList.SetHud(value);
}

void UIChatWindow::SetInGameUI(InGameUI* ui)
{
    UIWindow::SetInGameUI(ui);
    inputLine.SetInGameUI(ui);
}

void UIChatWindow::SetVisible(bool value)
{
    // Has to be worked out before the base call, while visible still holds the old state;
    // afterwards a window just opened could not be told from one already open.
    const bool showing = value && !visible;
    UIWindow::SetVisible(value);
    if (!value) {
        // A closed chat must not keep the keys from the game.
        inputLine.SetFocus(false);
        return;
    }
    if (!showing)
        return;
    if (gGameEngine != nullptr)
        gGameEngine->UnlockTutorialPage(kTutorialPage, true);
    inputLine.SetFocus(true);
}

// Everything is placed from the message list's rectangle, so when a drag resizes the list, the bar
// and buttons follow on the next update.
void UIChatWindow::LayOut()
{
    const Rect list = messageList.GetRect();
    const float speakHeight = speakButton.GetSize().y;
    const Vec2 speakAt(list.x - 3.0f, list.y - speakHeight - 2.0f);
    topBar.SetPosition(speakAt);
    speakButton.SetPosition(speakAt);
    const Vec2 drag = dragButton.GetSize();
    dragButton.SetPosition(Vec2(list.x + (list.width - drag.x) / 2.0f, list.y - 3.0f - drag.y));
    const Vec2 close = closeButton.GetSize();
    closeButton.SetPosition(Vec2(list.x + list.width - close.x, list.y - 5.0f - close.y));
    if (commandListShown) {
        // Rebuilt before it is placed: its height depends on the number of players, and its bottom
        // edge must meet the top of the speak button.
        commandList.Update(0);
        commandList.SetPosition(Vec2(list.x, speakAt.y - commandList.GetHeight()));
    }
}

// ---- Words ----

std::u16string UIChatWindow::RemoveBraces(const std::u16string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (c != u'{' && c != u'}')
            out.push_back(c);
    return out;
}

// Quotes stay part of the word: from "Big Bob" hello comes "Big Bob", quotes included. A quote
// that is never closed makes the whole rest one word.
std::u16string UIChatWindow::GetFirstWord(const std::u16string& text)
{
    const std::u16string rest = ChatWindowSkipSpaces(text);
    if (!rest.empty() && rest[0] == u'"') {
        const size_t close = rest.find(u'"', 1);
        return close == std::u16string::npos ? rest : rest.substr(0, close + 1);
    }
    return rest.substr(0, rest.find(u' '));
}

std::u16string UIChatWindow::GetCommandWord(const std::u16string& text)
{
    const std::u16string rest = ChatWindowSkipSpaces(text);
    if (rest.empty() || rest[0] != u'/')
        return std::u16string();
    return rest.substr(0, rest.find(u' '));
}

// Drops the first word, whether or not it begins with a slash, so calling it twice removes a
// command and then a name: /w "Big Bob" hello gives "Big Bob" hello, then hello.
std::u16string UIChatWindow::StripCommand(const std::u16string& text)
{
    const std::u16string rest = ChatWindowSkipSpaces(text);
    // A quoted first word runs on into what follows its closing quote: with
    // no space there is no second word.
    if (rest.find(u' ') == std::u16string::npos)
        return std::u16string();
    const size_t end = GetFirstWord(rest).size();
    if (end >= rest.size())
        return std::u16string();
    // The one space that ends the word goes with it.
    return rest.substr(rest[end] == u' ' ? end + 1 : end);
}

// Compares the whole word, ignoring case, so a longer word that merely begins with a command does
// not match.
bool UIChatWindow::IsCommand(const std::u16string& text, Command which) const
{
    const std::u16string word = GetCommandWord(text);
    if (word.empty())
        return false;
    // A form of length 1 is only the slash, left by a missing translation; without the length
    // check a lone "/" would match it.
    for (const std::u16string& form : commands[which])
        if (form.size() > 1 && EqualsIgnoringCase(word, form))
            return true;
    return false;
}

// ---- Input ----

void UIChatWindow::UpdateInputColor()
{
    const std::u16string& text = inputLine.GetText();
    // The mode stays as the last party or everyone command typed set it.
    if (IsPartyCommand(text))
        chatMode = ChatModeParty;
    else if (IsAllCommand(text))
        chatMode = ChatModeEveryone;
    Color color = chatMode == ChatModeParty ? kPartyColor : kAllColor;
    // Reply and whisper change the colour only. Once such a line is gone, the colour returns to
    // that of the party or everyone mode kept in chatMode.
    if (IsReplyCommand(text) || IsWhisperCommand(text))
        color = kWhisperColor;
    inputColor = color;
}

void UIChatWindow::ReplaceInput(const std::u16string& text)
{
    inputLine.SetText(text);
    inputLine.SelectEnd();
}

void UIChatWindow::OnEditBoxEvent(int* code)
{
    if (code == nullptr)
        return;
    if (*code == UIEditBoxListener::CodeCommitted) {
        SendInput();
        return;
    }
    if (*code == UIEditBoxListener::CodeCancelled)
        CloseAndClear();
}

// Shared by the edit box's cancel event and the close button, so an unfinished line is dropped
// either way.
void UIChatWindow::CloseAndClear()
{
    inputLine.Clear();
    SetVisible(false);
}

void UIChatWindow::SendInput()
{
    // The text may have changed since the last Update, and the choice between everyone and party
    // below reads chatMode, so the mode is first brought up to date with this very line.
    UpdateInputColor();
    std::u16string text = inputLine.GetText();
    const bool reply = IsReplyCommand(text);
    if (reply && !lastWhisperer.empty()) {
        // A reply is rewritten as a whisper so that one branch below serves both. With Bob as the
        // last whisperer, /r hello becomes /w "Bob" hello.
        text = GetCommand(CommandWhisper) + u" \"" + lastWhisperer + u"\" " + StripCommand(text);
        ReplaceInput(text);
    }
    // An empty line leaves here, before the input is cleared and focused again.
    if (text.empty())
        return;
    GameEngine* rules = gGameEngine;
    PlayerManagerClient* players = rules != nullptr ? rules->GetPlayerManagerClient() : nullptr;
    const uint32_t self = rules != nullptr ? rules->GetPlayerId() : 0;
    const std::u16string selfName = rules != nullptr ? rules->GetPlayerName(self) : std::u16string();
    if (reply && lastWhisperer.empty()) {
        // Nobody has whispered yet: there is nobody to answer.
        messageList.AddMessage(ChatWindowLocalized(kErrorTag), kErrorColor, textStyle);
    } else if (IsWhisperCommand(text)) {
        // The addressee is the one named on this line, read as it is sent.
        const std::u16string target = GetFirstWord(StripCommand(text));
        // Recipient 0 stands for every failure: no player manager, no name on the line, or no
        // player found. Any other value means players was set, and so rules was too, which is why
        // the branch below uses rules unchecked.
        const uint32_t recipient = players != nullptr && !target.empty() ? players->GetPlayerWithName(target) : 0;
        if (recipient != 0) {
            // The inner call removes the command, the outer one the name.
            const std::u16string message = StripCommand(StripCommand(text));
            rules->SendChatMessage(selfName, message, kChatWhisper, {recipient});
            // The sender's own whisper is added to the list here; the everyone and party branches
            // add nothing themselves.
            messageList.AddMessage(selfName + u": " + message, kWhisperColor, textStyle);
        } else {
            messageList.AddMessage(ChatWindowLocalized(kErrorTag), kErrorColor, textStyle);
        }
    } else if (rules != nullptr && chatMode == ChatModeEveryone) {
        std::vector<uint32_t> recipients;
        if (players != nullptr)
            recipients = players->GetAllPlayersInGame();
        // The command is cut only when this line has one. Lines typed later in the same mode go
        // out whole, so their first word is not lost.
        const std::u16string message = IsAllCommand(text) ? StripCommand(text) : text;
        rules->SendChatMessage(selfName, message, kChatToAll, recipients);
    } else if (rules != nullptr) {
        // Stays empty without a party manager; the message is still handed to the engine.
        std::vector<uint32_t> recipients;
        if (PartyManager* parties = rules->GetPartyManager())
            parties->GetPartyMembers(self, recipients);
        const std::u16string message = IsPartyCommand(text) ? StripCommand(text) : text;
        rules->SendChatMessage(selfName, message, kChatToParty, recipients);
    }
    inputLine.Clear();
    inputLine.SetFocus(true);
}

// Text already typed is kept behind the new command: hello becomes the whisper command, the name
// and hello. A leading slash command is replaced instead of being kept as text.
void UIChatWindow::StartWhisperTo(const std::u16string& name)
{
    SetVisible(true);
    const std::u16string previous = inputLine.GetText();
    const std::u16string rest = GetCommandWord(previous).empty() ? previous : StripCommand(previous);
    ReplaceInput(GetCommand(CommandWhisper) + u" " + name + u" " + rest);
    // SetVisible gives the focus only when the window was hidden, so an already open chat needs
    // this call.
    inputLine.SetFocus(true);
}

// The text comes from the command list and may hold a name after the command. What was typed
// follows it, without its own leading command.
void UIChatWindow::InsertCommand(const std::u16string& text)
{
    const std::u16string previous = inputLine.GetText();
    const std::u16string rest = GetCommandWord(previous).empty() ? previous : StripCommand(previous);
    ReplaceInput(text + u" " + rest);
    inputLine.SetFocus(true);
}

// While the chat is hidden, false leaves the key to others.
bool UIChatWindow::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    if (!visible)
        return false;
    return inputLine.HandleKeyEvent(event);
}

bool UIChatWindow::HandleEscape()
{
    if (!visible)
        return false;
    inputLine.HandleEscape();
    // The edit box may have reported a cancel during the call above, and OnEditBoxEvent then has
    // already hidden the window. The second look at visible avoids working the close button on a
    // closed chat.
    if (visible)
        buttons.ActivateButton(&closeButton, true);
    return true;
}

void UIChatWindow::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventPressed)
        return;
    // Only starts the drag; HandleMouseEvent does the resizing and ends it when the left button is
    // up. The fraction is reset so that nothing carries over from an earlier drag.
    if (button == &dragButton) {
        dragging = true;
        dragFraction = 0.0f;
    } else if (button == &speakButton) {
        commandListShown = !commandListShown;
    } else if (button == &closeButton) {
        CloseAndClear();
    }
}

// ---- Receiving and pop-ups ----

void UIChatWindow::Update(int elapsed)
{
    // Ageing comes before receiving, so a message that arrives in this pass is not charged with
    // time that passed before it. Moving comes after, so the older pop-ups begin to make room at
    // once.
    AgePopups(elapsed);
    ReceiveMessages();
    MovePopups(elapsed);
    UpdateInputColor();
    inputLine.Update(elapsed);
    inputBackground.Update(elapsed);
    messageList.Update(elapsed);
    listBackground.Update(elapsed);
    buttons.Update(elapsed);
    LayOut();
}

void UIChatWindow::ReceiveMessages()
{
    if (gGameEngine == nullptr)
        return;
    std::vector<GameEngine::ChatMessage> arrived;
    // The arrived messages are taken out of the engine's queue, so each is shown once.
    gGameEngine->RemovePendingMessages(arrived);
    for (const GameEngine::ChatMessage& message : arrived) {
        Color color(1.0f, 1.0f, 1.0f, 1.0f);
        switch (message.channel) {
        case kChatToAll: color = kAllColor; break;
        case kChatToParty: color = kPartyColor; break;
        case kChatWhisper:
            color = kWhisperColor;
            // Remembered for SendInput, which addresses a reply to whoever whispered last.
            lastWhisperer = message.sender;
            break;
        default: break;
        }
        const std::u16string line = message.sender + u": " + message.text;
        messageList.AddMessage(line, color, textStyle);
        AddPopup(line, color);
        // Restarts the fade-in of the newest pop-up's background.
        newestPopupAge = 0;
        gGameEngine->UnlockTutorialPage(kTutorialPage, true);
    }
}

void UIChatWindow::AddPopup(const std::u16string& line, const Color& color)
{
    // Wrapping and measuring must treat braces and colour codes as Render does, or the box would
    // not fit the drawn text.
    ChatWindowPlainText plain;
    ChatPopup popup;
    popup.color = color;
    popup.lifetimeMs = kPopupLifetimeMs;
    WrapTextInStyle(line, popup.lines, textStyle, kPopupWrapWidth, -1, true);
    // Keeps at least one line in the pop-up even when wrapping yields none.
    if (popup.lines.empty())
        popup.lines.push_back(line);
    const FontStyle* style = StyleManager::Get()->FindStyle(textStyle);
    for (size_t index = 0; index < popup.lines.size(); ++index) {
        if (style != nullptr) {
            popup.width = std::max(popup.width, static_cast<float>(MeasureTextInFont(popup.lines[index], style->font,
                                                                                     style->size, style->style)));
            popup.height += static_cast<float>(style->size);
        }
        // Three pixels go between lines but not after the last: two lines of size 14 give 14 + 3 +
        // 14 = 31.
        if (index > 0)
            popup.height += 3.0f;
    }
    // The older pop-ups get a new target only, and MovePopups slides them there. With a height of
    // 31 and a separation of 5, each goes 36 pixels further up. The loop runs before push_back so
    // that the new one stays at the bottom.
    for (ChatPopup& older : popups)
        older.targetOffset += popup.height + popupSeparation;
    popups.push_back(std::move(popup));
}

void UIChatWindow::AgePopups(int elapsed)
{
    newestPopupAge = std::min(kPopupFadeMs, newestPopupAge + elapsed);
    const size_t count = popups.size();
    for (size_t index = 0; index < count; ++index) {
        ChatPopup& popup = popups[index];
        // Only the newest three stay fully shown; the others start to go at once.
        if (index + kPopupsFullyShown < count)
            popup.lifetimeMs = std::min(popup.lifetimeMs, 0);
        // The lifetime runs on below zero, and the negative part measures the fade. Lowering it to
        // 0 with min, as above, starts a fade without restarting one already under way.
        popup.lifetimeMs -= elapsed;
        // Halfway through the fade the lifetime is -kPopupFadeMs / 2, and alpha is 1 - 0.5 = 0.5.
        // At -kPopupFadeMs it reaches 0, and beyond that the pop-up is erased below.
        if (popup.lifetimeMs > 0)
            popup.alpha = 1.0f;
        else if (popup.lifetimeMs >= -kPopupFadeMs)
            popup.alpha = 1.0f + static_cast<float>(popup.lifetimeMs) / static_cast<float>(kPopupFadeMs);
    }
    // remove_if keeps the order of those that stay, so the list remains oldest first.
    popups.erase(std::remove_if(popups.begin(), popups.end(),
                                [](const ChatPopup& popup) { return popup.lifetimeMs < -kPopupFadeMs; }),
                 popups.end());
}

void UIChatWindow::MovePopups(int elapsed)
{
    // A negative elapsed time counts as 0, because std::clamp needs its lower bound not to exceed
    // the upper one.
    const float step = kPopupSpeed * static_cast<float>(std::max(elapsed, 0));
    for (ChatPopup& popup : popups) {
        const float gap = popup.targetOffset - popup.offset;
        // The last step is cut to the remaining gap, so a pop-up does not overshoot: a gap of 36
        // with a step of 10 is closed by 10, 10, 10 and 6.
        popup.offset += std::clamp(gap, -step, step);
    }
}

// Offsets count upwards from the origin. With the origin and window adding up to y 600, an offset
// of 0 and a height of 31, the top is 600 - 37 = 563. An index past the end gives a default
// rectangle.
Rect UIChatWindow::GetPopupRect(size_t index) const
{
    if (index >= popups.size())
        return Rect();
    const ChatPopup& popup = popups[index];
    return Rect(popupOrigin.x + rect.x, popupOrigin.y + rect.y - popup.offset - (popup.height + 6.0f),
                popup.width, popup.height);
}

// ---- Drawing ----

void UIChatWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    const Vec2 origin = Origin(offset);
    if (visible) {
        inputBackground.Render(canvas, origin, alpha);
        inputLine.Render(canvas, origin, alpha);
        listBackground.Render(canvas, origin, alpha);
        {
            // The inner block ends this object's life right after the messages, so the bar and
            // buttons are drawn with character processing on again.
            ChatWindowPlainText plain;
            messageList.Render(canvas, origin, alpha);
        }
        topBar.Render(canvas, origin, alpha);
        dragButton.Render(canvas, origin, alpha);
        speakButton.Render(canvas, origin, alpha);
        closeButton.Render(canvas, origin, alpha);
        if (commandListShown)
            commandList.Render(canvas, origin, alpha);
        return;
    }
    ChatWindowPlainText plain;
    const FontStyle* style = StyleManager::Get()->FindStyle(textStyle);
    const float lineHeight = style != nullptr ? static_cast<float>(style->size) : 0.0f;
    // Goes from newest to oldest. The test comes before the decrement, so the unsigned index stops
    // after 0 and an empty list is skipped.
    for (size_t index = popups.size(); index-- > 0;) {
        const ChatPopup& popup = popups[index];
        const Rect box = GetPopupRect(index);
        // The newest pop-up's background also fades in: at half of kPopupFadeMs it is at most 0.5.
        // Taking the smaller value lets a fade-out win if it is further along.
        float background = popup.alpha;
        if (index + 1 == popups.size())
            background = std::min(background, static_cast<float>(newestPopupAge) / static_cast<float>(kPopupFadeMs));
        if (hud != nullptr)
            hud->DrawBasicBackground(canvas, box.x, box.y, box.width, box.height, background);
        float y = box.y;
        for (const std::u16string& line : popup.lines) {
            canvas.RenderColoredText(static_cast<int>(std::trunc(box.x)), static_cast<int>(y), line, textStyle,
                                     popup.color);
            // The same 3 pixel gap that AddPopup counted into the height.
            y += lineHeight + 3.0f;
        }
    }
}

// ---- Mouse ----

bool UIChatWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    const Vec2 point(event.x, event.y);
    // Taken before mousePosition is overwritten, as the drag below needs the distance moved since
    // the previous event.
    const Vec2 last = mousePosition;
    mousePosition = point;
    // Checked ahead of the visibility test, so a drag also ends if the window was hidden
    // meanwhile.
    if (dragging && event.left == 0)
        dragging = false;
    if (!visible) {
        if (event.type != InputDevice::MouseEvent::TypeLeftDown)
            return false;
        for (size_t index = popups.size(); index-- > 0;) {
            Rect hit = GetPopupRect(index);
            hit.x += offset.x;
            hit.y += offset.y;
            // The clickable area reaches 6 pixels beyond the text to the right and below.
            hit.width += 6.0f;
            hit.height += 6.0f;
            if (hit.Contains(point)) {
                SetVisible(true);
                if (taker != nullptr)
                    *taker = this;
                return true;
            }
        }
        return false;
    }
    const Vec2 origin = Origin(offset);
    bool taken = false;
    UIWidget* under = nullptr;
    inputLine.HandleMouseEvent(event, origin, &under);
    // The call stands left of the || so that it is made whatever taken holds; the other way round,
    // a true taken would keep the event from the list.
    taken = messageList.HandleMouseEvent(event, origin, &under) || taken;
    buttons.HandleMouseEvent(event, origin, &under);
    if (commandListShown)
        taken = commandList.HandleMouseEvent(event, origin, &under) || taken;
    Rect list = messageList.GetRect();
    list.x += origin.x;
    list.y += origin.y;
    Rect bar(topBar.GetPosition().x + origin.x, topBar.GetPosition().y + origin.y, topBar.GetWidth(),
             topBar.GetHeight());
    // A mouse over the message list or the top bar counts as taken even if no part used the event.
    if (list.Contains(point) || bar.Contains(point))
        taken = true;
    if (dragging) {
        // Resize takes whole pixels, so the rest is carried on: a move of 2.5 resizes by 2 and
        // keeps 0.5, and a next move of 0.5 then gives 1. The cast cuts towards zero, so upward
        // moves work alike with a negative rest.
        const float moved = point.y - last.y + dragFraction;
        const int step = static_cast<int>(moved);
        dragFraction = moved - static_cast<float>(step);
        if (step != 0)
            messageList.Resize(step);
    }
    // The window names itself and not the part found in under, and does so even when it returns
    // false.
    if (taker != nullptr)
        *taker = this;
    return taken;
}

} // namespace GAME
