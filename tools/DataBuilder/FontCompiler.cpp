/*
 * Turns a short text description of a font into a glyph table and a single coverage atlas, which
 * WriteFontFile packs into bytes. Compile parses the statements, opens the face at the asked
 * height, renders each code into a Bitmap of its own, places the bitmaps in rows and then copies
 * them into the atlas. Placement has to finish before the atlas is allocated, since the height
 * follows from the last row. On a false return fntFile is untouched and error holds the reason.
 */
#include "DataBuilder/FontCompiler.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "DataBuilder/SourceText.h"
#include "Writers/FntWriter.h"

namespace GAME {
namespace {

constexpr int kAtlasWidth = 256;
constexpr int kMaxAtlasHeight = 4096;

// A rendered glyph waiting for its place: coverage holds width times height bytes without row
// padding, and glyph.x and glyph.y stay unset until the packing loop.
struct Bitmap
{
    FontFileGlyph glyph;
    std::vector<uint8_t> coverage;
};

// The library and face, released on every path out.
struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes first, because FT_Done_FreeType also destroys the faces its library still owns
    // and would leave this pointer dangling.
    ~FreeTypeFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

} // namespace

bool FontCompiler::Compile(const std::string& name, const std::string& text, std::vector<uint8_t>& fntFile,
                           std::string& error)
{
    std::string facePath;
    int64_t pixels = 0;
    // An empty range to start with, so that a text without codes is caught by last < first below,
    // as pixels 0 catches a missing height.
    int64_t first = 0;
    int64_t last = -1;
    for (const SourceLine& line : SourceText::SplitLines(text))
    {
        const std::vector<std::string>& w = line.words;
        if (w[0] == "face" && w.size() == 2)
            facePath = w[1];
        else if (w[0] == "pixels" && w.size() == 2 && SourceText::ToInt(w[1], pixels) && pixels >= 4 && pixels <= 128)
            continue;
        else if (w[0] == "codes" && w.size() == 3 && SourceText::ToInt(w[1], first) &&
                 SourceText::ToInt(w[2], last) && first >= 0 && last >= first && last <= 0xFFFF)
            continue;
        else
        {
            error = name + ":" + std::to_string(line.number) + ": \"" + w[0] + "\" not understood";
            return false;
        }
    }
    if (facePath.empty() || pixels == 0 || last < first)
    {
        error = name + ": a font needs a face, a pixel height and codes";
        return false;
    }

    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, facePath.c_str(), 0, &ft.face) != 0 ||
        FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(pixels)) != 0)
    {
        error = name + ": cannot open the face \"" + facePath + "\"";
        return false;
    }
    // FreeType gives these metrics in 1/64 pixel, so the shift by 6 yields whole pixels: 832
    // becomes 13.
    const int ascender = static_cast<int>(ft.face->size->metrics.ascender >> 6);
    const int lineHeight = static_cast<int>(ft.face->size->metrics.height >> 6);

    std::vector<Bitmap> bitmaps;
    for (int64_t code = first; code <= last; ++code)
    {
        // A code that fails to load is left out and the others go on.
        if (FT_Load_Char(ft.face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = ft.face->glyph;
        Bitmap bitmap;
        bitmap.glyph.code = static_cast<uint16_t>(code);
        bitmap.glyph.width = static_cast<uint16_t>(slot->bitmap.width);
        bitmap.glyph.height = static_cast<uint16_t>(slot->bitmap.rows);
        bitmap.glyph.xOffset = static_cast<int16_t>(slot->bitmap_left);
        // From the top of the line to the glyph's top row.
        bitmap.glyph.yOffset = static_cast<int16_t>(ascender - slot->bitmap_top);
        bitmap.glyph.advance = static_cast<uint16_t>(std::max<FT_Pos>(0, slot->advance.x >> 6));
        for (unsigned row = 0; row < slot->bitmap.rows; ++row)
        {
            // FreeType's rows may be padded, so the source steps by pitch while the copy takes
            // width bytes.
            const unsigned char* source = slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch;
            bitmap.coverage.insert(bitmap.coverage.end(), source, source + slot->bitmap.width);
        }
        bitmaps.push_back(std::move(bitmap));
    }

    // Rows of glyphs, one pixel apart so that filtering never bleeds.
    int x = 1;
    int y = 1;
    int rowHeight = 0;
    for (Bitmap& bitmap : bitmaps)
    {
        // The extra 1 keeps a free column at the right edge: at x = 240 a glyph 15 wide gives 256
        // and stays, one 16 wide gives 257 and starts a new row.
        if (x + bitmap.glyph.width + 1 > kAtlasWidth)
        {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        bitmap.glyph.x = static_cast<uint16_t>(x);
        bitmap.glyph.y = static_cast<uint16_t>(y);
        x += bitmap.glyph.width + 1;
        rowHeight = std::max<int>(rowHeight, bitmap.glyph.height);
    }
    int atlasHeight = 1;
    // The smallest power of two that holds the last row and a free line below it: y = 20 with a
    // row 12 high needs 33, so 64.
    while (atlasHeight < y + rowHeight + 1)
        atlasHeight *= 2;
    if (atlasHeight > kMaxAtlasHeight)
    {
        error = name + ": the glyphs do not fit an atlas";
        return false;
    }
    std::vector<uint8_t> atlas(static_cast<size_t>(kAtlasWidth) * atlasHeight, 0);
    std::vector<FontFileGlyph> glyphs;
    for (const Bitmap& bitmap : bitmaps)
    {
        for (int row = 0; row < bitmap.glyph.height; ++row)
            std::copy_n(bitmap.coverage.begin() + static_cast<ptrdiff_t>(row) * bitmap.glyph.width,
                        bitmap.glyph.width,
                        atlas.begin() + static_cast<ptrdiff_t>(bitmap.glyph.y + row) * kAtlasWidth + bitmap.glyph.x);
        glyphs.push_back(bitmap.glyph);
    }
    fntFile = WriteFontFile(static_cast<uint16_t>(lineHeight), kAtlasWidth, static_cast<uint16_t>(atlasHeight),
                            glyphs, atlas);
    return true;
}

} // namespace GAME
