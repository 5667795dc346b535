#pragma once

#include <vector>

#include "Engine/Display/DisplayWidget.h"

namespace GAME {

// The engine's ordered list of widgets. Input goes to them in the order they
// were added, each widget drawing under the ones added before it, so the
// engine's overlays, added first, see input first and are drawn on top.
// Widgets are not owned: their owners delete them, after removing them.
class Display
{
public:
    // Appends; adding a widget twice lists it twice.
    void AddWidget(DisplayWidget* widget);
    // Removes the first entry of the widget, if any. Safe during any pass
    // over the list, from the widget itself or another: no widget is skipped
    // or visited twice, and a removed widget is not called again.
    void RemoveWidget(DisplayWidget* widget);

    // Updates every widget in order; widgets added during the pass are
    // updated in it.
    void Update();
    // Draws from the last widget to the first.
    void Render(GraphicsCanvas& canvas) const;
    // Offer the event from the first widget on; true when one consumed it.
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event);
    bool HandleMouseEvent(const InputDevice::MouseEvent& event);

    int GetNumWidgets() const { return static_cast<int>(widgets.size()); }
    DisplayWidget* GetWidget(int index) const { return widgets[index]; }

private:
    template <typename Visit>
    bool VisitInOrder(Visit visit);

    std::vector<DisplayWidget*> widgets;
    // The widget being visited by the running pass; -1 outside a pass.
    int passPosition = -1;
    // The widget being drawn; -1 outside Render. Drawing changes no widget of
    // the list, only where the walk stands in it.
    mutable int renderPosition = -1;
};

} // namespace GAME
