/*
 * Reads the game's menus and coloured things out of the pixels of a virtual screen and works the
 * menus with test clicks and keys. The colour tests judge one pixel each; the counting and patch
 * functions run them over parts of the window, and the menu checks turn those counts into a yes or
 * no. ProgramHand carries the state they share: Look finds the window, reads the screen and keeps
 * the window's place, which later clicks are reckoned from, so a Look has to succeed before the
 * first click. Coordinates are window pixels until the moment a pixel is read or the pointer is
 * moved. The steps that work the menus return an empty string for success, otherwise what did not
 * come about.
 */
#include "Support/PlayThrough/ProgramMenus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include <zlib.h>

namespace GAME {

namespace {

// A bronze row of a button: this many pixels at least (the buttons are 280 wide, their texts
// cover some). A row or two of a text's strokes may break a button's rows; buttons lie four
// rows apart.
constexpr int kProgramMenusButtonRowPixels = 100;
constexpr int kProgramMenusButtonRowGap = 2;

// The new hero's panel and its buttons (window pixels).
constexpr int kNewHeroPanelX = 50;
constexpr int kNewHeroPanelY = 200;

} // namespace

// Green and blue are judged as shares of red, so light and dark parts of a button pass alike, down
// to red 110. For red 150 green must lie between 103.5 and 120 and blue between 49.5 and 75: (150,
// 110, 60) passes, a grey (150, 150, 150) does not.
bool IsButtonBronze(const ScreenRgb& p)
{
    return p.red >= 110 && p.green >= p.red * 0.69 && p.green <= p.red * 0.80 && p.blue >= p.red * 0.33 &&
           p.blue <= p.red * 0.50;
}

bool IsMissingTextureChequer(const ScreenRgb& p)
{
    const bool yellow = p.red >= 200 && p.green >= 200 && p.blue <= 60;
    const bool blue = p.blue >= 200 && p.red <= 60 && p.green <= 60;
    return yellow || blue;
}

// Filled and emptied life cannot be confused: red runs from 184 to 200 here and from 44 to 52 in
// IsLifeEmptied.
bool IsLifeFilled(const ScreenRgb& p)
{
    return std::abs(p.red - 192) <= 8 && std::abs(p.green - 32) <= 8 && std::abs(p.blue - 32) <= 8;
}

bool IsLifeEmptied(const ScreenRgb& p)
{
    return std::abs(p.red - 48) <= 4 && std::abs(p.green - 16) <= 4 && std::abs(p.blue - 16) <= 4;
}

// Two regions: a strip of 75 rows along the foot, and a block at the lower left. In a 1024 by 768
// window these are y from 693 on, and x below 460 with y above 537. The shares are worked in whole
// numbers, multiplying before dividing.
bool IsUnderTheHud(int x, int y, int width, int height)
{
    return y >= height - 75 || (x < width * 9 / 20 && y > height * 7 / 10);
}

// The area searched is a square reaching `reach` pixels each way from (x, y), cut to the window
// and to the rows below the foe's bar. The patch's place is the mean of the matching pixels, in
// window pixels; with no match `pixels` shows it and the place means nothing.
ViewPatch ViewPatchAround(const XwdScreen& screen, const ProgramWindow& window, double x, double y, double reach,
                          bool (*test)(const ScreenRgb&))
{
    // The bar naming the foe under the pointer, over the top of the view.
    constexpr int kTargetBarRows = 70;
    ViewPatch patch;
    const int top = std::max(kTargetBarRows, static_cast<int>(y - reach));
    const int bottom = std::min(window.height, static_cast<int>(y + reach));
    const int left = std::max(0, static_cast<int>(x - reach));
    const int right = std::min(window.width, static_cast<int>(x + reach));
    for (int wy = top; wy < bottom; ++wy)
        for (int wx = left; wx < right; ++wx) {
            if (IsUnderTheHud(wx, wy, window.width, window.height) || window.x + wx >= screen.width ||
                window.y + wy >= screen.height)
                continue;
            if (test(PixelAt(screen, window.x + wx, window.y + wy))) {
                ++patch.pixels;
                patch.x += wx;
                patch.y += wy;
            }
        }
    // Until here x and y hold sums; the check keeps an empty patch from dividing by zero.
    if (patch.pixels > 0) {
        patch.x /= patch.pixels;
        patch.y /= patch.pixels;
    }
    return patch;
}

// Matching pixels are first gathered into cells of 8 by 8, then neighbouring cells are joined into
// patches by a flood fill. Working on cells keeps the fill small and lets a figure broken by other
// colours stay one patch. Columns and rows beyond the last whole cell are not looked at.
std::vector<ViewPatch> ViewPatches(const XwdScreen& screen, const ProgramWindow& window,
                                   bool (*test)(const ScreenRgb&), int minimumPixels, bool leaveCompass)
{
    constexpr int kCell = 8;
    // The bar naming the foe under the pointer, over the top of the view.
    constexpr int kTargetBarRows = 70;
    const int columns = window.width / kCell;
    const int rows = window.height / kCell;
    std::vector<int> counts(static_cast<size_t>(columns * rows), 0);
    std::vector<double> sumX(counts.size(), 0.0);
    std::vector<double> sumY(counts.size(), 0.0);
    for (int y = kTargetBarRows; y < rows * kCell; ++y)
        for (int x = 0; x < columns * kCell; ++x) {
            if (IsUnderTheHud(x, y, window.width, window.height) ||
                (leaveCompass && x > window.width - 140 && y < 140) || window.x + x >= screen.width ||
                window.y + y >= screen.height)
                continue;
            if (!test(PixelAt(screen, window.x + x, window.y + y)))
                continue;
            // Pixel (20, 75) falls into column 2 of row 9, which is cell 9 * 128 + 2 = 1154 in a
            // window 1024 wide.
            const size_t cell = static_cast<size_t>((y / kCell) * columns + x / kCell);
            ++counts[cell];
            sumX[cell] += x;
            sumY[cell] += y;
        }
    std::vector<ViewPatch> patches;
    std::vector<int> stack;
    for (int start = 0; start < columns * rows; ++start) {
        if (counts[static_cast<size_t>(start)] == 0)
            continue;
        ViewPatch patch;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            int& count = counts[static_cast<size_t>(cell)];
            // A cell can be put on the stack by several neighbours before its turn comes. Its
            // count is set to zero once taken, so later turns skip it and no pixel is added twice.
            if (count == 0)
                continue;
            patch.pixels += count;
            patch.x += sumX[static_cast<size_t>(cell)];
            patch.y += sumY[static_cast<size_t>(cell)];
            count = 0;
            const int cx = cell % columns;
            const int cy = cell / columns;
            // Reaching two cells each way bridges one empty cell: columns 4 and 6 join with
            // nothing in column 5, columns 4 and 7 do not.
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int nx = cx + dx;
                    const int ny = cy + dy;
                    if (nx >= 0 && ny >= 0 && nx < columns && ny < rows &&
                        counts[static_cast<size_t>(ny * columns + nx)] > 0)
                        stack.push_back(ny * columns + nx);
                }
        }
        if (patch.pixels < minimumPixels)
            continue;
        patch.x /= patch.pixels;
        patch.y /= patch.pixels;
        patches.push_back(patch);
    }
    std::sort(patches.begin(), patches.end(),
              [](const ViewPatch& a, const ViewPatch& b) { return a.pixels > b.pixels; });
    return patches;
}

