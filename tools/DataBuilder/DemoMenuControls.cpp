/*
 * Draws the textures of the menu's input controls and writes the skin file that cuts the drop-box
 * frame out of one of them. Each drawing function hands Painted a small function from texel
 * position to colour, and Painted packs the result as a texture. AddDemoMenuControls appends the
 * textures to the caller's list first and writes the skin to disk last, the one step here that can
 * report failure. FrameTexture and FrameSkin must agree on the cell size, which they share through
 * kFrameCell.
 */
#include "DataBuilder/DemoMenuControls.h"

#include <cmath>
#include <functional>

#include "DataBuilder/SourceText.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"
#include "Writers/UisWriter.h"

namespace GAME {

namespace {

struct Rgba
{
    uint8_t red, green, blue, alpha;
};

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kRim{40, 28, 16, 255};
constexpr Rgba kBronze{176, 132, 72, 255};
constexpr Rgba kGroove{24, 20, 16, 255};

// Brightens or dims a colour and leaves alpha alone. Results are capped at 255 before the
// conversion to a byte and then rounded: bronze red 176 at 0.6 gives 105.6, stored as 106. The
// factor must not be negative, as there is no lower bound.
Rgba Scaled(Rgba colour, float factor)
{
    const auto channel = [factor](uint8_t value) {
        return static_cast<uint8_t>(std::lround(std::fmin(255.0f, static_cast<float>(value) * factor)));
    };
    return {channel(colour.red), channel(colour.green), channel(colour.blue), colour.alpha};
}

// A still texture painted texel by texel.
std::vector<uint8_t> Painted(int width, int height, const std::function<Rgba(int, int)>& paint)
{
    std::vector<uint8_t> bgra;
    bgra.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba texel = paint(x, y);
            bgra.insert(bgra.end(), {texel.blue, texel.green, texel.red, texel.alpha});
        }
    return WriteTex(0, {WriteDds(DdsFileFormat::Bgra8, width, height, {bgra})});
}

bool OnRim(int x, int y, int width, int height) { return x == 0 || y == 0 || x == width - 1 || y == height - 1; }

// A square button with a triangle pointing up or down.
std::vector<uint8_t> ArrowButton(bool up, float light)
{
    constexpr int size = 16;
    return Painted(size, size, [=](int x, int y) {
        if (OnRim(x, y, size, size))
            return kRim;
        // The triangle takes eight rows, y from 4 to 11, counted from the tip in either direction.
        // It widens by two texels every second row: row 0 covers columns 7 and 8, row 7 columns 4
        // to 11. Doubling x keeps the test in whole numbers although the axis lies between two
        // columns.
        const int row = up ? y - 4 : 11 - y; // 0 at the tip
        const int half = row / 2 + 1;
        if (row >= 0 && row < 8 && std::abs(2 * x - (size - 1)) < 2 * half)
            return Scaled(Rgba{240, 220, 170, 255}, light);
        return Scaled(kBronze, 0.6f * light);
    });
}

// A round gem on a clear field.
std::vector<uint8_t> Gem(float light)
{
    constexpr int size = 14;
    return Painted(size, size, [=](int x, int y) {
        // The centre of texels 0 to 13 is 6.5. Texel (6,0) is about 6.52 away and belongs to the
        // rim, the corner (0,0) about 9.19 away and stays clear.
        const float dx = static_cast<float>(x) - 6.5f;
        const float dy = static_cast<float>(y) - 6.5f;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance > 6.8f)
            return kClear;
        if (distance > 5.6f)
            return kRim;
        // The light fades by 0.04 a row, from above. For the brightest gem, row 1 has the factor
        // 1.75 × 1.16 = 2.03, so green 150 would be about 304 and is capped at 255.
        return Scaled(Rgba{70, 150, 120, 255}, light * (1.2f - 0.04f * static_cast<float>(y)));
    });
}

// A small triangle for the sort column's title.
std::vector<uint8_t> SortArrow(bool down)
{
    constexpr int size = 8;
    return Painted(size, size, [=](int x, int y) {
        // Row 1 covers columns 3 and 4, row 5 columns 1 to 6. The down arrow counts rows from the
        // bottom and the up arrow from the top, so the two are mirror images.
        const int row = down ? 6 - y : y - 1; // 0 at the tip
        return row >= 0 && row < 6 && std::abs(2 * x - (size - 1)) <= row ? Rgba{230, 210, 160, 255} : kClear;
    });
}

// Three by three cells of four texels: corners, edges and an unused middle.
constexpr int kFrameCell = 4;

