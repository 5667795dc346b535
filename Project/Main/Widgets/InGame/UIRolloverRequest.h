#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Rect.h"
#include "Game/Rules/GameText.h"

namespace GAME {

class UIWidget;

// What a widget under the mouse asks the rollover window to show. Copied by
// value.
struct UIRolloverRequest
{
    enum Placement
    {
        PlaceLeft = 0,
        PlaceRight = 1,
        PlaceAbove = 2,
        // Any other value: below.
        PlaceBelow = 3,
    };
    enum WidthMode
    {
        // The widest line.
        WidthWidestLine = 0,
        // The width of sampleText in sampleStyle; wrapping lines are wrapped.
        WidthSample = 1,
        // The widest non-wrapping line; wrapping lines are wrapped.
        WidthWidestFixedLine = 2,
    };

    static constexpr const char* kDefaultStyleRecord = "Records\\UI\\RolloverStyles\\DefaultOld.dbr";

    // Content width and height; the panel writes the measured values.
    float size[2] = {40.0f, 40.0f};
    // The asking widget's screen rectangle; the panel is placed next to it.
    Rect anchorRect;
    int32_t placement = PlaceLeft;
    int32_t widthMode = WidthWidestLine;
    std::u16string sampleText;
    std::string sampleStyle;
    std::vector<GameTextString> lines;
    // Widgets whose rollovers are shown beside this one.
    std::vector<UIWidget*> compareSources;
    // Set in the requests made for comparison panels.
    bool comparison = false;
    bool isItem = false;
    bool isEquipped = false;
    // Milliseconds before the panel shows, from the last change of source.
    int32_t delay = 0;
    // The source differs from the previous one; restarts the delay.
    bool changed = false;
    std::string styleRecord = kDefaultStyleRecord;
    // The rollover window asks item icons for their label line.
    bool labels = false;
    // Set by item icons whose item the viewer may not use.
    bool requirement = false;
};

} // namespace GAME
