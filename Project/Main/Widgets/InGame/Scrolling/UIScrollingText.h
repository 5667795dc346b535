#pragma once

#include <string>

#include "Main/Widgets/InGame/UITextBox.h"

namespace GAME {

// The usual child of a scroll window: a word-wrapped text box with an
// optional timed progress that its owner turns into a scroll position.
class UIScrollingText : public UIWidget
{
public:
    UIScrollingText();

    // positionX, positionY, textBoxWidth, textBoxHeight (-1 keeps the value),
    // textTag, fontStyle, textAlignmentX ("Center" centres).
    void LoadFromRecord(const std::string& recordName) override;
    // The text box drawn with the alpha, which is its own again afterwards.
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void Update(int elapsed) override;
    // The laid-out text: position, widest line, total height.
    Rect GetRect() override { return textBox.GetTextSize(); }

    UITextBox& GetTextBox() { return textBox; }
    // Seconds; a duration of 0 or less turns the automatic scroll off.
    void StartAutoScroll(float duration, float speed);
    float GetAutoScrollProgress() const { return duration != 0.0f ? progress / duration : 0.0f; }
    bool IsAutoScrolling() const { return autoScroll; }

private:
    UITextBox textBox;
    bool autoScroll = false;
    float duration = 0.0f;
    float progress = 0.0f;
    float speed = 0.0f;
};

} // namespace GAME