// The rim and the bronze line take two texels together, less than a cell, so each corner cell
// holds its whole corner. Along an edge cell the colours don't change, so it can be stretched or
// repeated lengthwise without a seam.
std::vector<uint8_t> FrameTexture()
{
    constexpr int size = 3 * kFrameCell;
    return Painted(size, size, [](int x, int y) {
        if (OnRim(x, y, size, size))
            return kRim;
        if (x == 1 || y == 1 || x == size - 2 || y == size - 2)
            return kBronze;
        return Rgba{46, 26, 6, 255};
    });
}

// Names the eight outer cells as areas of the texture; DropBoxMR at column 2, row 1 starts at
// (8,4). The texture path must keep matching the DropBoxSkin.tex entry that AddDemoMenuControls
// adds to the menu list.
std::string FrameSkin()
{
    struct Area
    {
        const char* name;
        int column, row;
    };
    const Area areas[] = {{"DropBoxTL", 0, 0}, {"DropBoxTM", 1, 0}, {"DropBoxTR", 2, 0}, {"DropBoxML", 0, 1},
                          {"DropBoxMR", 2, 1}, {"DropBoxBL", 0, 2}, {"DropBoxBM", 1, 2}, {"DropBoxBR", 2, 2}};
    UisWriter skin;
    for (const Area& area : areas)
        skin.Area(area.name, "Menu/DropBoxSkin.tex", static_cast<float>(area.column * kFrameCell),
                  static_cast<float>(area.row * kFrameCell), kFrameCell, kFrameCell).Raw("\n");
    return skin.GetText();
}

} // namespace

// When the skin cannot be written, the textures are already in the list and stay there; error is
// set in that case alone.
bool AddDemoMenuControls(std::vector<std::pair<std::string, std::vector<uint8_t>>>& menu,
                         const std::string& settingsFolder, std::string& error)
{
    menu.emplace_back("Scrollbar_Up_ButtonUp.tex", ArrowButton(true, 1.0f));
    menu.emplace_back("Scrollbar_Up_ButtonDown.tex", ArrowButton(true, 0.7f));
    menu.emplace_back("Scrollbar_Up_Disabled.tex", ArrowButton(true, 0.4f));
    menu.emplace_back("Scrollbar_Down_ButtonUp.tex", ArrowButton(false, 1.0f));
    menu.emplace_back("Scrollbar_Down_ButtonDown.tex", ArrowButton(false, 0.7f));
    menu.emplace_back("Scrollbar_Down_Disabled.tex", ArrowButton(false, 0.4f));
    // The size passed to Painted must be repeated in OnRim, or the rim would leave the border. The
    // light falls from 1.08 in row 1 to 0.66 in row 22.
    menu.emplace_back("Scrollbar_Slider.tex", Painted(12, 24, [](int x, int y) {
                          return OnRim(x, y, 12, 24) ? kRim : Scaled(kBronze, 1.1f - 0.02f * static_cast<float>(y));
                      }));
    // The left cap has no rim on its right side, the centre none on either side and the right cap
    // none on its left, so the three join into one unbroken groove.
    menu.emplace_back("SliderLeft01.tex", Painted(6, 10, [](int x, int y) {
                          return x == 0 || y == 0 || y == 9 ? kRim : kGroove;
                      }));
    menu.emplace_back("SliderCenter01.tex",
                      Painted(16, 10, [](int, int y) { return y == 0 || y == 9 ? kRim : kGroove; }));
    menu.emplace_back("SliderRight01.tex", Painted(6, 10, [](int x, int y) {
                          return x == 5 || y == 0 || y == 9 ? kRim : kGroove;
                      }));
    // The chosen gem is lit, brighter than any other, so the choice stands out; pointed at, each
    // brightens a little more.
    menu.emplace_back("ButtonGemUp01.tex", Gem(0.9f));
    menu.emplace_back("ButtonGemOver01.tex", Gem(1.1f));
    menu.emplace_back("ButtonGemDown01.tex", Gem(1.6f));
    menu.emplace_back("ButtonGemDownOver01.tex", Gem(1.75f));
    menu.emplace_back("Lobby/SortIndicatorDown01.tex", SortArrow(true));
    menu.emplace_back("Lobby/SortIndicatorUp01.tex", SortArrow(false));
    menu.emplace_back("DropBoxSkin.tex", FrameTexture());

    const std::string skin = FrameSkin();
    if (!SourceText::WriteBytes(settingsFolder + "/DropBoxSkin.uis", std::vector<uint8_t>(skin.begin(), skin.end()))) {
        error = "Settings/DropBoxSkin.uis: cannot be written";
        return false;
    }
    return true;
}

} // namespace GAME