// Far darker than the main menu's bronze: red is at most 82 here, while IsButtonBronze begins at
// 110.
bool IsInGameButtonFace(const ScreenRgb& p)
{
    return std::abs(p.red - 0x4A) <= 8 && std::abs(p.green - 0x3C) <= 8 && std::abs(p.blue - 0x24) <= 8;
}

bool IsInGameGoldRim(const ScreenRgb& p)
{
    return std::abs(p.red - 0xB8) <= 10 && std::abs(p.green - 0x96) <= 10 && std::abs(p.blue - 0x3C) <= 10;
}

// The rectangle is given in window pixels and cut to the screen, so whatever lies off the screen
// adds nothing to the count.
int CountInWindow(const XwdScreen& screen, const ProgramWindow& window, int x, int y, int width, int height,
                  bool (*test)(const ScreenRgb&))
{
    int count = 0;
    for (int row = std::max(0, window.y + y); row < std::min(screen.height, window.y + y + height); ++row)
        for (int column = std::max(0, window.x + x); column < std::min(screen.width, window.x + x + width); ++column)
            count += test(PixelAt(screen, column, row)) ? 1 : 0;
    return count;
}

int BronzeIn(const XwdScreen& screen, const ProgramWindow& window, int x, int y, int width, int height)
{
    return CountInWindow(screen, window, x, y, width, height, &IsButtonBronze);
}

