#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Graphics/StyleManager.h"
#include "Main/App/AbilityOverlay.h"
#include "Support/NullGraphics.h"

namespace GAME {

namespace {

struct TextDraw
{
    std::u16string text;
    double x, y;
    unsigned color;
    int size;

    bool operator==(const TextDraw&) const = default;
};

void PrintTo(const TextDraw& draw, std::ostream* out)
{
    *out << std::string(draw.text.begin(), draw.text.end()) << " at " << draw.x << "," << draw.y << " colour "
         << std::hex << draw.color << std::dec << " size " << draw.size;
}

// Two entries drawn on a headless screen whose characters are all 6 pixels
// wide, in a style of size 10: what reached the device.
std::vector<TextDraw> DrawTwoEntries()
{
    NullGraphics screen;
    std::u16string codes;
    for (char16_t c = 32; c < 127; ++c)
        codes.push_back(c);
    const GraphicsFont* font = screen.MakeFont(codes, 6, 10);
    if (font == nullptr)
        return {};
    const FontStyle* style = screen.MakeStyle("Records/UI/FontStyles/Utility.dbr", font, 10);

    AbilityOverlay overlay(style);
    overlay.AddEntry({100.4f, 200.0f, 12, 7});   // "OA: 12 DA: 7": 72 pixels
    overlay.AddEntry({50.0f, 20.25f, -3, 1000}); // "OA: -3 DA: 1000": 90 pixels
    screen.Control()->ClearCalls();
    overlay.Render(screen.GetCanvas());

    std::vector<TextDraw> drawn;
    for (const NullDeviceCall& call : screen.TextDraws())
        drawn.push_back({call.text, call.values[0], call.values[1], static_cast<unsigned>(call.values[5]),
                         static_cast<int>(call.values[6])});
    return drawn;
}

} // namespace

TEST(AbilityOverlayTest, DrawsEachEntryThreeTimesCentredAboveIt)
{
    const std::vector<TextDraw> drawn = DrawTwoEntries();
    // The styles, which hold the screen's font, go after the screen.
    StyleManager::Destroy();

    // Left edge x - width / 2, top y + 5 - size / 2, on whole pixels; then one
    // pixel right and down, then one left and up.
    const std::vector<TextDraw> expected = {
        {u"OA: 12 DA: 7", 64, 200, 0xFF000000u, 10},
        {u"OA: 12 DA: 7", 65, 201, 0xBF000000u, 10},
        {u"OA: 12 DA: 7", 63, 199, 0xFFFFFFFFu, 10},
        {u"OA: -3 DA: 1000", 5, 20, 0xFF000000u, 10},
        {u"OA: -3 DA: 1000", 6, 21, 0xBF000000u, 10},
        {u"OA: -3 DA: 1000", 4, 19, 0xFFFFFFFFu, 10},
    };
    EXPECT_EQ(drawn, expected);
}

} // namespace GAME
