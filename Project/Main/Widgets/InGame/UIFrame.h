#pragma once

#include <string>

#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIBitmap.h"

namespace GAME {

class GraphicsCanvas;
class LoadTable;

// Eight fixed-size pieces drawn around an inner rectangle, laid out from the
// upper-left corner's size alone. Never scaled to the screen.
class UIFrame
{
public:
    UIFrame();
    virtual ~UIFrame() = default;

    UIFrame(const UIFrame&) = delete;
    UIFrame& operator=(const UIFrame&) = delete;

    void LoadFromRecord(const std::string& recordName);
    // upperLeftTexture ... bottomTexture.
    void ReadTextures(const LoadTable& table);
    void SetRect(const Rect& inner);
    Rect GetOuterRect();
    // The outer corner lands at offset + the inner rectangle's (x, y).
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float unused = 1.0f);
    void RenderColored(GraphicsCanvas& canvas, const Vec2& offset, RenderBlendFactor source,
                       RenderBlendFactor destination, const Color& color);

    const Rect& GetRect() const { return rect; }
    UIBitmap& GetUpperLeft() { return upperLeft; }
    UIBitmap& GetLowerLeft() { return lowerLeft; }
    UIBitmap& GetUpperRight() { return upperRight; }
    UIBitmap& GetLowerRight() { return lowerRight; }
    UISubBitmap& GetLeft() { return left; }
    UISubBitmap& GetRight() { return right; }
    UISubBitmap& GetTop() { return top; }
    UISubBitmap& GetBottom() { return bottom; }

private:
    Vec2 CornerShift();

    UIBitmap upperLeft;
    UIBitmap lowerLeft;
    UIBitmap upperRight;
    UIBitmap lowerRight;
    UISubBitmap left;
    UISubBitmap right;
    UISubBitmap top;
    UISubBitmap bottom;
    Rect rect;
};

// A nine-piece border that follows another widget's rectangle, grown by its
// padding; laid out again on every update.
class UIBorder : public UIWidget
{
public:
    enum Piece
    {
        PieceUpperLeft,
        PieceUpperRight,
        PieceLowerLeft,
        PieceLowerRight,
        PieceLeft,
        PieceRight,
        PieceTop,
        PieceBottom,
        PieceFiller,
        PieceCount,
    };

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void Update(int elapsed) override;
    void SetTarget(UIWidget* widget) { target = widget; }

    UIBitmap& GetPiece(Piece piece) { return pieces[piece]; }
    const Rect& GetPieceRect(Piece piece) const { return rects[piece]; }
    uint32_t GetPadding() const { return padding; }

private:
    UIBitmap pieces[PieceCount];
    uint32_t padding = 0;
    Rect rects[PieceCount];
    UIWidget* target = nullptr;
};

} // namespace GAME
