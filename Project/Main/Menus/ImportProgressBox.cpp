/*
 * Adds a centred line of text below the bar of a progress box and lets that text be replaced.
 */
#include "Main/Menus/ImportProgressBox.h"

#include "Main/Widgets/MenuRichText.h"

namespace GAME {

ImportProgressBox::ImportProgressBox(MenuControl* parent, MenuManager* manager)
    : MenuProgressBox(parent, manager, kTitleTag, nullptr, false)
{
    // Below the bar, on the box's vertical centre line.
    const Rect& box = GetPosition();
    const Rect bar = GetBarRect();
    // Subtracting box.y makes the height relative to the box: a box at 100 with a bar at 150, 20
    // high, gives 150 + 20 + 28 - 100 = 98.
    line = new MenuRichText(this, nullptr, nullptr, kFontName, kLineFontSize, Color(1.0f, 1.0f, 1.0f, 1.0f),
                            box.width * 0.5f, bar.y + bar.height + 2.0f * kLineFontSize - box.y, false, -1, 50);
    AddChild(line);
}

void ImportProgressBox::SetText(const std::u16string& text)
{
    line->SetText(text);
}

} // namespace GAME
