/*
 * Lays out and draws two kinds of decorative border from textures named in a record. UIFrame puts
 * its eight pieces outside an inner rectangle and stores their positions when SetRect is called,
 * so textures must be read first. UIBorder instead fits nine pieces inside its target's padded
 * rectangle, recomputing them in Update and only reading them in Render. Update therefore has to
 * run before the first Render and after the target moves, and the target must still exist whenever
 * Update runs.
 */
#include "Main/Widgets/InGame/UIFrame.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

UIFrame::UIFrame()
{
    // The casts give the list a single element type, since the four sides are UISubBitmap and the
    // corners UIBitmap.
    for (UIBitmap* piece : {static_cast<UIBitmap*>(&upperLeft), static_cast<UIBitmap*>(&lowerLeft),
                            static_cast<UIBitmap*>(&upperRight), static_cast<UIBitmap*>(&lowerRight),
                            static_cast<UIBitmap*>(&left), static_cast<UIBitmap*>(&right),
                            static_cast<UIBitmap*>(&top), static_cast<UIBitmap*>(&bottom)})
        piece->SetNoScale(true, UIScaleAll);
}

void UIFrame::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    ReadTextures(objects->GetLoadTable(recordName));
}

// Changes textures only. Positions from an earlier SetRect stay as they were, so call SetRect
// again if the upper-left corner's size changes.
void UIFrame::ReadTextures(const LoadTable& table)
{
    upperLeft.SetTexture(table.GetValue("upperLeftTexture", ""));
    lowerLeft.SetTexture(table.GetValue("lowerLeftTexture", ""));
    upperRight.SetTexture(table.GetValue("upperRightTexture", ""));
    lowerRight.SetTexture(table.GetValue("lowerRightTexture", ""));
    left.SetTexture(table.GetValue("leftTexture", ""));
    right.SetTexture(table.GetValue("rightTexture", ""));
    top.SetTexture(table.GetValue("topTexture", ""));
    bottom.SetTexture(table.GetValue("bottomTexture", ""));
}

// With inner (100, 50, 200, 80) and a 16 by 12 upper-left corner, the left pieces start at x 84,
// the right ones at 300, the upper ones at y 38 and the lower ones at 130. The sides run between
// the corners, starting at x 100 or y 50.
void UIFrame::SetRect(const Rect& inner)
{
    rect = inner;
    const Rect corner = upperLeft.GetScaledRect(false);
    const float ulw = corner.width;
    const float ulh = corner.height;
    const float x = inner.x;
    const float y = inner.y;
    const float w = inner.width;
    const float h = inner.height;
    // Every piece is placed by the upper-left corner's size alone.
    upperLeft.SetPosition(Vec2(x - ulw, y - ulh));
    lowerLeft.SetPosition(Vec2(x - ulw, y + h));
    upperRight.SetPosition(Vec2(x + w, y - ulh));
    lowerRight.SetPosition(Vec2(x + w, y + h));
    top.SetDrawPosition(Vec2(x, y - ulh));
    // Draw lengths are whole numbers and the cast drops the fraction: a width of 200.7 gives a
    // strip of 200, ending just short of the right corner.
    top.SetDrawWidth(static_cast<int>(w));
    bottom.SetDrawPosition(Vec2(x, y + h));
    bottom.SetDrawWidth(static_cast<int>(w));
    left.SetDrawPosition(Vec2(x - ulw, y));
    left.SetDrawHeight(static_cast<int>(h));
    right.SetDrawPosition(Vec2(x + w, y));
    right.SetDrawHeight(static_cast<int>(h));
}

// Uses the real sizes of three corners, in SetRect's coordinates and without the shift that Render
// adds. For inner (100, 50, 200, 80), a 16 by 12 upper-left corner, an upper-right width of 20 and
// a lower-left height of 10, the result is (84, 38, 236, 102).
Rect UIFrame::GetOuterRect()
{
    const Rect ul = upperLeft.GetScaledRect(false);
    const float urw = upperRight.GetScaledRect(false).width;
    const float llh = lowerLeft.GetScaledRect(false).height;
    return Rect(rect.x - ul.width, rect.y - ul.height, rect.width + ul.width + urw, rect.height + ul.height + llh);
}

// Cancels the corner size that SetRect subtracted. An upper-left piece stored at (84, 38) for
// inner (100, 50) moves by (16, 12), back to (100, 50), before the caller's offset counts.
Vec2 UIFrame::CornerShift()
{
    const Rect ul = upperLeft.GetScaledRect(false);
    return Vec2(ul.width, ul.height);
}

void UIFrame::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*unused*/)
{
    const Vec2 at = offset + CornerShift();
    upperLeft.Render(canvas, at, 1.0f);
    lowerLeft.Render(canvas, at, 1.0f);
    upperRight.Render(canvas, at, 1.0f);
    lowerRight.Render(canvas, at, 1.0f);
    top.Render(canvas, at, 1.0f);
    bottom.Render(canvas, at, 1.0f);
    left.Render(canvas, at, 1.0f);
    right.Render(canvas, at, 1.0f);
}

