#include "Engine/Display/Display.h"

#include <algorithm>

namespace GAME {

void Display::AddWidget(DisplayWidget* widget)
{
    widgets.push_back(widget);
}

void Display::RemoveWidget(DisplayWidget* widget)
{
    const auto found = std::find(widgets.begin(), widgets.end(), widget);
    if (found == widgets.end())
        return;
    const int index = static_cast<int>(found - widgets.begin());
    widgets.erase(found);
    // The widgets after it moved down one place: so does the pass, whether
    // the removed widget is the one being visited or an earlier one.
    if (index <= passPosition)
        --passPosition;
    // Drawing walks backwards: only an earlier widget moves the one being
    // drawn.
    if (index < renderPosition)
        --renderPosition;
}

template <typename Visit>
bool Display::VisitInOrder(Visit visit)
{
    bool consumed = false;
    for (passPosition = 0; passPosition < static_cast<int>(widgets.size()); ++passPosition) {
        if (visit(*widgets[passPosition])) {
            consumed = true;
            break;
        }
    }
    passPosition = -1;
    return consumed;
}

void Display::Update()
{
    VisitInOrder([](DisplayWidget& widget) {
        widget.Update();
        return false;
    });
}

void Display::Render(GraphicsCanvas& canvas) const
{
    // By position, kept up to date by RemoveWidget: a widget removed while
    // drawing (itself or another) must not make the walk skip or repeat one.
    for (renderPosition = static_cast<int>(widgets.size()) - 1; renderPosition >= 0; --renderPosition) {
        if (renderPosition < static_cast<int>(widgets.size()))
            widgets[renderPosition]->Render(canvas);
    }
    renderPosition = -1;
}

bool Display::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    return VisitInOrder([&event](DisplayWidget& widget) { return widget.HandleKeyEvent(event); });
}

bool Display::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    return VisitInOrder([&event](DisplayWidget& widget) { return widget.HandleMouseEvent(event); });
}

} // namespace GAME