// Buttons are found row by row in the right half: a row with enough bronze starts or continues a
// run, and each finished run becomes one button, listed from the top down. The left half is only
// measured for washed-out pixels, the chequer is counted over the whole window.
MenuLook ScanMainMenu(const XwdScreen& screen, const ProgramWindow& window)
{
    MenuLook look;
    int runStart = -1;
    int runEnd = -1;
    double runX = 0.0;
    int runCount = 0;
    for (int y = 0; y <= window.height; ++y) {
        int rowCount = 0;
        double rowX = 0.0;
        for (int x = 0; y < window.height && x < window.width; ++x) {
            const int sx = window.x + x;
            const int sy = window.y + y;
            if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height)
                continue;
            const ScreenRgb pixel = PixelAt(screen, sx, sy);
            look.chequer += IsMissingTextureChequer(pixel) ? 1 : 0;
            if (x < window.width / 2) {
                ++look.leftPixels;
                look.leftWashedOut += IsWashedOut(pixel) ? 1 : 0;
            } else if (IsButtonBronze(pixel)) {
                ++rowCount;
                rowX += x;
            }
        }
        if (rowCount >= kProgramMenusButtonRowPixels) {
            if (runStart < 0)
                runStart = y;
            runEnd = y;
            // Sums over all bronze pixels of the run, so the button's x is their mean rather than
            // the middle of its edges.
            runX += rowX;
            runCount += rowCount;
        } else if (runStart >= 0 && y - runEnd > kProgramMenusButtonRowGap) {
            look.buttons.emplace_back(runX / runCount, (runStart + runEnd) * 0.5);
            look.buttonRows.push_back(runEnd - runStart + 1);
            runStart = -1;
            runX = 0.0;
            runCount = 0;
        }
    }
    look.taken = true;
    return look;
}

// Colour alone would accept any bronze, so the shape is checked: six buttons in one column, evenly
// spaced and equally high, each within four pixels. The first button and the first gap are the
// measure for the others, and no later button may be higher than its distance to the one before.
bool IsMainMenuShown(const MenuLook& look)
{
    // A text's strokes may take a row or two off a button's top or foot.
    constexpr double kColumnSlack = 4.0;
    if (look.buttons.size() != 6 || look.buttonRows.size() != look.buttons.size())
        return false;
    const double step = look.buttons[1].second - look.buttons[0].second;
    for (size_t i = 1; i < look.buttons.size(); ++i) {
        const double apart = look.buttons[i].second - look.buttons[i - 1].second;
        if (std::abs(look.buttons[i].first - look.buttons[0].first) > kColumnSlack ||
            std::abs(apart - step) > kColumnSlack || look.buttonRows[i] > apart ||
            std::abs(look.buttonRows[i] - look.buttonRows[0]) > kColumnSlack)
            return false;
    }
    return true;
}

ProgramHand::ProgramHand(XInputInjector& input, std::string display, std::filesystem::path frameBuffer,
                         int screenWidth, int screenHeight)
    : input(input), display(std::move(display)), frameBuffer(std::move(frameBuffer)), screenWidth(screenWidth),
      screenHeight(screenHeight)
{
}

// The window is kept only once it was found and the screen has the expected size, so after a
// failed look clicks still use the last good place. `screen` may already be overwritten when this
// returns false.
bool ProgramHand::Look(XwdScreen& screen)
{
    const ProgramWindow found = FindProgramWindow(display);
    if (found.width <= 0)
        return false;
    screen = ReadXwdScreen(frameBuffer.string());
    if (screen.width != screenWidth || screen.height != screenHeight)
        return false;
    window = found;
    return true;
}

// A failed look gives 0, the same as a look that found no bronze.
int ProgramHand::BronzeNow(int x, int y, int width, int height)
{
    XwdScreen screen;
    return Look(screen) ? BronzeIn(screen, window, x, y, width, height) : 0;
}

// Takes no look of its own: the place is the window's as of the last successful Look. Halves are
// rounded away from zero, so a button's middle at 114.5 is clicked at 115.
void ProgramHand::Click(double windowX, double windowY)
{
    input.Click(window.x + static_cast<int>(std::lround(windowX)), window.y + static_cast<int>(std::lround(windowY)));
}

void ProgramHand::MoveTo(double windowX, double windowY)
{
    input.MoveTo(window.x + static_cast<int>(std::lround(windowX)), window.y + static_cast<int>(std::lround(windowY)));
}

// Reads the frame buffer without Look, so a picture can be had even when no program window is
// found. The file is a binary PPM of the whole screen.
std::string ProgramHand::Dump(const std::filesystem::path& path)
{
    const XwdScreen screen = ReadXwdScreen(frameBuffer.string());
    if (screen.width <= 0 || screen.height <= 0)
        return std::string();
    // An error here needs no handling of its own: without the folder the file does not open, and
    // the empty result tells it.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << screen.width << " " << screen.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(screen.rgb.data()), static_cast<std::streamsize>(screen.rgb.size()));
    return out ? path.string() : std::string();
}

