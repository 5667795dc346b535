#pragma once

#include "Main/Widgets/MenuControl.h"

namespace GAME {

class GraphicsTexture;

// A three-part bar under a glass, filled by a fraction from 0 to 1. The fill
// always shows its two end pieces: at a fraction f it is m + (width - m) × f
// wide, m being the ends' width.
class MenuProgressBar : public MenuControl
{
public:
    // Width from the rectangle, height from the backdrop; placed at the
    // rectangle's x and y relative to the parent.
    MenuProgressBar(MenuControl* parent, const Rect& area);
    ~MenuProgressBar() override;

    void Render(GraphicsCanvas* canvas) override;

    // Not above 0 (not a number included) counts 0, not below 1 counts 1.
    void SetFraction(float value);
    float GetFraction() const { return fraction; }
    // The width of the fill's two end pieces.
    float GetEndsWidth() const;

private:
    float fraction = 0.0f;
    const GraphicsTexture* backdropLeft = nullptr;
    const GraphicsTexture* backdropCentre = nullptr;
    const GraphicsTexture* backdropRight = nullptr;
    const GraphicsTexture* barLeft = nullptr;
    const GraphicsTexture* barCentre = nullptr;
    const GraphicsTexture* barRight = nullptr;
    const GraphicsTexture* glassLeft = nullptr;
    const GraphicsTexture* glassCentre = nullptr;
    const GraphicsTexture* glassRight = nullptr;
};

} // namespace GAME
