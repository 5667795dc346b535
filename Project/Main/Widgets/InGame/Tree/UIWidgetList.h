#pragma once

#include <vector>

#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

// Owned child widgets in insertion order: deleting the list deletes every
// child, so a tree node takes its whole subtree with it.
class UIWidgetList
{
public:
    UIWidgetList() = default;
    virtual ~UIWidgetList() { Clear(); }
    UIWidgetList(const UIWidgetList&) = delete;
    UIWidgetList& operator=(const UIWidgetList&) = delete;

    void Add(UIWidget* widget) { children.push_back(widget); }
    void Clear()
    {
        for (UIWidget* child : children)
            delete child;
        children.clear();
    }

protected:
    std::vector<UIWidget*> children;
};

} // namespace GAME