// Must use the same shift as Render, or the coloured drawing would not line up with the plain one.
void UIFrame::RenderColored(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                            RenderBlendFactor destination, const Color& color)
{
    const Vec2 at = offset + CornerShift();
    upperLeft.RenderBlended(canvas, at, source, destination, color);
    lowerLeft.RenderBlended(canvas, at, source, destination, color);
    upperRight.RenderBlended(canvas, at, source, destination, color);
    lowerRight.RenderBlended(canvas, at, source, destination, color);
    top.RenderBlended(canvas, at, source, destination, color);
    bottom.RenderBlended(canvas, at, source, destination, color);
    left.RenderBlended(canvas, at, source, destination, color);
    right.RenderBlended(canvas, at, source, destination, color);
}

void UIBorder::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    // The keys must stay in the order of the Piece enum, because the loop below uses one index for
    // both arrays.
    static const char* const kKeys[PieceCount] = {"ULBitmap",   "URBitmap",  "BLBitmap",
                                                  "BRBitmap",   "LeftBitmap", "RightBitmap",
                                                  "TopBitmap",  "BottomBitmap", "FillerBitmap"};
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    for (int piece = 0; piece < PieceCount; ++piece)
        pieces[piece].SetTexture(table.GetValue(kKeys[piece], ""));
    const int read = table.GetInt("Padding", 0);
    // Negative padding becomes 0; cast directly to unsigned, -3 would turn into a huge number.
    padding = read > 0 ? static_cast<uint32_t>(read) : 0;
}

// Without a target the last layout is kept. A target of (100, 100, 200, 50) with padding 4 gives
// an outer rectangle of (96, 96, 208, 58).
void UIBorder::Update(int /*elapsed*/)
{
    if (target == nullptr)
        return;
    const Rect around = target->GetRect();
    const float pad = static_cast<float>(padding);
    const Rect r(around.x - pad, around.y - pad, around.width + 2.0f * pad, around.height + 2.0f * pad);
    auto sizeOf = [this](Piece piece) { return pieces[piece].GetScaledRect(false); };
    const float ulw = sizeOf(PieceUpperLeft).width;
    const float ulh = sizeOf(PieceUpperLeft).height;
    const float urw = sizeOf(PieceUpperRight).width;
    const float blh = sizeOf(PieceLowerLeft).height;
    // The upper corners' widths and the left corners' heights set the middle area for all strips
    // and the filler. With 10 by 10 corners, 208 by 58 leaves 188 by 38. The padded rectangle must
    // be at least as large as those corners together, or these values go negative.
    const float innerWidth = r.width - ulw - urw;
    const float innerHeight = r.height - ulh - blh;
    auto place = [&](Piece piece, float x, float y, float width, float height) {
        rects[piece] = Rect(x, y, width, height);
    };
    place(PieceUpperLeft, r.x, r.y, ulw, ulh);
    place(PieceUpperRight, r.x + r.width - urw, r.y, urw, sizeOf(PieceUpperRight).height);
    place(PieceLowerLeft, r.x, r.y + r.height - blh, sizeOf(PieceLowerLeft).width, blh);
    place(PieceLowerRight, r.x + r.width - urw, r.y + r.height - blh, sizeOf(PieceLowerRight).width,
          sizeOf(PieceLowerRight).height);
    // Strips take their length from the middle area and their thickness from their own bitmap. The
    // right and bottom ones start where the upper-right and lower-left corners do, so a thickness
    // unlike that corner's moves their outer edge.
    place(PieceTop, r.x + ulw, r.y, innerWidth, sizeOf(PieceTop).height);
    place(PieceBottom, r.x + ulw, r.y + r.height - blh, innerWidth, sizeOf(PieceBottom).height);
    place(PieceLeft, r.x, r.y + ulh, sizeOf(PieceLeft).width, innerHeight);
    place(PieceRight, r.x + r.width - urw, r.y + ulh, sizeOf(PieceRight).width, innerHeight);
    place(PieceFiller, r.x + ulw, r.y + ulh, innerWidth, innerHeight);
}

void UIBorder::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    // Drawing follows this list, not the enum. The filler comes last, so it covers any part of a
    // strip that reaches into the middle area.
    static const Piece kOrder[PieceCount] = {PieceUpperLeft, PieceUpperRight, PieceLowerLeft,
                                             PieceLowerRight, PieceTop,        PieceBottom,
                                             PieceLeft,       PieceRight,      PieceFiller};
    for (Piece piece : kOrder) {
        UIBitmap& bitmap = pieces[piece];
        // A piece without a texture is skipped, but its place in the layout stays reserved.
        if (!bitmap.HasTexture())
            continue;
        const Rect& at = rects[piece];
        canvas.RenderRect(Rect(at.x + offset.x, at.y + offset.y, at.width, at.height), bitmap.GetScaledRect(false),
                          bitmap.GetTexture(), Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

} // namespace GAME
