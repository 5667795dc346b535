// The font reader of the render devices: untrusted bytes either fail, or give
// glyphs inside an atlas of exactly width × height bytes; laying out text of
// the input's tail keeps every quad's source inside the atlas.
#include <cmath>

#include "FuzzSupport.h"
#include "RenderCommon/FontData.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    FontData font;
    if (!ReadFontData(data, static_cast<int>(size), font))
        return 0;
    FUZZ_CHECK(font.lineHeight > 0);
    FUZZ_CHECK(font.atlas.size() == static_cast<size_t>(font.atlasWidth) * font.atlasHeight);
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        const FontGlyph& glyph = font.glyphs[i];
        FUZZ_CHECK(glyph.x + glyph.width <= font.atlasWidth && glyph.y + glyph.height <= font.atlasHeight);
        if (i > 0)
            FUZZ_CHECK(font.glyphs[i - 1].code < glyph.code);
        FUZZ_CHECK(font.FindGlyph(glyph.code) == &glyph);
    }
    // The last bytes as text, in every style and at a few sizes.
    std::u16string text;
    for (size_t i = size > 16 ? size - 16 : 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    for (int style = 0; style < 4; ++style) {
        for (int textSize : {0, 1, 37}) {
            std::vector<FontQuad> quads;
            const int advance = LayoutFontText(font, text.data(), static_cast<int>(text.size()), 3, 4, textSize,
                                               static_cast<RenderFontStyle>(style), &quads);
            FUZZ_CHECK(advance >= 0);
            for (const FontQuad& quad : quads) {
                FUZZ_CHECK(std::isfinite(quad.x) && std::isfinite(quad.width));
                FUZZ_CHECK(quad.sourceX + quad.sourceWidth <= font.atlasWidth);
                FUZZ_CHECK(quad.sourceY + quad.sourceHeight <= font.atlasHeight);
            }
        }
    }
    return 0;
}
