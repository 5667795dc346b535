#include "Main/PlayThrough/TunicChoice.h"

#include <cstdlib>

namespace GAME {
namespace {

// The new hero's window (at (50, 200)) and its tunic box within it: the box at (250, 110), 110 by
// 20, its button beside it, 20 across; a click opens the list of swatches below it, as far as
// this.
constexpr int kTunicBoxX = 50 + 250;
constexpr int kTunicBoxY = 200 + 110;
constexpr int kTunicBoxWidth = 110;
constexpr int kTunicBoxHeight = 20;
constexpr int kTunicButtonX = kTunicBoxX + kTunicBoxWidth;
constexpr int kTunicButtonWidth = 20;
constexpr int kTunicListHeight = 120;

// The "Rose" swatch (0.6, 0.24, 0.24 of full), drawn flat.
bool IsRoseSwatch(const ScreenRgb& p)
{
    return std::abs(p.red - 153) <= 6 && std::abs(p.green - 61) <= 6 && std::abs(p.blue - 61) <= 6;
}

struct SwatchPatch
{
    int count = 0;
    double x = 0.0;
    double y = 0.0;
};

// The rose swatch's pixels in a window rectangle, and their middle.
SwatchPatch RoseSwatchIn(ProgramHand& hand, int left, int top, int width, int height)
{
    SwatchPatch patch;
    XwdScreen screen;
    if (!hand.Look(screen))
        return patch;
    const ProgramWindow& window = hand.Window();
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (IsRoseSwatch(PixelAt(screen, window.x + x, window.y + y))) {
                ++patch.count;
                patch.x += x;
                patch.y += y;
            }
    if (patch.count > 0) {
        patch.x /= patch.count;
        patch.y /= patch.count;
    }
    return patch;
}

} // namespace

bool IsTunicRose(const ScreenRgb& p)
{
    return p.red > 60 && p.red * 10 > p.green * 18 && p.blue * 10 >= p.green * 8 && p.blue * 10 <= p.green * 12;
}

std::string ChooseTheRoseTunic(ProgramHand& hand)
{
    const auto inTheBox = [&] { return RoseSwatchIn(hand, kTunicBoxX, kTunicBoxY, kTunicBoxWidth, kTunicBoxHeight); };
    const auto inTheList = [&] {
        return RoseSwatchIn(hand, kTunicBoxX, kTunicBoxY + kTunicBoxHeight, kTunicBoxWidth + kTunicButtonWidth,
                            kTunicListHeight);
    };
    const auto chosen = [&] { return inTheBox().count > 300 && inTheList().count == 0; };
    // The program gives a press the pointer's place of its last frame: a click read before the
    // program saw the pointer on the row takes another row, or closes the list. The list is
    // opened again and the swatch taken again.
    for (int attempt = 0; attempt < 3 && !chosen(); ++attempt) {
        if (inTheList().count == 0)
            hand.Click(kTunicButtonX + kTunicButtonWidth / 2, kTunicBoxY + kTunicBoxHeight / 2);
        if (!LookUntil(10, [&] { return inTheList().count > 200; }))
            return "the tunic box opened no list with the rose swatch: " + std::to_string(inTheList().count) +
                   " rose pixels below it";
        const SwatchPatch row = inTheList();
        hand.MoveTo(row.x, row.y);
        hand.Click(row.x, row.y);
        LookUntil(5, chosen);
    }
    if (!chosen())
        return "the tunic box does not show rose: " + std::to_string(inTheBox().count) + " rose pixels in it, " +
               std::to_string(inTheList().count) + " below";
    return std::string();
}

} // namespace GAME
