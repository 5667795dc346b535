#pragma once

#include <string>

#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class InGameUI;
class LoadTable;
class UIRolloverText;

// An element shown and hidden as a unit, placed on the screen by its layout
// record and aligned to a screen edge, and owned by another window. A window
// may answer rollover requests itself through an embedded rollover text.
class UIWindow : public UIWidget
{
public:
    UIWindow() = default;

    // Reads the record's layout through ReadLayout.
    void LoadFromRecord(const std::string& recordName) override;
    // Through rolloverSource when one is set.
    void GetRollover(UIRolloverRequest& request) override;

    void SetOwner(UIWindow* window) { owner = window; }
    // Windows extend it to pass the pointer on to their children.
    virtual void SetInGameUI(InGameUI* ui) { inGameUI = ui; }
    virtual void ReadLayout(const LoadTable& table);
    // The owner hears of a child's change before the child's OnShow/OnHide.
    virtual void OnChildVisibilityChanged(UIWindow* /*child*/, bool /*shown*/) {}
    virtual void SetVisible(bool value);
    virtual bool IsVisible() { return visible; }
    virtual void ClearRollover();
    // Called by the window's mouse handling with the widget that took the
    // mouse, null for none.
    virtual void SetRolloverWidget(UIWidget* widget);
    // Scales each axis only while that axis of the screen is below its design
    // size, then aligns the position to the screen by alignmentX/Y.
    virtual void ScaleAndAlignRect(const Rect& design, Rect& out, bool force, bool markScaled);

    // Screen units, no scaling: for windows that move themselves.
    void SetPosition(const Vec2& position);

    InGameUI* GetInGameUI() const { return inGameUI; }
    UIWindow* GetOwner() const { return owner; }
    const Rect& GetWindowRect() const { return rect; }
    const Rect& GetDefaultRect() const { return defaultRect; }
    UIScreenAlignment GetAlignmentX() const { return alignmentX; }
    UIScreenAlignment GetAlignmentY() const { return alignmentY; }
    void SetAlignment(UIScreenAlignment x, UIScreenAlignment y)
    {
        alignmentX = x;
        alignmentY = y;
    }
    bool IsMouseInside() const { return mouseInside; }

protected:
    InGameUI* inGameUI = nullptr;
    UIWindow* owner = nullptr;
    Rect rect;
    // The record's rectangle; after ReadLayout the same screen rectangle as rect.
    Rect defaultRect;
    UIScreenAlignment alignmentX = UIScreenAlignNone;
    UIScreenAlignment alignmentY = UIScreenAlignNone;
    bool visible = false;
    bool mouseInside = false;
    // Set by the window's own mouse handling before SetRolloverWidget.
    UIRolloverText* rolloverSource = nullptr;
    UIRolloverText* lastRolloverSource = nullptr;
    bool rolloverSourceChanged = false;
    // Screen point at which a source-driven rollover is placed.
    Vec2 rolloverAnchor;
};

} // namespace GAME
