/*
 * Runs a message through fade-in, hold and fade-out countdowns and draws it at the resulting
 * opacity. Start copies the chosen times into the countdowns, so the times have to be set before
 * it, and Update runs down one countdown per call until Stop takes the widget off its owner.
 */
#include "Main/Widgets/InGame/TextBlocks/UIFadingText.h"

#include <algorithm>

#include "Main/Hud/UIPlayerHud.h"

namespace GAME {

UIFadingText::UIFadingText(const std::u16string& text, const Rect& rect, UIPlayerHud* owner)
    : textBox(Color(1.0f, 1.0f, 1.0f, 0.0f)), rect(rect), owner(owner)
{
    textBox.SetText(text);
}

void UIFadingText::Start()
{
    fadeInRemaining = fadeInTime;
    fadeOutRemaining = fadeOutTime;
    holdRemaining = holdTime;
    active = true;
}

void UIFadingText::Stop()
{
    active = false;
    // The owner may delete this object here, so nothing may touch it after the call.
    if (owner != nullptr)
        owner->UnregisterWidget(this);
}

void UIFadingText::Update(int elapsed)
{
    if (!active)
        return;
    if (fadeInRemaining > 0) {
        fadeInRemaining -= elapsed;
        // With a time of 200 and 150 left, the level is 0.25. The clamp covers a last step that
        // takes the countdown below 0.
        fadeLevel = fadeInTime > 0 ? std::clamp(1.0f - static_cast<float>(fadeInRemaining) /
                                                           static_cast<float>(fadeInTime),
                                                0.0f, 1.0f)
                                   : 1.0f;
    } else if (holdRemaining > 0) {
        holdRemaining -= elapsed;
        fadeLevel = 1.0f;
    } else if (fadeOutRemaining > 0) {
        fadeOutRemaining -= elapsed;
        fadeLevel = fadeOutTime > 0
                        ? std::clamp(static_cast<float>(fadeOutRemaining) / static_cast<float>(fadeOutTime), 0.0f, 1.0f)
                        : 0.0f;
    } else {
        // The owner may delete this text once it is off the list.
        Stop();
    }
}

void UIFadingText::Render(GraphicsCanvas& canvas, const Vec2& /*offset*/, float /*alpha*/)
{
    if (!active)
        return;
    textBox.SetAlpha(fadeLevel);
    textBox.RenderAt(canvas, 0.0f, 0.0f);
}

} // namespace GAME
