#pragma once

#include "Engine/Display/Viewport.h"
#include "Engine/Math/Vec2.h"

namespace GAME {

// Where a picture of one size shows inside an area of another: as large as
// fits with its aspect kept, centred, with bands beside it or above and below
// it where the shapes differ. A window that cannot take the picture's own
// size shows it so, and the mouse over that window is taken back into the
// picture's pixels through the same fit.
class Letterbox
{
public:
    // A size of 0 or less on either side fits nothing: the picture is taken
    // as the whole area.
    Letterbox(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight);

    // The part of the area the picture covers, in area pixels from its
    // top-left corner.
    const Viewport& GetDrawnArea() const { return drawn; }
    // The picture covers the area pixel for pixel: nothing to scale or move.
    bool IsIdentity() const;
    // An area point in picture pixels; a point on a band lies outside the
    // picture.
    Vec2 ToPicture(const Vec2& areaPoint) const;

private:
    int pictureWidth = 0;
    int pictureHeight = 0;
    Viewport drawn;
};

} // namespace GAME
