/*
 * Paints a picture from drawing statements and packs it as a texture. Compile runs the statements
 * in file order on one RGBA canvas, where later paint replaces earlier paint without blending.
 * When they are done it converts the pixels to BGRA or DXT1 blocks, wraps them as DDS and puts
 * that into the TEX file. The size has to come before the first drawing statement, and a colour
 * letter before the grid that uses it, while the format may stand anywhere outside a grid.
 */
#include "DataBuilder/TextureCompiler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "DataBuilder/SourceText.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {
namespace {

// Besides the sides of a picture this bounds the grid scale and, times four, the numbers that
// Numbers accepts.
constexpr int kMaxSide = 1024;

// Keeps the top 5, 6 and 5 bits of red, green and blue and ignores alpha: 255, 128, 0 becomes
// 0xFC00.
uint16_t To565(const uint8_t* rgba)
{
    return static_cast<uint16_t>(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3));
}

// Repeats the top bits in the freed low bits so that the full range is reached: red 31 gives 248 |
// 7 = 255, where a plain shift would stop at 248.
std::array<int, 3> From565(uint16_t color)
{
    const int r = (color >> 11) & 31;
    const int g = (color >> 5) & 63;
    const int b = color & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The canvas, stored row by row with four bytes a pixel. A width of 0 means that no size has been
// given yet.
class Picture
{
public:
    bool SetSize(int w, int h)
    {
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
            return false;
        width = w;
        height = h;
        // The canvas starts as transparent black, and a second size statement wipes what was
        // painted before it.
        pixels.assign(static_cast<size_t>(w) * h * 4, 0);
        return true;
    }
    bool HasSize() const { return width > 0; }
    // Drops pixels outside the canvas, so grid cells may hang over the edge.
    void Put(int x, int y, const uint8_t* rgba)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* at = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        for (int i = 0; i < 4; ++i)
            at[i] = rgba[i];
    }

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // R, G, B, A
};

// Reads `count` numbers starting at word `first`. Extra words are not refused here, so callers
// that care compare words.size() themselves.
bool Numbers(const SourceLine& line, size_t first, size_t count, std::vector<float>& out)
{
    out.clear();
    if (line.words.size() < first + count)
        return false;
    for (size_t i = first; i < first + count; ++i)
    {
        float value = 0.0f;
        // Far outside any picture is a mistake, and would not fit an int.
        if (!SourceText::ToFloat(line.words[i], value) || std::fabs(value) > 4.0f * kMaxSide)
            return false;
        out.push_back(value);
    }
    return true;
}

} // namespace

// Encodes 4x4 blocks from left to right and top to bottom. Both sides must be multiples of 4,
// since a partial block would read outside its row or the buffer; Compile checks this before the
// call. Alpha is ignored.
std::vector<uint8_t> TextureCompiler::EncodeDxt1(const std::vector<uint8_t>& rgba, int width, int height)
{
    std::vector<uint8_t> blocks;
    for (int by = 0; by < height; by += 4)
        for (int bx = 0; bx < width; bx += 4)
        {
            const uint8_t* darkest = nullptr;
            const uint8_t* brightest = nullptr;
            // These start values lie outside the possible brightness of 0 to 1785, so the first
            // pixel sets both pointers.
            int low = 1 << 30;
            int high = -1;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                {
                    const uint8_t* p = &rgba[(static_cast<size_t>(by + y) * width + bx + x) * 4];
                    // A whole-number brightness that weighs green most: full green gives 1020,
                    // full red 510 and full blue 255.
                    const int luma = p[0] * 2 + p[1] * 4 + p[2];
                    if (luma < low)
                        low = luma, darkest = p;
                    if (luma > high)
                        high = luma, brightest = p;
                }
            uint16_t c0 = To565(brightest);
            uint16_t c1 = To565(darkest);
            // c0 > c1 selects the four-colour mode; equal ends need no others.
            if (c0 < c1)
                std::swap(c0, c1);
            const std::array<int, 3> e0 = From565(c0);
            const std::array<int, 3> e1 = From565(c1);
            // Entries 2 and 3 are only placeholders until the loop puts them one and two thirds of
            // the way from e0 to e1. Ends of 255 and 0 give 170 and 85.
            std::array<std::array<int, 3>, 4> palette = {e0, e1, e0, e1};
            for (int k = 0; k < 3; ++k)
            {
                palette[2][k] = (2 * e0[k] + e1[k]) / 3;
                palette[3][k] = (e0[k] + 2 * e1[k]) / 3;
            }
            uint32_t indices = 0;
            for (int i = 0; i < 16; ++i)
            {
                const uint8_t* p = &rgba[(static_cast<size_t>(by + i / 4) * width + bx + i % 4) * 4];
                int best = 0;
                int bestDistance = 1 << 30;
                // Equal ends put the decoder in its three-colour mode, where index 3 means black
                // or transparent. Trying only entry 0 keeps the block on index 0.
                for (int c = 0; c < (c0 == c1 ? 1 : 4); ++c)
                {
                    int distance = 0;
                    for (int k = 0; k < 3; ++k)
                        distance += (p[k] - palette[c][k]) * (p[k] - palette[c][k]);
                    if (distance < bestDistance)
                        bestDistance = distance, best = c;
                }
                // Two bits a pixel, with the top left pixel lowest: index 2 for pixel 5 is stored
                // as 2 << 10.
                indices |= static_cast<uint32_t>(best) << (2 * i);
            }
            const std::vector<uint8_t> block = MakeDxt1Block(c0, c1, indices);
            blocks.insert(blocks.end(), block.begin(), block.end());
        }
    return blocks;
}

