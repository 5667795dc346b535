/*
 * Paints the small pieces that make up the rollover frames and appends them to the caller's list
 * as named files. AddDemoInGameText pairs each frame set with each piece; DrawPiece colours a
 * texel by its distance from the frame's outer edge, so corners and straight edges come from the
 * same rule and their bands meet without a step.
 */
#include "DataBuilder/DemoInGameText.h"

#include <algorithm>

#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {

namespace {

constexpr int kPieceSize = 8;
// Widths of the rim and of the metal line, from the outer edge in.
constexpr int kRimWidth = 2;
constexpr int kLineWidth = 2;

struct Texel
{
    uint8_t red, green, blue, alpha;
};

struct FrameSet
{
    const char* name;
    Texel line;
    // As the style's background, so the band joins the panel.
    Texel fill;
};

// A corner sets two of the flags and a straight edge one. DrawPiece measures from the flagged
// sides alone, so the remaining sides run on into the neighbouring piece or the panel.
struct Piece
{
    const char* name;
    // Which edges of the piece are outer edges of the frame.
    bool left, right, top, bottom;
};

constexpr Texel kRim{20, 14, 8, 255};

const FrameSet kSets[] = {
    {"Bronze", {176, 120, 60, 255}, {15, 13, 10, 217}},
    {"Gold", {230, 190, 80, 255}, {10, 10, 20, 224}},
    {"Silver", {200, 205, 210, 255}, {10, 18, 13, 224}},
};

const Piece kPieces[] = {
    {"UpperLeft", true, false, true, false},  {"UpperRight", false, true, true, false},
    {"LowerLeft", true, false, false, true},  {"LowerRight", false, true, false, true},
    {"Left", true, false, false, false},      {"Right", false, true, false, false},
    {"Top", false, false, true, false},       {"Bottom", false, false, false, true},
};

std::vector<uint8_t> DrawPiece(const FrameSet& set, const Piece& piece)
{
    std::vector<uint8_t> bgra;
    bgra.reserve(kPieceSize * kPieceSize * 4);
    // The distance starts at the piece size, larger than a texel can reach, and each flagged side
    // may lower it. In UpperLeft, texel (5,1) gets min(5,1) = 1 and is rim, (3,6) gets 3 and is
    // metal line, (6,5) gets 5 and is fill.
    for (int y = 0; y < kPieceSize; ++y)
        for (int x = 0; x < kPieceSize; ++x)
        {
            // Distance to the nearest outer edge of the frame.
            int distance = kPieceSize;
            if (piece.left)
                distance = std::min(distance, x);
            if (piece.right)
                distance = std::min(distance, kPieceSize - 1 - x);
            if (piece.top)
                distance = std::min(distance, y);
            if (piece.bottom)
                distance = std::min(distance, kPieceSize - 1 - y);
            // The tests run from the outer edge inwards: distances 0 and 1 are rim, 2 and 3 line,
            // 4 and up fill. The rim must come first, since its distances also pass the second
            // test.
            const Texel texel = distance < kRimWidth                ? kRim
                                : distance < kRimWidth + kLineWidth ? set.line
                                                                    : set.fill;
            bgra.insert(bgra.end(), {texel.blue, texel.green, texel.red, texel.alpha});
        }
    return WriteTex(0, {WriteDds(DdsFileFormat::Bgra8, kPieceSize, kPieceSize, {bgra})});
}

} // namespace

bool AddDemoInGameText(std::vector<std::pair<std::string, std::vector<uint8_t>>>& inGameUI,
                       std::string& /*error*/)
{
    for (const FrameSet& set : kSets)
        for (const Piece& piece : kPieces)
            inGameUI.emplace_back(std::string("Rollover/") + set.name + piece.name + ".tex", DrawPiece(set, piece));
    return true;
}

} // namespace GAME
