#include "Support/PlayThrough/ProgramLabels.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace GAME {

namespace {

// Letters of one line lie this close: a word's gap (up to 7 pixels) joins; the next label of a stack (its box
// 4 pixels above, the text 10 or more) does not.
constexpr int kProgramLabelsJoinX = 8;
constexpr int kProgramLabelsJoinY = 2;
// A line of the label's font, from the top of a capital to the foot of a descender; the
// pointer (19 pixels tall) is taller.
constexpr int kProgramLabelsMinHeight = 5;
constexpr int kProgramLabelsMaxHeight = 17;
constexpr int kProgramLabelsMinWidth = 8;
constexpr int kProgramLabelsMinLetters = 12;
// The room between the letters and the box's edge: 3 pixels at least, less one for a letter's
// edge and drop shadow.
constexpr int kProgramLabelsRingFrom = 2;
constexpr int kProgramLabelsRingTo = 3;

bool ProgramLabelsInHole(const LabelSearchArea& area, int x, int y)
{
    for (const LabelSearchArea::Hole& hole : area.leftOut)
        if (x >= hole.left && x < hole.right && y >= hole.top && y < hole.bottom)
            return true;
    return false;
}

// Whether the row between two letters is the box's dark or the soft grey or gold edge of a
// letter: a word's gap is, while the gap to a lit grass blade beside the box (green well above
// red) is not.
bool ProgramLabelsGapIsBox(const XwdScreen& screen, const ProgramWindow& window, int fromX, int toX, int y)
{
    for (int x = std::min(fromX, toX) + 1; x < std::max(fromX, toX); ++x) {
        const ScreenRgb p = PixelAt(screen, window.x + x, window.y + y);
        if (!IsUnderALabelBox(p) && std::abs(p.red - p.green) > 30)
            return false;
    }
    return true;
}

// Calls `visit` with each pixel on the screen between 2 and 3 pixels outside the letters' box.
template <class Visit>
void ProgramLabelsForRing(const XwdScreen& screen, const ProgramWindow& window, const ScreenLabel& label,
                          Visit&& visit)
{
    const int right = label.left + label.width - 1;
    const int bottom = label.top + label.height - 1;
    for (int y = label.top - kProgramLabelsRingTo; y <= bottom + kProgramLabelsRingTo; ++y)
        for (int x = label.left - kProgramLabelsRingTo; x <= right + kProgramLabelsRingTo; ++x) {
            if (std::max({label.left - x, x - right, label.top - y, y - bottom}) < kProgramLabelsRingFrom)
                continue;
            const int sx = window.x + x;
            const int sy = window.y + y;
            if (sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height)
                visit(PixelAt(screen, sx, sy));
        }
}

} // namespace

bool IsLabelLetter(const ScreenRgb& p)
{
    return p.red >= 200 && p.green >= 200 && std::abs(p.red - p.green) <= 40;
}

bool IsUnderALabelBox(const ScreenRgb& p)
{
    return std::max({p.red, p.green, p.blue}) <= 110;
}

std::vector<ScreenLabel> FindItemLabels(const XwdScreen& screen, const ProgramWindow& window,
                                        const LabelSearchArea& area)
{
    std::vector<ScreenLabel> labels;
    const int left = std::max({area.left, 0, -window.x});
    const int top = std::max({area.top, 0, -window.y});
    const int right = std::min({area.right, window.width, screen.width - window.x});
    const int bottom = std::min({area.bottom, window.height, screen.height - window.y});
    if (right <= left || bottom <= top)
        return labels;
    const int width = right - left;
    const int height = bottom - top;
    const auto at = [&](int x, int y) { return static_cast<std::size_t>((y - top) * width + (x - left)); };
    const auto pixel = [&](int x, int y) { return PixelAt(screen, window.x + x, window.y + y); };

    // 1 a letter not yet joined to a line, 0 anything else.
    std::vector<unsigned char> letters(static_cast<std::size_t>(width) * height, 0);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (IsLabelLetter(pixel(x, y)) && !ProgramLabelsInHole(area, x, y))
                letters[at(x, y)] = 1;

    std::vector<std::pair<int, int>> stack;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (letters[at(x, y)] == 0)
                continue;
            ScreenLabel line{x, y, 1, 1, 0};
            int lineRight = x;
            int lineBottom = y;
            letters[at(x, y)] = 0;
            stack.assign(1, {x, y});
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                ++line.letterPixels;
                line.left = std::min(line.left, cx);
                line.top = std::min(line.top, cy);
                lineRight = std::max(lineRight, cx);
                lineBottom = std::max(lineBottom, cy);
                for (int ny = std::max(top, cy - kProgramLabelsJoinY); ny <= std::min(bottom - 1, cy + kProgramLabelsJoinY);
                     ++ny)
                    for (int nx = std::max(left, cx - kProgramLabelsJoinX);
                         nx <= std::min(right - 1, cx + kProgramLabelsJoinX); ++nx)
                        if (letters[at(nx, ny)] != 0 && ProgramLabelsGapIsBox(screen, window, cx, nx, cy)) {
                            letters[at(nx, ny)] = 0;
                            stack.emplace_back(nx, ny);
                        }
            }
            line.width = lineRight - line.left + 1;
            line.height = lineBottom - line.top + 1;
            if (line.height < kProgramLabelsMinHeight || line.height > kProgramLabelsMaxHeight ||
                line.width < kProgramLabelsMinWidth || line.letterPixels < kProgramLabelsMinLetters ||
                line.letterPixels * 10 > line.width * line.height * 7)
                continue;
            // The box around the letters: dark all round, whatever it lies on.
            int ring = 0;
            int dark = 0;
            ProgramLabelsForRing(screen, window, line, [&](const ScreenRgb& p) {
                ++ring;
                dark += IsUnderALabelBox(p) ? 1 : 0;
            });
            if (ring > 0 && dark * 10 >= ring * 9)
                labels.push_back(line);
        }
    return labels;
}

ScreenRgb LabelBoxShade(const XwdScreen& screen, const ProgramWindow& window, const ScreenLabel& label)
{
    long red = 0;
    long green = 0;
    long blue = 0;
    long count = 0;
    ProgramLabelsForRing(screen, window, label, [&](const ScreenRgb& p) {
        red += p.red;
        green += p.green;
        blue += p.blue;
        ++count;
    });
    if (count == 0)
        return ScreenRgb{};
    return ScreenRgb{static_cast<int>(red / count), static_cast<int>(green / count), static_cast<int>(blue / count)};
}

int ShadeDistance(const ScreenRgb& a, const ScreenRgb& b)
{
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

} // namespace GAME
