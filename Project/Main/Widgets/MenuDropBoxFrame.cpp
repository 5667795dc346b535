/*
 * Draws a frame from eight skin areas: it looks them all up, falls back to a plain rectangle if
 * one is missing, then fills the background and lays corners and edges over it.
 */
#include "Main/Widgets/MenuDropBoxFrame.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/InterfaceSkin.h"

namespace GAME {

void RenderDropBoxFrame(const InterfaceSkin* skin, const Rect& rect, GraphicsCanvas* canvas)
{
    if (canvas == nullptr)
        return;
    // This order ties names, areas and destinations together; a change has to be made in all
    // three.
    enum { TL, TM, TR, ML, MR, BL, BM, BR, Count };
    static const char* const names[Count] = {"DropBoxTL", "DropBoxTM", "DropBoxTR", "DropBoxML",
                                             "DropBoxMR", "DropBoxBL", "DropBoxBM", "DropBoxBR"};
    const InterfaceSkin::Area* areas[Count] = {};
    for (int i = 0; i < Count; ++i) {
        // Looked up before anything is drawn, so a missing area cannot leave half a frame.
        areas[i] = skin != nullptr ? skin->GetArea(names[i]) : nullptr;
        if (areas[i] == nullptr) {
            canvas->RenderRect(rect, Color(0.0f, 0.0f, 0.0f, 1.0f));
            return;
        }
    }
    canvas->RenderRect(rect, Color(0.18f, 0.1f, 0.024f, 1.0f));
    const auto w = [&](int i) { return areas[i]->region.width; };
    const auto h = [&](int i) { return areas[i]->region.height; };
    const float l = rect.x;
    const float t = rect.y;
    const float r = l + rect.width;
    const float b = t + rect.height;
    // Corners keep their size and edges take the rest: a rectangle 100 wide with top corners 4
    // wide gets a top edge 92 wide, starting 4 in.
    const Rect destinations[Count] = {
        Rect(l, t, w(TL), h(TL)),
        Rect(l + w(TL), t, rect.width - w(TL) - w(TR), h(TM)),
        Rect(r - w(TR), t, w(TR), h(TR)),
        Rect(l, t + h(TL), w(ML), rect.height - h(TL) - h(BL)),
        Rect(r - w(MR), t + h(TR), w(MR), rect.height - h(TR) - h(BR)),
        Rect(l, b - h(BL), w(BL), h(BL)),
        Rect(l + w(BL), b - h(BM), rect.width - w(BL) - w(BR), h(BM)),
        Rect(r - w(BR), b - h(BR), w(BR), h(BR)),
    };
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < Count; ++i)
        canvas->RenderRect(destinations[i], areas[i]->region, areas[i]->texture, white);
}

} // namespace GAME
