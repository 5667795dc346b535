/*
 * Turns text into textured triangles and hands them to the device. Layout runs on the CPU and
 * gives an advance and, when drawing, a list of quads; the quads become triangles that go out in
 * one draw with the atlas on stage 0. Narrow text is widened first and then takes the same path.
 * The quad and vertex lists are members refilled by every drawing call, so calls on one font must
 * not overlap.
 */
#include "RenderOpenGL/OpenGLFont.h"

#include <string>
#include <utility>

#include "Engine/Math/Color.h"
#include "Engine/Text/CodePage1252.h"
#include "RenderOpenGL/OpenGLObjects.h"
#include "RenderOpenGL/OpenGLRenderDevice.h"

namespace GAME {

OpenGLFont::OpenGLFont(OpenGLRenderDevice& device, FontData data, GlTexture* atlas)
    : device(device), data(std::move(data)), atlas(atlas)
{
}

OpenGLFont::~OpenGLFont() = default;

int OpenGLFont::DrawTextW(const char16_t* text, int length, float* rect, unsigned format, unsigned color, int size,
                          RenderFontStyle style, bool filter)
{
    if (text == nullptr || length <= 0 || rect == nullptr)
        return 0;
    // Measuring gives the layout no quad list and returns before the device is touched, so it
    // works without an atlas.
    const bool draw = format != RenderFontFormatMeasure;
    quads.clear();
    const int advance = LayoutFontText(data, text, length, rect[0], rect[1], size, style, draw ? &quads : nullptr);
    if (!draw || quads.empty() || atlas == nullptr)
        return advance;

    // Quad sources are in atlas texels: sourceX 64 in an atlas 256 wide gives u 0.25.
    const float inverseWidth = 1.0f / static_cast<float>(data.atlasWidth);
    const float inverseHeight = 1.0f / static_cast<float>(data.atlasHeight);
    vertices.clear();
    for (const FontQuad& quad : quads) {
        const float u0 = quad.sourceX * inverseWidth;
        const float v0 = quad.sourceY * inverseHeight;
        const float u1 = (quad.sourceX + quad.sourceWidth) * inverseWidth;
        const float v1 = (quad.sourceY + quad.sourceHeight) * inverseHeight;
        const float left = quad.x;
        const float right = quad.x + quad.width;
        const float top = quad.y;
        const float bottom = quad.y + quad.height;
        // x, y, depth, u, v; the top edge leans by the italic shift.
        const float corners[6][5] = {
            {left + quad.topShift, top, 0.0f, u0, v0},   {right + quad.topShift, top, 0.0f, u1, v0},
            {left, bottom, 0.0f, u0, v1},                {right + quad.topShift, top, 0.0f, u1, v0},
            {right, bottom, 0.0f, u1, v1},               {left, bottom, 0.0f, u0, v1},
        };
        // Each quad adds 6 corners of 5 floats, so 10 quads make 300 floats, which the draw below
        // counts as 60 vertices.
        for (const auto& corner : corners)
            vertices.insert(vertices.end(), corner, corner + 5);
    }
    // The colour is packed with alpha in the top byte, then red, green and blue: 0x80FF0000 is red
    // at about half alpha.
    const Color tint(static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((color >> 8) & 0xFF) / 255.0f, static_cast<float>(color & 0xFF) / 255.0f,
                     static_cast<float>((color >> 24) & 0xFF) / 255.0f);
    device.BeginTextState(filter);
    device.SetTexture(0, atlas);
    device.DrawBuiltIn(GL_TRIANGLES, vertices.data(), static_cast<int>(vertices.size() / 5), tint, true);
    device.EndTextState();
    return advance;
}

int OpenGLFont::DrawText(const char* text, int length, float* rect, unsigned format, unsigned color, int size,
                         RenderFontStyle style, bool filter)
{
    if (text == nullptr || length <= 0)
        return 0;
    // The length counts bytes here and UTF-16 units afterwards, so the converted size is passed
    // on. A null rect is caught by DrawTextW.
    const std::u16string wide = CodePage1252ToUtf16(std::string_view(text, static_cast<size_t>(length)));
    return DrawTextW(wide.data(), static_cast<int>(wide.size()), rect, format, color, size, style, filter);
}

unsigned OpenGLFont::GetSystemMemoryUsage() const
{
    // The scratch lists for quads and vertices are not part of this figure.
    return static_cast<unsigned>(sizeof(*this) + data.glyphs.size() * sizeof(FontGlyph) + data.atlas.size());
}

unsigned OpenGLFont::GetVideoMemoryUsage() const
{
    return atlas != nullptr ? atlas->GetVideoMemoryUsage() : 0;
}

} // namespace GAME
