#pragma once

#include <cstdint>
#include <string>

#include "Engine/Display/Viewport.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollWindow.h"
#include "Main/Widgets/InGame/Scrolling/UIScrollingText.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIFrame.h"

namespace GAME {

class Npc;
class Speakable;
class UIPlayerHud;
class VoidCallbackFunctor;
class Trigger;

// What an NPC says, in a framed box over its head: the line plays, its text
// scrolls along with the voice, and the box fades out when the voice ends or
// the player walks away. Made without an NPC it is the centred story box,
// which takes no mouse. The HUD makes one per conversation.
class UINpcDialogWindow : public UIWidget, public UIButtonListener
{
public:
    static constexpr float kFadeSeconds = 1.0f;
    // Characters per second of a line without a voice.
    static constexpr float kSilentSecondsPerCharacter = 0.1f;

    UINpcDialogWindow(uint32_t npcId, uint32_t socialTargetId, Speakable* dialog, UIPlayerHud* hud);
    UINpcDialogWindow(Speakable* dialog, UIPlayerHud* hud);
    ~UINpcDialogWindow() override;

    // flexibleBorders, scrollableWindow, textBox, bgColorR/G/B/A,
    // scrollSpeedScale, talkDistanceThreshold (at least 1).
    void LoadFromRecord(const std::string& recordName) override;
    void Open();
    void Close();
    void BeginFadeOut();
    void OnSpeechDone(Trigger* trigger);
    void SetText(const std::u16string& text);

    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    void OnButtonEvent(int /*event*/, UIButton* /*button*/) override {}

    bool IsOpen() const { return IsShown(); }
    bool IsFor(const Speakable* value) const { return value != nullptr && value == dialog; }
    // The window forgets its line: it never touches it again.
    void DetachDialog();
    // The window deletes its line when it closes.
    void TakeOwnership() { ownsDialog = dialog != nullptr; }
    void SetMouseDisabled(bool value) { mouseDisabled = value; }

    Speakable* GetDialog() const { return dialog; }
    bool IsClosing() const { return closing; }
    float GetAlpha() const { return alpha; }
    float GetTalkDistanceThreshold() const { return talkDistanceThreshold; }
    float GetInitialDistance() const { return initialDistance; }
    Vec2 GetPosition() const { return Vec2(x, y); }
    // The frame's outer rectangle at the window's place.
    Rect GetBoxRect();
    UIScrollWindow& GetScrollWindow() { return scrollWindow; }
    UIScrollingText& GetScrollingText() { return scrollingText; }
    UIFrame& GetFrame() { return frame; }

private:
    Npc* FindNpc() const;
    // The part of the screen the world is drawn in.
    Viewport WorldViewport() const;
    int ContentHeight() const;
    void ReleaseCallback();

    uint32_t npcId = 0;
    uint32_t socialTargetId = 0;
    Speakable* dialog = nullptr;
    bool ownsDialog = false;
    UIPlayerHud* hud = nullptr;
    UIScrollingText scrollingText;
    UIScrollWindow scrollWindow;
    UIFrame frame;
    bool closing = false;
    float fadeDuration = 0.0f;
    float fadeElapsed = 0.0f;
    float talkDistanceThreshold = 0.1f;
    float initialDistance = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float backgroundRed = 0.0f;
    float backgroundGreen = 0.0f;
    float backgroundBlue = 0.0f;
    float backgroundAlpha = 1.0f;
    float alpha = 0.0f;
    float scrollSpeedScale = 1.0f;
    VoidCallbackFunctor* speechDoneCallback = nullptr;
    bool scrollResetPending = false;
    bool closeWhenSpeechEnds = false;
    bool mouseDisabled = false;
    bool destroying = false;
};

} // namespace GAME
