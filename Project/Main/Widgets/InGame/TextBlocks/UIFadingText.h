#pragma once

#include <string>

#include "Main/Widgets/InGame/UITextBox.h"

namespace GAME {

class UIPlayerHud;

// A short-lived HUD message: it fades in, holds and fades out, then takes
// itself off the HUD. The text box's own position is its screen position.
class UIFadingText : public UIWidget
{
public:
    UIFadingText(const std::u16string& text, const Rect& rect, UIPlayerHud* owner);

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    // The text at the fade level's opacity while active.
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    // Runs the phases one after another; once all have run out the text
    // stops and leaves its owner.
    void Update(int elapsed) override;

    void SetFadeInTime(int value) { fadeInTime = value; }
    void SetFadeOutTime(int value) { fadeOutTime = value; }
    void SetHoldTime(int value) { holdTime = value; }
    void SetPosition(const Vec2& value) { textBox.SetPosition(value); }
    void SetText(const std::u16string& value) { textBox.SetText(value); }
    void SetRect(const Rect& value) { rect = value; }
    void Start();
    void Stop();
    bool IsActive() const { return active; }
    float GetFadeLevel() const { return fadeLevel; }
    UITextBox& GetTextBox() { return textBox; }

private:
    UITextBox textBox;
    int32_t fadeInTime = 0;
    int32_t fadeInRemaining = 0;
    int32_t fadeOutTime = 0;
    int32_t fadeOutRemaining = 0;
    int32_t holdTime = 0;
    int32_t holdRemaining = 0;
    Rect rect;
    float fadeLevel = 0.0f;
    bool active = false;
    UIPlayerHud* owner = nullptr;
};

} // namespace GAME
