#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Core/CriticalSection.h"
#include "Engine/Display/DisplayWidget.h"

namespace GAME {

// The engine's statistics overlay: text lines and bars that any code adds
// during a frame, drawn at the top left and then forgotten, so each frame
// shows only what was added since the previous frame was drawn.
class StatisticsWidget : public DisplayWidget
{
public:
    // The font style record of the text; empty draws nothing.
    explicit StatisticsWidget(const std::string& fontStyle);
    ~StatisticsWidget() override;

    // Any thread may add.
    void AddStatisticText(const std::string& text);
    // A bar of `length` pixels in the colour under the text; 0 or less draws
    // no bar.
    void AddStatisticGraph(const std::string& text, float length, const Color& color);

    void Render(GraphicsCanvas& canvas) override;

    int GetNumEntries() const;
    // The texts added since the last drawing, oldest first.
    std::vector<std::string> GetEntryTexts() const;
    const std::string& GetFontStyle() const { return fontStyle; }

private:
    struct Entry
    {
        float length = 0.0f;
        Color color;
        std::string text;
    };

    mutable CriticalSection lock;
    std::string fontStyle;
    std::vector<Entry> entries;
};

// Width in pixels of a narrow text drawn at the size of a font style. Until
// fonts are loaded the width is estimated at half the size per character.
float MeasureStatisticText(const std::string& text, float size);

} // namespace GAME
