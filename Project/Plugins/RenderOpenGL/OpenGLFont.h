#pragma once

#include <vector>

#include "Engine/Graphics/RenderDeviceObjects.h"
#include "RenderCommon/FontData.h"

namespace GAME {

class GlTexture;
class OpenGLRenderDevice;

// A font of the OpenGL device: the glyphs of a font file (or the built-in
// set) over its coverage atlas, drawn as textured quads in the text's colour
// with alpha blending.
class OpenGLFont final : public RenderFont
{
public:
    // Takes the atlas texture.
    OpenGLFont(OpenGLRenderDevice& device, FontData data, GlTexture* atlas);
    ~OpenGLFont() override;

    int DrawTextW(const char16_t* text, int length, float* rect, unsigned format, unsigned color, int size,
                  RenderFontStyle style, bool filter) override;
    int DrawText(const char* text, int length, float* rect, unsigned format, unsigned color, int size,
                 RenderFontStyle style, bool filter) override;
    void Begin() override {}
    void End() override {}
    unsigned GetSystemMemoryUsage() const override;
    unsigned GetVideoMemoryUsage() const override;

    GlTexture*& GetAtlas() { return atlas; }

private:
    OpenGLRenderDevice& device;
    FontData data;
    GlTexture* atlas;
    std::vector<FontQuad> quads;
    std::vector<float> vertices;
};

} // namespace GAME
