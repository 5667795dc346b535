#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Math/Color.h"
#include "Main/Hud/UIChatCommandList.h"
#include "Main/Widgets/InGame/Entry/UIEditBox.h"
#include "Main/Widgets/InGame/Entry/UIEditBoxListener.h"
#include "Main/Widgets/InGame/TextBlocks/UIMessageList.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIFrame.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class UIPlayerHud;

// Game event 8: open the chat line addressed to a player. The name comes in
// double quotes when it holds a space.
constexpr uint32_t kChatWithPlayerEventId = 8;
struct GameEvent_ChatWithPlayer : GameEvent
{
    GameEvent_ChatWithPlayer() : GameEvent(kChatWithPlayerEventId) {}
    explicit GameEvent_ChatWithPlayer(const std::u16string& who) : GameEvent(kChatWithPlayerEventId), name(who) {}

    std::u16string name;
};

// One arrived line shown for a while at the bottom of the screen while the
// chat window is closed.
struct ChatPopup
{
    std::vector<std::u16string> lines;
    Color color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    int lifetimeMs = 12000;
    // Of the background only; the text stays opaque.
    float alpha = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
    // How far above the origin it stands, moving toward its target.
    float offset = 0.0f;
    float targetOffset = 0.0f;
};

// The chat of a networked game: a one-line input with slash commands that
// talks to everyone, the party or one player, the list of recent lines and,
// while closed, pop-ups of what arrives. It is the only reader of the game's
// queue of received chat lines.
class UIChatWindow : public UIWindow, public UIButtonListener, public UIEditBoxListener
{
public:
    static constexpr const char* kRecord = "Records/InGameUI/Chat/ChatWindow.dbr";
    static constexpr const char* kDefaultStyle = "Records/UI/FontStyles/Normal.dbr";
    static constexpr const char* kErrorTag = "tagChatError";
    static constexpr int kPopupLifetimeMs = 12000;
    static constexpr int kPopupFadeMs = 300;
    static constexpr int kPopupWrapWidth = 700;
    static constexpr size_t kPopupsFullyShown = 3;
    // Pixels a pop-up's offset moves per elapsed millisecond.
    static constexpr float kPopupSpeed = 0.2f;
    static constexpr unsigned kTutorialPage = 25;
    // Chat types of a line.
    static constexpr uint8_t kChatToAll = 0;
    static constexpr uint8_t kChatToParty = 1;
    static constexpr uint8_t kChatWhisper = 2;
    enum ChatMode
    {
        ChatModeParty = 0,
        ChatModeEveryone = 1,
    };
    enum Command
    {
        CommandParty,
        CommandEveryone,
        CommandReply,
        CommandWhisper,
        CommandCount,
    };

    UIChatWindow();
    ~UIChatWindow() override;
    UIChatWindow(const UIChatWindow&) = delete;
    UIChatWindow& operator=(const UIChatWindow&) = delete;

    void LoadFromRecord(const std::string& recordName) override;
    void SetVisible(bool value) override;
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    bool HandleEscape() override;
    void SetInGameUI(InGameUI* ui) override;
    void OnEditBoxEvent(int* code) override;
    void OnButtonEvent(int event, UIButton* button) override;

    void SetHud(UIPlayerHud* value);
    // Opens the window with the input addressed to that player.
    void StartWhisperTo(const std::u16string& name);
    // The text goes in front of the input, in place of its command.
    void InsertCommand(const std::u16string& text);

    // ---- Words of a line (leading spaces ignored) ----
    static std::u16string RemoveBraces(const std::u16string& text);
    // Up to the first space; a double-quoted start runs to its closing quote.
    static std::u16string GetFirstWord(const std::u16string& text);
    // The first word when the text starts with "/", else empty.
    static std::u16string GetCommandWord(const std::u16string& text);
    // What follows the first word; empty when nothing does.
    static std::u16string StripCommand(const std::u16string& text);
    bool IsPartyCommand(const std::u16string& text) const { return IsCommand(text, CommandParty); }
    bool IsAllCommand(const std::u16string& text) const { return IsCommand(text, CommandEveryone); }
    bool IsReplyCommand(const std::u16string& text) const { return IsCommand(text, CommandReply); }
    bool IsWhisperCommand(const std::u16string& text) const { return IsCommand(text, CommandWhisper); }
    // "/" and the localized long form, braces removed.
    const std::u16string& GetCommand(Command which) const { return commands[which][0]; }

    // ---- State ----
    UIEditBox& GetInputLine() { return inputLine; }
    UIMessageList& GetMessageList() { return messageList; }
    UIChatCommandList& GetCommandList() { return commandList; }
    const std::vector<ChatPopup>& GetPopups() const { return popups; }
    int GetNewestPopupAge() const { return newestPopupAge; }
    int GetChatMode() const { return chatMode; }
    // The colour of the kind of line being typed: party, everyone or whisper.
    const Color& GetInputColor() const { return inputColor; }
    const std::u16string& GetLastWhisperer() const { return lastWhisperer; }
    bool IsCommandListShown() const { return commandListShown; }
    bool IsDragging() const { return dragging; }
    const std::string& GetTextStyle() const { return textStyle; }
    // The hit rectangle of a pop-up as last laid out, screen pixels.
    Rect GetPopupRect(size_t index) const;
    UIBitmapButton& GetSpeakButton() { return speakButton; }
    UIBitmapButton& GetDragButton() { return dragButton; }
    UIBitmapButton& GetCloseButton() { return closeButton; }

    static const Color kPartyColor;
    static const Color kAllColor;
    static const Color kWhisperColor;
    static const Color kErrorColor;

private:
    class WhisperHandler : public EventHandlerInterface
    {
    public:
        explicit WhisperHandler(UIChatWindow& window);
        ~WhisperHandler() override;
        void HandleEvent(const GameEvent* event) override;
        const char* GetHandlerTypeName() const override { return "UIChatWindow"; }

    private:
        UIChatWindow& window;
    };

    void LoadCommands();
    bool IsCommand(const std::u16string& text, Command which) const;
    void UpdateInputColor();
    void SendInput();
    void ReceiveMessages();
    void AgePopups(int elapsed);
    void MovePopups(int elapsed);
    void AddPopup(const std::u16string& line, const Color& color);
    void LayOut();
    void ReplaceInput(const std::u16string& text);
    void CloseAndClear();
    Vec2 Origin(const Vec2& offset) const { return Vec2(offset.x + rect.x, offset.y + rect.y); }

    UIPlayerHud* hud = nullptr;
    WhisperHandler whisperHandler;
    UIEditBox inputLine;
    UIBorder inputBackground;
    UIMessageList messageList;
    UIBorder listBackground;
    UIBitmap topBar;
    UITextButton speakButton;
    UIBitmapButton dragButton;
    UIBitmapButton closeButton;
    UIPushButtonGroup buttons;
    UIChatCommandList commandList;
    std::string textStyle = kDefaultStyle;

    std::vector<ChatPopup> popups;
    Vec2 popupOrigin;
    float popupSeparation = 0.0f;
    int newestPopupAge = 0;

    bool dragging = false;
    Vec2 mousePosition;
    float dragFraction = 0.0f;
    bool commandListShown = false;

    // Long and short form of each command.
    std::array<std::array<std::u16string, 2>, CommandCount> commands;
    int chatMode = ChatModeEveryone;
    Color inputColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    std::u16string lastWhisperer;
};

} // namespace GAME
