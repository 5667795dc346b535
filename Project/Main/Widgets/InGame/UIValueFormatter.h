#pragma once

#include <string>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec2.h"

namespace GAME {

class GraphicsCanvas;
struct FontStyle;

// The base of the HUD's value captions: a text style and a colour, and the
// drawing of one caption that each kind does its own way.
class UIValueFormatter
{
public:
    virtual ~UIValueFormatter() = default;

    // Keeps the style and takes its colour; an empty name changes nothing.
    void SetStyle(const std::string& styleName);
    void SetColor(const Color& value) { color = value; }

    const FontStyle* GetStyle() const { return style; }
    const Color& GetColor() const { return color; }

    virtual void Render(GraphicsCanvas& canvas, const Vec2& offset, const std::string& tag, const Rect& rect) = 0;

protected:
    const FontStyle* style = nullptr;
    Color color;
};

} // namespace GAME