// `texFile` is assigned only on success. Each statement that is carried out ends in `continue`, so
// a line that reaches the bottom of the loop matched nothing and is an error.
bool TextureCompiler::Compile(const std::string& name, const std::string& text, std::vector<uint8_t>& texFile,
                              std::string& error)
{
    const std::vector<SourceLine> lines = SourceText::SplitLines(text);
    Picture picture;
    bool dxt1 = false;
    std::map<char, std::array<uint8_t, 4>> colours;
    std::vector<float> n;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const SourceLine& line = lines[i];
        const std::string& word = line.words[0];
        const std::string where = name + ":" + std::to_string(line.number) + ": ";
        uint8_t rgba[4] = {};
        const std::string& last = line.words.back();
        if (word == "format" && line.words.size() == 2 && (last == "bgra8" || last == "dxt1"))
        {
            // Only noted here and used after the loop, so the last format line decides.
            dxt1 = last == "dxt1";
            continue;
        }
        if (word == "size")
        {
            // Numbers fills `n` before SetSize reads it. Fractions are cut off, so 16.9 becomes
            // 16.
            if (!Numbers(line, 1, 2, n) || !picture.SetSize(static_cast<int>(n[0]), static_cast<int>(n[1])))
            {
                error = where + "size needs a width and a height from 1 to 4096";
                return false;
            }
            continue;
        }
        if (word == "colour" && line.words.size() == 3 && line.words[1].size() == 1 &&
            SourceText::ToColor(line.words[2], rgba))
        {
            // Giving a letter again replaces its colour for later grids; cells already painted
            // keep theirs.
            colours[line.words[1][0]] = {rgba[0], rgba[1], rgba[2], rgba[3]};
            continue;
        }
        if (!picture.HasSize())
        {
            error = where + "\"" + word + "\" before the size, or not understood";
            return false;
        }
        if (word == "grid" && Numbers(line, 1, 1, n) && n[0] >= 1 && n[0] <= kMaxSide)
        {
            const int scale = static_cast<int>(n[0]);
            // The rows are the raw lines after this one, up to "end".
            const std::vector<std::string> raw = SourceText::RawLines(text);
            int row = 0;
            size_t at = static_cast<size_t>(line.number);
            for (; at < raw.size() && raw[at] != "end"; ++at, ++row)
                for (size_t x = 0; x < raw[at].size(); ++x)
                {
                    // The lookup comes before the edge test, so cells outside the picture need a
                    // known letter too. Blanks and '#' cannot be named by a colour statement, so a
                    // row holding one is refused.
                    const auto found = colours.find(raw[at][x]);
                    if (found == colours.end())
                    {
                        error = name + ":" + std::to_string(at + 1) + ": no colour named '" + raw[at][x] + "'";
                        return false;
                    }
                    // Cells past the picture's edge paint nothing.
                    if (static_cast<int64_t>(x) * scale >= picture.width || static_cast<int64_t>(row) * scale >= picture.height)
                        continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            picture.Put(static_cast<int>(x) * scale + dx, row * scale + dy, found->second.data());
                }
            if (at >= raw.size())
            {
                error = where + "grid without \"end\"";
                return false;
            }
            // Skip the statements the grid's rows looked like.
            while (i + 1 < lines.size() && static_cast<size_t>(lines[i + 1].number) <= at + 1)
                ++i;
            continue;
        }
        if (word == "fill" && line.words.size() == 2 && SourceText::ToColor(last, rgba))
        {
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    picture.Put(x, y, rgba);
            continue;
        }
        if (word == "rect" && line.words.size() == 6 && Numbers(line, 1, 4, n) && SourceText::ToColor(last, rgba))
        {
            // Clipping first keeps the loops inside the picture, and a rectangle wholly outside
            // gives an empty range. "rect 2 3 4 5" covers x from 2 to 5 and y from 3 to 7.
            const int left = std::max(0, static_cast<int>(n[0]));
            const int top = std::max(0, static_cast<int>(n[1]));
            const int right = std::min(picture.width, static_cast<int>(n[0] + n[2]));
            const int bottom = std::min(picture.height, static_cast<int>(n[1] + n[3]));
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    picture.Put(x, y, rgba);
            continue;
        }
        uint8_t other[4] = {};
        if (word == "checker" && line.words.size() == 4 && Numbers(line, 1, 1, n) && n[0] >= 1 &&
            SourceText::ToColor(line.words[2], rgba) && SourceText::ToColor(line.words[3], other))
        {
            const int cell = static_cast<int>(n[0]);
            // The parity of the cell column plus the cell row picks the colour: with cells of 8,
            // pixel (9, 3) gives 1 + 0 and takes the second one.
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    picture.Put(x, y, ((x / cell + y / cell) % 2 == 0) ? rgba : other);
            continue;
        }
        const bool disc = word == "disc" && line.words.size() == 5 && Numbers(line, 1, 3, n);
        const bool ring = word == "ring" && line.words.size() == 6 && Numbers(line, 1, 4, n);
        if ((disc || ring) && SourceText::ToColor(last, rgba))
        {
            // A disc has no hole, which the negative inner radius marks. A ring lists its inner
            // radius before the outer one.
            const float inner = ring ? n[2] : -1.0f;
            const float outer = ring ? n[3] : n[2];
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                {
                    // Distance of the pixel's centre.
                    const float dx = static_cast<float>(x) + 0.5f - n[0];
                    const float dy = static_cast<float>(y) + 0.5f - n[1];
                    const float d2 = dx * dx + dy * dy;
                    // Comparing squares avoids a square root, and both edges count as inside. For
                    // "disc 2 2 1" pixel (1, 1) has d2 = 0.5 and is painted, while (0, 1) has 2.5
                    // and is not.
                    if (d2 <= outer * outer && (inner < 0.0f || d2 >= inner * inner))
                        picture.Put(x, y, rgba);
                }
            continue;
        }
        error = where + "\"" + word + "\" not understood";
        return false;
    }
    if (!picture.HasSize())
    {
        error = name + ": no size";
        return false;
    }

    std::vector<uint8_t> dds;
    if (dxt1)
    {
        // Checked only now because size and format may come in either order.
        if (picture.width % 4 != 0 || picture.height % 4 != 0)
        {
            error = name + ": a DXT1 image needs sides that are multiples of 4";
            return false;
        }
        dds = WriteDds(DdsFileFormat::Dxt1, picture.width, picture.height,
                       {EncodeDxt1(picture.pixels, picture.width, picture.height)});
    }
    else
    {
        // The canvas holds red first and this format blue first, so bytes 0 and 2 of each pixel
        // change places while green and alpha stay.
        std::vector<uint8_t> bgra(picture.pixels.size());
        for (size_t i = 0; i < picture.pixels.size(); i += 4)
        {
            bgra[i] = picture.pixels[i + 2];
            bgra[i + 1] = picture.pixels[i + 1];
            bgra[i + 2] = picture.pixels[i];
            bgra[i + 3] = picture.pixels[i + 3];
        }
        dds = WriteDds(DdsFileFormat::Bgra8, picture.width, picture.height, {bgra});
    }
    texFile = WriteTex(0, std::vector<std::vector<uint8_t>>{dds});
    return true;
}

} // namespace GAME
