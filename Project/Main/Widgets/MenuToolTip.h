#pragma once

#include <string>

#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class MenuRichText;

// A small window with one line of text that follows the pointer, its
// bottom-right corner at the pointer, kept inside its parent. It is drawn
// only 500 ms after it got a text since the last Clear; with an empty text it
// neither draws nor follows. It never takes an event.
class MenuToolTip : public MenuWindow
{
public:
    // The owner adds the tooltip to its parent.
    MenuToolTip(MenuControl* parent, MenuManager* manager);

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    void Render(GraphicsCanvas* canvas) override;

    // Sizes the tooltip to the text plus 5 pixels on every side around the
    // label's anchor; starts the delay unless one runs already.
    virtual void SetText(std::u16string text);
    virtual void SetTextTag(const char* tag);
    // Empties the text and ends the delay.
    void Clear();

    MenuRichText* GetLabel() const { return label; }
    int GetShownSince() const { return shownSince; }

    static constexpr int kDelayMilliseconds = 500;

private:
    MenuRichText* label = nullptr;
    int shownSince = 0;
    // Whether the delay runs: the clock may read 0 at the first frame.
    bool timing = false;
};

} // namespace GAME
