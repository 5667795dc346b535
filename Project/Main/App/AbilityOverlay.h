#pragma once

#include <vector>

#include "Engine/Display/DisplayWidget.h"

namespace GAME {

struct FontStyle;

// A developer overlay: above every character in view, its offensive and
// defensive ability numbers. The program contains it; nothing creates it.
class AbilityOverlay : public DisplayWidget
{
public:
    struct Entry
    {
        float x = 0.0f; // screen position of the character
        float y = 0.0f;
        int offensive = 0;
        int defensive = 0;
    };

    // The style (the engine's utility font style) stays its owner's.
    explicit AbilityOverlay(const FontStyle* style) : style(style) {}

    // Collects the characters in the game camera's view.
    void Update() override;
    // "OA: %d DA: %d" centred above each entry: black, a softer black one
    // pixel right and down, and white one pixel left and up.
    void Render(GraphicsCanvas& canvas) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent&) override { return false; }

    const std::vector<Entry>& GetEntries() const { return entries; }
    // What Update collects, given directly (tools and tests).
    void AddEntry(const Entry& entry) { entries.push_back(entry); }

private:
    const FontStyle* style;
    std::vector<Entry> entries;
};

} // namespace GAME
