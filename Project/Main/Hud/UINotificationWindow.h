#pragma once

#include <array>
#include <string>
#include <vector>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class UIPlayerHud;

// The game's queued notices, one at a time in a small framed box above the
// toolbar: the text fades in, stays ten seconds and fades out. A notice of
// kinds 0 to 5 points at its toolbar button, and a click on the box opens
// that button's window (kind 4 has no window); the next notice then starts.
class UINotificationWindow : public UIWindow
{
public:
    static constexpr const char* kRecord = "Records/InGameUI/NotificationManager.dbr";
    static constexpr const char* kTextRecord = "Records/InGameUI/NotificationText.dbr";
    static constexpr int kFadeInMs = 250;
    static constexpr int kHoldUntilMs = 10000;
    static constexpr int kGoneAtMs = 11000;
    static constexpr int kLineHeight = 20;
    static constexpr int kWrapWidth = 250;
    static constexpr int kPointedKinds = 6;

    UINotificationWindow() = default;

    // The window layout, the four fixed pieces and the text's style; nothing
    // for an empty name.
    void LoadFromRecord(const std::string& recordName) override;
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;

    void SetHud(UIPlayerHud* value) { hud = value; }
    // Where the pointer of a kind (0 to 5) aims, screen pixels.
    void SetPointerTarget(int kind, float x, float y);
    void Dismiss() { showing = false; }

    bool IsShowing() const { return showing; }
    int GetKind() const { return kind; }
    float GetAlpha() const { return alpha; }
    int GetElapsed() const { return elapsedMs; }
    // The box's lines, from the tags or texts, braces removed, wrapped.
    std::vector<std::u16string> BuildLines() const;
    // Every brace character taken out.
    static std::u16string RemoveBraces(const std::u16string& text);

private:
    UIPlayerHud* hud = nullptr;
    UIBitmap pointer;
    UIBitmap bottom;
    UIBitmap middle;
    UIBitmap top;
    Rect bottomRect;
    Rect middleRect;
    Rect topRect;
    UIText text;
    bool showing = false;
    int elapsedMs = 0;
    float alpha = 0.0f;
    std::vector<std::string> tags;
    std::vector<std::u16string> texts;
    int kind = 0;
    std::array<Vec2, kPointedKinds> pointerTargets{};
};

} // namespace GAME
