/*
 * Draws a frame from eight textures that it loads on construction and unloads on destruction
 * through the same graphics engine, which must therefore outlive the skin. Render measures the
 * textures, lays the corners at their own size, spans the gaps between them with the edges, and
 * then picks the part of each edge texture to show. Hidden pieces and pieces without a texture are
 * skipped only at the final draw, so hiding one does not move the others.
 */
#include "Main/Widgets/MenuBorderSkin.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Main/Windows/SplitNamePattern.h"

namespace GAME {

namespace {

// The order must match the Piece enum, whose values index this table.
const char* const kPieceCodes[MenuBorderSkin::PieceCount] = {"LT", "CT", "RT", "LC", "RC", "LB", "CB", "RB"};

bool ValidPiece(int piece)
{
    // The public piece methods take a plain int, so each checks it here before indexing; a bad
    // index gives an empty result or changes nothing.
    return piece >= 0 && piece < MenuBorderSkin::PieceCount;
}

// An edge shorter than its texture shows the texture's middle; a longer one
// stretches the whole texture.
void FitEdge(float destinationLength, float textureLength, float& sourceStart, float& sourceLength)
{
    sourceStart = 0.0f;
    sourceLength = textureLength;
    if (destinationLength < textureLength) {
        // For a 64 pixel texture on a 40 pixel edge the start is 12, so texels 12 to 52 are drawn
        // without being squeezed.
        sourceStart = (textureLength - destinationLength) * 0.5f;
        sourceLength = destinationLength;
    }
}

} // namespace

MenuBorderSkin::MenuBorderSkin(GraphicsEngine* graphics, const char* namePattern) : graphics(graphics)
{
    // Set before the early return, so pieces count as shown even when nothing is loaded.
    drawPiece.fill(true);
    if (graphics == nullptr || namePattern == nullptr)
        return;
    for (int piece = 0; piece < PieceCount; ++piece) {
        textures[piece] = graphics->LoadTexture(PieceName(namePattern, piece));
        if (textures[piece] != nullptr)
            pieceRects[piece] = Rect(0.0f, 0.0f, static_cast<float>(textures[piece]->GetWidth()),
                                     static_cast<float>(textures[piece]->GetHeight()));
    }
}

MenuBorderSkin::~MenuBorderSkin()
{
    // Without a graphics engine the constructor loaded nothing, so there is nothing to release.
    if (graphics == nullptr)
        return;
    for (const GraphicsTexture* texture : textures)
        if (texture != nullptr)
            graphics->UnloadTexture(texture);
}

std::string MenuBorderSkin::PieceName(const std::string& namePattern, int piece)
{
    std::string prefix;
    std::string suffix;
    // The pattern "frame_*.tex" with piece 1 gives "frame_CT.tex"; an invalid piece puts nothing
    // in place of the '*'.
    SplitNamePattern(namePattern, prefix, suffix);
    return prefix + PieceCode(piece) + suffix;
}

const char* MenuBorderSkin::PieceCode(int piece)
{
    return ValidPiece(piece) ? kPieceCodes[piece] : "";
}

void MenuBorderSkin::ShowPiece(int piece)
{
    if (ValidPiece(piece))
        drawPiece[piece] = true;
}

void MenuBorderSkin::HidePiece(int piece)
{
    if (ValidPiece(piece))
        drawPiece[piece] = false;
}

bool MenuBorderSkin::IsPieceShown(int piece) const
{
    return ValidPiece(piece) && drawPiece[piece];
}

const GraphicsTexture* MenuBorderSkin::GetTexture(int piece) const
{
    return ValidPiece(piece) ? textures[piece] : nullptr;
}

const Rect& MenuBorderSkin::GetPieceRect(int piece) const
{
    // Static, because the returned reference must stay valid after the call.
    static const Rect kEmpty;
    return ValidPiece(piece) ? pieceRects[piece] : kEmpty;
}

void MenuBorderSkin::Render(GraphicsCanvas* canvas, const Rect& rect, int width) const
{
    if (canvas == nullptr)
        return;
    // The size of each texture as it is now, not as it was loaded.
    Rect size[PieceCount];
    for (int piece = 0; piece < PieceCount; ++piece)
        if (textures[piece] != nullptr)
            size[piece] = Rect(0.0f, 0.0f, static_cast<float>(textures[piece]->GetWidth()),
                               static_cast<float>(textures[piece]->GetHeight()));
    const Rect& lt = size[PieceLeftTop];
    const Rect& ct = size[PieceCentreTop];
    const Rect& rt = size[PieceRightTop];
    const Rect& lc = size[PieceLeftCentre];
    const Rect& rc = size[PieceRightCentre];
    const Rect& lb = size[PieceLeftBottom];
    const Rect& cb = size[PieceCentreBottom];
    const Rect& rb = size[PieceRightBottom];
    const float l = rect.x;
    const float t = rect.y;
    const float r = rect.x + rect.width;
    const float b = rect.y + rect.height;

    // Entries follow the Piece order. The outer sides lie on the rectangle's sides, so the frame's
    // thickness goes inward. With x 100, width 300 and corners 32 wide, the top edge starts at 132
    // and is 368 - 132 = 236 wide.
    Rect destination[PieceCount] = {
        Rect(l, t, lt.width, lt.height),
        Rect(l + lt.width, t, (r - rt.width) - (l + lt.width), ct.height),
        Rect(r - rt.width, t, rt.width, rt.height),
        Rect(l, t + lt.height, lc.width, (b - lb.height) - (t + lt.height)),
        Rect(r - rc.width, t + rt.height, rc.width, (b - rb.height) - (t + rt.height)),
        Rect(l, b - lb.height, lb.width, lb.height),
        Rect(l + lb.width, b - cb.height, (r - rb.width) - (l + lb.width), cb.height),
        Rect(r - rb.width, b - rb.height, rb.width, rb.height),
    };
    if (width >= 0) {
        // Continuing that example, a width of 100 gives n = 236 - (100 - 32) = 168: the edge now
        // starts at 300, which is 100 left of the right side at 400, and is 68 wide. It still ends
        // where the right corner begins. The cast drops any fraction, so the shift is in whole
        // pixels.
        const float n = static_cast<float>(static_cast<int>(destination[PieceCentreTop].width - (width - rt.width)));
        destination[PieceCentreTop].x += n;
        destination[PieceCentreTop].width -= n;
    }

    Rect source[PieceCount];
    for (int piece = 0; piece < PieceCount; ++piece)
        source[piece] = size[piece];
    // This must follow the shortening above, since the source part depends on the final edge
    // length. Top and bottom edges are fitted along their width and side edges along their height;
    // the thickness always uses the full texture.
    for (int piece : {PieceCentreTop, PieceCentreBottom})
        FitEdge(destination[piece].width, size[piece].width, source[piece].x, source[piece].width);
    for (int piece : {PieceLeftCentre, PieceRightCentre})
        FitEdge(destination[piece].height, size[piece].height, source[piece].y, source[piece].height);

    // Clamped at the edges: a stretched edge must not bleed in its far side.
    RenderDevice* device = canvas->GetRenderDevice();
    if (device != nullptr) {
        device->SetSamplerState(0, 0, 1);
        device->SetSamplerState(0, 1, 1);
        device->SetSamplerState(0, RenderSamplerAddressU, RenderAddressClamp);
        device->SetSamplerState(0, RenderSamplerAddressV, RenderAddressClamp);
    }
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    for (int piece = 0; piece < PieceCount; ++piece)
        if (drawPiece[piece] && textures[piece] != nullptr)
            canvas->RenderRect(destination[piece], source[piece], textures[piece], white);
    // Later draws on this device would otherwise keep clamping. Wrapping is set outright, not
    // restored from a saved value, so a caller that needs clamping must set it again.
    if (device != nullptr) {
        device->SetSamplerState(0, RenderSamplerAddressU, RenderAddressWrap);
        device->SetSamplerState(0, RenderSamplerAddressV, RenderAddressWrap);
    }
}

} // namespace GAME
