/*
 * Places a window from its layout record, announces when it is shown or hidden, and answers
 * rollover requests. LoadFromRecord passes the loaded table to ReadLayout, which reads the
 * rectangle and alignments and has ScaleAndAlignRect turn them into screen pixels. For rollovers,
 * SetRolloverWidget registers either the widget or this window with the HUD's rollover, and
 * GetRollover fills a request from rolloverSource. Both depend on rolloverSource being set
 * beforehand.
 */
#include "Main/Widgets/InGame/UIWindow.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "Main/Widgets/InGame/UIRollover.h"
#include "Main/Widgets/InGame/UIRolloverText.h"

namespace GAME {

void UIWindow::LoadFromRecord(const std::string& recordName)
{
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    ReadLayout(objects->GetLoadTable(recordName));
}

void UIWindow::ReadLayout(const LoadTable& table)
{
    rect = Rect(static_cast<float>(table.GetInt("windowDefaultX", 0)),
                static_cast<float>(table.GetInt("windowDefaultY", 0)),
                static_cast<float>(table.GetInt("windowDefaultExtentX", 0)),
                static_cast<float>(table.GetInt("windowDefaultExtentY", 0)));
    // The alignments must be read before ScaleAndAlignRect, which chooses its position formula by
    // them.
    alignmentX = ParseScreenAlignment(table.GetValue("windowScreenAlignmentX", ""));
    alignmentY = ParseScreenAlignment(table.GetValue("windowScreenAlignmentY", ""));
    // Starting from a copy keeps the record's values for the parts that the call does not write.
    Rect placed = rect;
    ScaleAndAlignRect(rect, placed, false, true);
    rect = placed;
    defaultRect = placed;
}

void UIWindow::ScaleAndAlignRect(const Rect& design, Rect& out, bool force, bool markScaled)
{
    if (positionScaled && heightScaled && widthScaled && !force)
        return;
    const float screenWidth = static_cast<float>(GetScreenWidth());
    const float screenHeight = static_cast<float>(GetScreenHeight());
    const float sx = screenWidth * kPerDesignWidth;
    const float sy = screenHeight * kPerDesignHeight;
    float w = design.width;
    float h = design.height;

    // Sizes come before the position because right, bottom and centre alignment subtract w and h.
    // A screen axis at or above the design size keeps the design length but is still marked as
    // done.
    if (!noScaleHeight && (!heightScaled || force)) {
        if (screenHeight < 768.0f) {
            h = sy * design.height;
            out.height = h;
        }
        if (markScaled)
            heightScaled = true;
    }
    if (!noScaleWidth && (!widthScaled || force)) {
        if (screenWidth < 1024.0f) {
            w = sx * design.width;
            out.width = w;
        }
        if (markScaled)
            widthScaled = true;
    }
    if (!noScalePosition && (!positionScaled || force)) {
        const float x = screenWidth < 1024.0f ? sx * design.x : design.x;
        switch (alignmentX) {
        case UIScreenAlignLeft: out.x = x; break;
        // On an 800 pixel wide screen, design x 10 and width 400 become 7.8125 and 312.5, so the
        // left side is 800 - 320.3125 = 479.6875, rounded to 480. The design x is thus a margin
        // from the right edge.
        case UIScreenAlignRight: out.x = screenWidth - (x + w); break;
        case UIScreenAlignCenter: out.x = screenWidth / 2.0f + x - w / 2.0f; break;
        default: out.x = design.x; break;
        }
        const float y = screenHeight < 768.0f ? sy * design.y : design.y;
        switch (alignmentY) {
        case UIScreenAlignTop: out.y = y; break;
        case UIScreenAlignBottom: out.y = screenHeight - (y + h); break;
        case UIScreenAlignCenter: {
            out.y = screenHeight / 2.0f + y - h / 2.0f;
            // A centred window stays clear of the HUD's bottom toolbar.
            UIPlayerHud* hud = inGameUI != nullptr ? inGameUI->GetPlayerHud() : nullptr;
            const float toolbar = hud != nullptr ? hud->GetToolbarHeight() : 0.0f;
            // With a screen height of 1080, a toolbar of 100, h of 900 and y of 0, out.y is 90 and
            // the bottom is 990, which is 10 past 980, so the window moves up to 80. Without a HUD
            // the limit is the screen's bottom.
            const float overflow = (out.y + h) - (screenHeight - toolbar);
            if (overflow > 0.0f)
                out.y -= overflow;
            break;
        }
        default: out.y = design.y; break;
        }
        if (markScaled)
            positionScaled = true;
    }
    out = Rect(RoundLayoutValue(out.x), RoundLayoutValue(out.y), RoundLayoutValue(out.width),
               RoundLayoutValue(out.height));
}

void UIWindow::SetVisible(bool value)
{
    // Setting the same state again must not repeat the notifications.
    if (value == visible)
        return;
    // Stored before the calls below, so the owner and the handlers already see the new state.
    visible = value;
    if (visible) {
        mouseInside = true;
        if (owner != nullptr)
            owner->OnChildVisibilityChanged(this, true);
        OnShow();
        // Refreshes the contents after OnShow without advancing any time.
        Update(0);
    } else {
        if (owner != nullptr)
            owner->OnChildVisibilityChanged(this, false);
        OnHide();
    }
}

void UIWindow::SetPosition(const Vec2& position)
{
    // Only rect moves; defaultRect keeps the place given by the layout.
    rect.x = position.x;
    rect.y = position.y;
}

void UIWindow::ClearRollover()
{
    // lastRolloverSource is kept, so setting that same source again does not count as a change.
    rolloverSource = nullptr;
    rolloverSourceChanged = false;
}

void UIWindow::SetRolloverWidget(UIWidget* widget)
{
    UIPlayerHud* hud = inGameUI != nullptr ? inGameUI->GetPlayerHud() : nullptr;
    UIRollover* rollover = hud != nullptr ? hud->GetRollover() : nullptr;
    // Without a text of its own the window passes the widget straight to the HUD, and a null
    // widget clears the source there.
    if (rolloverSource == nullptr) {
        if (rollover != nullptr)
            rollover->SetSource(widget);
        return;
    }
    if (lastRolloverSource != rolloverSource)
        rolloverSourceChanged = true;
    if (rollover != nullptr)
        rollover->SetSource(this);
}

void UIWindow::GetRollover(UIRolloverRequest& request)
{
    if (rolloverSource == nullptr)
        return;
    // The flag is only ever raised here, so a change already noted in the request survives.
    if (rolloverSourceChanged)
        request.changed = true;
    rolloverSource->SetInGameUI(inGameUI);
    request.widthMode = UIRolloverRequest::WidthWidestFixedLine;
    request.anchorRect = Rect(rolloverAnchor.x, rolloverAnchor.y, 0.0f, 0.0f);
    rolloverSource->FillRollover(request);
}

} // namespace GAME
