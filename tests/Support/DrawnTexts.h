#pragma once

#include <string>
#include <vector>

#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Support/NullDevice.h"

namespace GAME {

// One text run the headless device's fonts drew: the top-left corner of its
// rectangle, the text and the packed colour.
struct DrawnRun
{
    int x = 0;
    int y = 0;
    std::u16string text;
    unsigned color = 0;
};

// The text runs drawn since the device's record was last cleared, in order
// (measurements left out).
inline std::vector<DrawnRun> DrawnTextRuns(const NullDeviceControl* control)
{
    std::vector<DrawnRun> texts;
    for (const NullDeviceCall& call : control->GetCalls()) {
        const bool text = call.name == "Font::DrawText" || call.name == "Font::DrawTextW";
        if (!text || call.values.size() < 6 || static_cast<unsigned>(call.values[4]) != RenderFontFormatDraw)
            continue;
        texts.push_back({static_cast<int>(call.values[0]), static_cast<int>(call.values[1]), call.text,
                         static_cast<unsigned>(call.values[5])});
    }
    return texts;
}

// The first run of exactly that text; null when none.
inline const DrawnRun* FindDrawnRun(const std::vector<DrawnRun>& texts, const std::u16string& text)
{
    for (const DrawnRun& drawn : texts)
        if (drawn.text == text)
            return &drawn;
    return nullptr;
}
// The answer points into the list: a list made for the call would be gone before it is read.
const DrawnRun* FindDrawnRun(std::vector<DrawnRun>&& texts, const std::u16string& text) = delete;

} // namespace GAME
