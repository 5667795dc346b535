#pragma once

#include <memory>
#include <string>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIText.h"

namespace GAME {

class UIFrame;

// A framed text on a background that turns to the highlight colour while its
// owner says so: the labels of world objects. Its text rectangle is a screen
// rectangle; the text is centred both ways in the style's own colour.
class UISelectableText : public UIDynamicText
{
public:
    UISelectableText();
    ~UISelectableText() override;

    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    // The common keys, the two colours, the border offsets and the frame.
    void ReadRecord(const LoadTable& table) override;

    void SetHighlighted(bool value) { highlighted = value; }
    bool IsHighlighted() const { return highlighted; }
    const Color& GetBackgroundColor() const { return backgroundColor; }
    const Color& GetHighlightColor() const { return highlightColor; }
    UIFrame& GetFrame() { return *frame; }

private:
    Color backgroundColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    Color highlightColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    bool highlighted = false;
    std::unique_ptr<UIFrame> frame;
    // Added to the text rectangle to give the frame's.
    Rect borderOffsets;
};

} // namespace GAME