namespace {

// A PNG chunk is length, type, data and checksum, the numbers with the high byte first. The length
// counts the data alone, while the checksum covers type and data, which is why these two are
// joined first. `type` must have four characters.
void ProgramMenusPngChunk(std::string& out, const char* type, const std::string& data)
{
    const auto put32 = [&out](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((value >> shift) & 0xff));
    };
    put32(static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put32(static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

} // namespace

// Looks anew, then writes the window at half size as a PNG built by hand with zlib. An empty
// string means that the look, the packing or the writing failed.
std::string ProgramHand::GrabWindowPng(const std::filesystem::path& path)
{
    XwdScreen screen;
    if (!Look(screen))
        return std::string();
    // Each pixel of the half-size image is the mean of its four.
    const int width = window.width / 2;
    const int height = window.height / 2;
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        // PNG wants a filter byte before each row; 0 leaves the row as it is. A window 1024 wide
        // thus gives rows of 512 * 3 + 1 = 1537 bytes.
        raw.push_back('\0');
        for (int x = 0; x < width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const ScreenRgb p = PixelAt(screen, window.x + 2 * x + dx, window.y + 2 * y + dy);
                    sum[0] += p.red;
                    sum[1] += p.green;
                    sum[2] += p.blue;
                }
            for (int c : sum)
                raw.push_back(static_cast<char>(c / 4));
        }
    }
    // Room for the worst case first; compress2 then puts the true length into packedSize and the
    // string is cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), 9) != Z_OK)
        return std::string();
    packed.resize(packedSize);
    std::string header;
    for (int shift = 24; shift >= 0; shift -= 8)
        header.push_back(static_cast<char>((width >> shift) & 0xff));
    for (int shift = 24; shift >= 0; shift -= 8)
        header.push_back(static_cast<char>((height >> shift) & 0xff));
    // The length is given because the text holds zero bytes and would otherwise end at the first.
    // With the two sizes the header comes to the 13 bytes that IHDR requires.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    ProgramMenusPngChunk(png, "IHDR", header);
    ProgramMenusPngChunk(png, "IDAT", packed);
    ProgramMenusPngChunk(png, "IEND", std::string());
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    return out ? path.string() : std::string();
}

// `look` is overwritten by each successful look, so after a timeout it holds the last menu scan
// made, if there was one.
bool WaitForMainMenu(ProgramHand& hand, int seconds, MenuLook& look)
{
    return LookUntil(seconds, [&] {
        XwdScreen screen;
        if (!hand.Look(screen))
            return false;
        look = ScanMainMenu(screen, hand.Window());
        return IsMainMenuShown(look);
    });
}

// Next hangs on the window's lower right corner, 50 pixels from the right edge and 10 from the
// foot, so its place follows the window's size.
PlayMenuNext PlayMenuNextOf(const ProgramWindow& window)
{
    return PlayMenuNext{window.width - 50 - PlayMenuNext::kWidth, window.height - 10 - PlayMenuNext::kHeight};
}

bool IsNextLit(ProgramHand& hand)
{
    // The place is worked out from the window of the previous look, before BronzeNow takes a new
    // one, so an earlier look must have succeeded.
    const PlayMenuNext next = PlayMenuNextOf(hand.Window());
    return hand.BronzeNow(next.x, next.y, PlayMenuNext::kWidth, PlayMenuNext::kHeight) > 2000;
}

// Tests 96 by 24 pixels at (290, 365), in the same row as the Create button but further right.
// More than 1000 of the 2304 pixels must be bronze, which leaves room for the text.
bool IsNewHeroWindowShown(ProgramHand& hand)
{
    return hand.BronzeNow(kNewHeroPanelX + 240, kNewHeroPanelY + 165, 96, 24) > 1000;
}

// Each step waits for its effect before the next begins, and the first that fails ends the run
// with its reason. The last click, on Next, is not waited for; the caller has to look for what
// follows.
std::string CreateHeroThroughTheMenus(ProgramHand& hand, const MenuLook& mainMenu, const std::string& name)
{
    if (mainMenu.buttons.empty())
        return "no main menu to start from";
    // ScanMainMenu lists the buttons from the top down, so the first is Play.
    const auto [playX, playY] = mainMenu.buttons.front();
    hand.Click(playX, playY);
    if (!LookUntil(30, [&] { return IsNewHeroWindowShown(hand); }))
        return "Play opened no window for a new hero";
    // No field is clicked first: the name goes to the window as soon as it shows.
    if (!hand.Input().Type(name))
        return "the keyboard has no key for the name's letters";
    hand.Click(kNewHeroPanelX + 100 + 7, kNewHeroPanelY + 85 + 7);
    // The middle of Create, at (158, 377) in the window.
    hand.Click(kNewHeroPanelX + 60 + 48, kNewHeroPanelY + 165 + 12);
    if (!LookUntil(30, [&] { return !IsNewHeroWindowShown(hand); }))
        return "Create left the new hero's window open";
    if (!LookUntil(10, [&] { return IsNextLit(hand); }))
        return "Next stayed dimmed with the new hero chosen";
    const PlayMenuNext next = PlayMenuNextOf(hand.Window());
    hand.Click(next.x + PlayMenuNext::kWidth / 2, next.y + PlayMenuNext::kHeight / 2);
    return std::string();
}

} // namespace GAME
