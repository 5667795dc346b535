#pragma once

#include "Engine/Math/Rect.h"

namespace GAME {

class GraphicsCanvas;
class InterfaceSkin;

// The frame shared by drop boxes, their lists and scroll-bar tracks: the
// eight "DropBox" areas of a skin around a dark fill, the edges stretched
// over their length. A skin that lacks any of the areas (or no skin) gives a
// plain black rectangle instead.
void RenderDropBoxFrame(const InterfaceSkin* skin, const Rect& rect, GraphicsCanvas* canvas);

} // namespace GAME
