#pragma once

// The names the game writes over things lying in the world, found on the screen by what they
// are: a box that darkens whatever lies under it (black at 0.6, or the lit brown of the label
// under the pointer at 0.85: either way no channel above 110), holding one line of white or
// gold letters (data/demo's ground-item label: Arial 14, 3 pixels of room around the text).
// Grass, the hero's figure and the ground under a label only change how dark the box is, so the
// reading needs no second look.

#include <vector>

#include "Support/PlayThrough/ProgramScreen.h"
#include "Support/XvfbDisplay.h"

namespace GAME {

// A label's letters as they stand on the screen (window pixels): the box of their bright
// pixels, the box drawn around them 3 to 5 pixels wider each way.
struct ScreenLabel
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int letterPixels = 0;
    double CentreX() const { return left + width / 2.0; }
    double CentreY() const { return top + height / 2.0; }
};

// Where labels are looked for: a window rectangle, less the rectangles named (HUD windows that
// draw white text on dark ground of their own: the hint, the chat).
struct LabelSearchArea
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    struct Hole
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };
    std::vector<Hole> leftOut;
};

// A letter of a label: white, or the gold of a rare item's name. The grass's lit blades are
// green well above red; steel the sun washes white passes, but never inside a dark box.
bool IsLabelLetter(const ScreenRgb& p);
// Whatever a label's box covers, seen through it.
bool IsUnderALabelBox(const ScreenRgb& p);

// Every label in the area, top to bottom.
std::vector<ScreenLabel> FindItemLabels(const XwdScreen& screen, const ProgramWindow& window,
                                        const LabelSearchArea& area);

// The mean colour of a label's box beside its letters. The label under the pointer turns from
// black to lit brown: its shade then differs from its shade before by far more than the grass
// moving under it makes.
ScreenRgb LabelBoxShade(const XwdScreen& screen, const ProgramWindow& window, const ScreenLabel& label);
// How far two shades lie apart: the sum of the three channels' differences.
int ShadeDistance(const ScreenRgb& a, const ScreenRgb& b);

} // namespace GAME
