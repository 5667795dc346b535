#pragma once

#include <array>
#include <string>

#include "Engine/Math/Rect.h"

namespace GAME {

class GraphicsCanvas;
class GraphicsEngine;
class GraphicsTexture;

// A frame of eight textures (four corners, four edges) drawn around any
// rectangle. The textures are named by a pattern whose '*' is replaced by
// each piece's code.
class MenuBorderSkin
{
public:
    enum Piece : int
    {
        PieceLeftTop = 0,     // "LT"
        PieceCentreTop = 1,   // "CT"
        PieceRightTop = 2,    // "RT"
        PieceLeftCentre = 3,  // "LC"
        PieceRightCentre = 4, // "RC"
        PieceLeftBottom = 5,  // "LB"
        PieceCentreBottom = 6,// "CB"
        PieceRightBottom = 7, // "RB"
        PieceCount = 8,
    };

    MenuBorderSkin(GraphicsEngine* graphics, const char* namePattern);
    ~MenuBorderSkin();

    MenuBorderSkin(const MenuBorderSkin&) = delete;
    MenuBorderSkin& operator=(const MenuBorderSkin&) = delete;

    // Draws the frame around the rectangle. A width of 0 or more shortens the
    // top edge to begin that many pixels left of the right edge (a tab's
    // opening); -1 draws the whole frame.
    void Render(GraphicsCanvas* canvas, const Rect& rect, int width) const;

    void ShowAllPieces() { drawPiece.fill(true); }
    void HideAllPieces() { drawPiece.fill(false); }
    void ShowPiece(int piece);
    void HidePiece(int piece);
    bool IsPieceShown(int piece) const;

    // The piece's texture (null when it did not load) and its size.
    const GraphicsTexture* GetTexture(int piece) const;
    const Rect& GetPieceRect(int piece) const;

    // The texture name of a piece for a pattern.
    static std::string PieceName(const std::string& namePattern, int piece);
    static const char* PieceCode(int piece);

private:
    GraphicsEngine* graphics;
    std::array<Rect, PieceCount> pieceRects{};
    std::array<const GraphicsTexture*, PieceCount> textures{};
    std::array<bool, PieceCount> drawPiece{};
};

} // namespace GAME
