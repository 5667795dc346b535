/*
 * Runs the large map: it loads the layout, turns buttons, keys and mouse input into zoom and pan,
 * and draws the map with its legend. Mouse handling and button presses only change stored state
 * (pan, drag, pulse timers); Update then hands the sum of pan and drag to the detail map and picks
 * the window's position for the frame. Button events, the centre action and Escape meet in
 * OnButtonEvent through the button group. LoadFromRecord has to run first, since it fills the
 * layout and registers the buttons with this window as listener.
 */
#include "Main/Windows/UIMapWindow.h"

#include <algorithm>

#include "Engine/Display/InputDevice.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Main/Hud/UIPlayerHud.h"

namespace GAME {

namespace {

struct MapWindowLegendEntry
{
    const char* button;
    const char* rollover;
    const char* text;
    // Index into pulseTimers, which is not the row number: the kinds skip 9 and 12, so the last
    // row, 11, has kind 13.
    int kind;
};

// Row order is the legend index shared by legendButtons, legendRollovers and legendTexts. A
// missing row would still compile and leave null record names, so change kLegendCount together
// with the rows.
constexpr MapWindowLegendEntry kMapWindowLegend[UIMapWindow::kLegendCount] = {
    {"Records/InGameUI/DetailMap/IconButtonHero.dbr", "Records/InGameUI/DetailMap/heroButtonRollover.dbr",
     "Records/InGameUI/DetailMap/TextHero.dbr", 0},
    {"Records/InGameUI/DetailMap/IconButtonParty.dbr", "Records/InGameUI/DetailMap/partyButtonRollover.dbr",
     "Records/InGameUI/DetailMap/TextParty.dbr", 1},
    {"Records/InGameUI/DetailMap/IconButtonNPC.dbr", "Records/InGameUI/DetailMap/npcButtonRollover.dbr",
     "Records/InGameUI/DetailMap/TextNPC.dbr", 2},
    {"Records/InGameUI/DetailMap/IconButtonTeleports.dbr", "Records/InGameUI/DetailMap/teleportButtonRollover.dbr",
     "Records/InGameUI/DetailMap/TextTeleport.dbr", 3},
    {"Records/InGameUI/DetailMap/IconButtonRespawn.dbr", "Records/InGameUI/DetailMap/respawnButtonRollover.dbr",
     "Records/InGameUI/DetailMap/TextRespawn.dbr", 4},
    {"Records/InGameUI/DetailMap/IconButtonShrines.dbr", "Records/InGameUI/DetailMap/shrineButtonRollover.dbr",
     "Records/InGameUI/DetailMap/TextShrine.dbr", 5},
    {"Records/InGameUI/DetailMap/IconButtonPOI.dbr", "Records/InGameUI/DetailMap/aoiButtonRollover.dbr",
     "Records/InGameUI/DetailMap/TextPOI.dbr", 6},
    {"Records/InGameUI/DetailMap/IconButtonMerchant.dbr", "Records/InGameUI/DetailMap/merchantButtonRollover.dbr",
     "Records/InGameUI/DetailMap/TextMerchant.dbr", 7},
    {"Records/InGameUI/DetailMap/IconButtonQuest.dbr", "Records/InGameUI/DetailMap/questButtonRollover.dbr",
     "Records/InGameUI/DetailMap/TextQuest.dbr", 8},
    {"Records/InGameUI/DetailMap/IconButtonMystic.dbr", "Records/InGameUI/DetailMap/mysticButtonRollover.dbr",
     "Records/InGameUI/DetailMap/TextMystic.dbr", 10},
    {"Records/ZIrad/UI/DetailMap/IconButtonEnchanter.dbr", "Records/ZIrad/UI/DetailMap/EnchanterButtonRollover.dbr",
     "Records/ZIrad/UI/DetailMap/TextEnchanter.dbr", 11},
    {"Records/ZIrad/UI/DetailMap/IconButtonCaravan.dbr", "Records/ZIrad/UI/DetailMap/CaravanButtonRollover.dbr",
     "Records/ZIrad/UI/DetailMap/TextCaravan.dbr", 13},
};

} // namespace

UIMapWindow::UIMapWindow()
{
    map.SetCompassMode(false);
    // The map gets the address of the timers, not their values, so a pulse started by a legend
    // button needs no further call to reach it.
    map.SetPulseTimers(pulseTimers.data());
}

// Turns a legend index into an icon kind: 9 gives 10 and 11 gives 13. An index outside the legend
// gives -1, which must not be used to index the timers.
int UIMapWindow::LegendKind(int index)
{
    return index >= 0 && index < kLegendCount ? kMapWindowLegend[index].kind : -1;
}

// The window uses the HUD to learn whether another main window is open; with null it stays centred
// once no slide is running.
void UIMapWindow::SetHud(UIPlayerHud* value)
{
    hud = value;
    map.SetHud(value);
}

void UIMapWindow::LoadFromRecord(const std::string& recordName)
{
    // An empty name leaves the present layout and buttons as they are.
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    ReadLayout(table);
    // The current value is the fallback, so a record without the key keeps the 1500 ms set in the
    // class.
    slideTime = table.GetInt("slideTime", slideTime);
    // The centred place: the default rectangle aligned to the screen's
    // centre, the window keeping its own alignment for its default place.
    const Rect design(static_cast<float>(table.GetInt("windowDefaultX", 0)),
                      static_cast<float>(table.GetInt("windowDefaultY", 0)),
                      static_cast<float>(table.GetInt("windowDefaultExtentX", 0)),
                      static_cast<float>(table.GetInt("windowDefaultExtentY", 0)));
    // The alignment members are changed only around the scaling call and put back at once, so the
    // window's default place still follows its own alignment.
    const UIScreenAlignment ownX = alignmentX;
    const UIScreenAlignment ownY = alignmentY;
    alignmentX = UIScreenAlignCenter;
    alignmentY = UIScreenAlignCenter;
    Rect placed = design;
    ScaleAndAlignRect(design, placed, true, false);
    alignmentX = ownX;
    alignmentY = ownY;
    centred = Vec2(placed.x, placed.y);

    paneX = static_cast<float>(table.GetInt("MapPaneX", 0));
    paneY = static_cast<float>(table.GetInt("MapPaneY", 0));
    paneWidth = static_cast<float>(table.GetInt("MapPaneWidth", 0));
    paneHeight = static_cast<float>(table.GetInt("MapPaneHeight", 0));
    map.SetSize(paneWidth, paneHeight);
    map.SetPosition(paneX, paneY);

    background.LoadFromRecord("Records/InGameUI/DetailMap/BackgroundImage.dbr");
    closeButton.LoadFromRecord("Records/InGameUI/DetailMap/CloseButton.dbr");
    for (int index = 0; index < kLegendCount; ++index) {
        legendButtons[index].LoadFromRecord(kMapWindowLegend[index].button);
        legendRollovers[index].LoadFromRecord(kMapWindowLegend[index].rollover);
        legendTexts[index].LoadFromRecord(kMapWindowLegend[index].text);
    }
    centerButton.LoadFromRecord("Records/InGameUI/DetailMap/CenterButton.dbr");
    zoomInButton.LoadFromRecord("Records/InGameUI/DetailMap/ZoomInButton.dbr");
    zoomOutButton.LoadFromRecord("Records/InGameUI/DetailMap/ZoomOutButton.dbr");
    zoomText.LoadFromRecord("Records/InGameUI/DetailMap/ZoomText.dbr");
    if (const std::string record = table.GetValue("WindowTitle", ""); !record.empty())
        title.LoadFromRecord(record);

    // The HasButton tests let the record be loaded again without registering a button twice, which
    // would risk one press being answered twice.
    for (UIBitmapButton* button : {&closeButton, &centerButton, &zoomInButton, &zoomOutButton})
        if (!buttons.HasButton(button))
            buttons.AddButton(button, this);
    for (UIBitmapButton& button : legendButtons)
        if (!buttons.HasButton(&button))
            buttons.AddButton(&button, this);
}

void UIMapWindow::OnButtonEvent(int event, UIButton* button)
{
    if (event != UIButtonListener::EventPressed)
        return;
    // A smaller zoom value shows a smaller area, so zooming in subtracts the step.
    if (button == &zoomInButton) {
        map.ZoomBy(-kZoomStep);
    } else if (button == &zoomOutButton) {
        map.ZoomBy(kZoomStep);
    } else if (button == &centerButton) {
        pan.x = 0.0f;
        pan.z = 0.0f;
    } else if (button == &closeButton) {
        // Closing goes through SetVisible so that the pan, the drag and the fog-of-war data are
        // dropped as well.
        SetVisible(false);
    } else {
        // The timer is set, not added to, so pressing again during a pulse restarts the full
        // second.
        for (int index = 0; index < kLegendCount; ++index)
            if (button == &legendButtons[index])
                pulseTimers[kMapWindowLegend[index].kind] = kPulseMilliseconds;
    }
}

bool UIMapWindow::HandleAction(int action, bool /*shift*/, bool /*ctrl*/, bool /*alt*/)
{
    if (action != kCenterMapAction)
        return false;
    // The action goes through the button group, as a click does, so that centring is written once,
    // in OnButtonEvent.
    buttons.ActivateButton(&centerButton, true);
    return true;
}

bool UIMapWindow::HandleEscape()
{
    // A hidden window reports Escape as not handled.
    if (!visible)
        return false;
    buttons.ActivateButton(&closeButton, true);
    return true;
}

void UIMapWindow::SetVisible(bool value)
{
    // Only the change from shown to hidden resets the view, so hiding an already hidden window
    // does not unload the fog of war again. Zoom is kept for the next opening.
    if (visible && !value) {
        pan.x = 0.0f;
        pan.z = 0.0f;
        drag = Vec3();
        dragging = false;
        if (World* world = gEngine != nullptr ? gEngine->GetWorld() : nullptr)
            world->UnloadFOWForMapClose();
    }
    UIWindow::SetVisible(value);
}

void UIMapWindow::Update(int elapsed)
{
    if (!visible)
        return;
    if (InputDevice* input = gEngine != nullptr ? gEngine->GetInputDevice() : nullptr; input != nullptr) {
        if (input->IsKeyDown(kSpaceKey)) {
            pan.x = 0.0f;
            pan.z = 0.0f;
        }
    }
    // Timers stop at 0: with 16 ms elapsed, 1000 becomes 984 and 5 becomes 0.
    for (int& timer : pulseTimers)
        timer = timer > 0 ? std::max(timer - elapsed, 0) : 0;

    const Vec2 home(defaultRect.x, defaultRect.y);
    // A slide runs while slideRemaining is not negative, and it takes precedence over the test for
    // open windows. The share t falls from 1 at the default place to 0 at the centre: with 750 of
    // 1500 ms left, home x 100 and centred x 400, the window stands at 250. The last step may go
    // below zero; the clamp then puts the window exactly on the centre, and the next frame takes
    // one of the other branches. A slide time of 0 goes straight to the centre without a division.
    if (slideRemaining >= 0) {
        slideRemaining -= elapsed;
        const float t = slideTime > 0 ? std::clamp(static_cast<float>(slideRemaining) / static_cast<float>(slideTime),
                                                   0.0f, 1.0f)
                                      : 0.0f;
        SetPosition(Vec2(centred.x + t * (home.x - centred.x), centred.y + t * (home.y - centred.y)));
    } else if (hud != nullptr && hud->IsAnyWindowOpen()) {
        SetPosition(home);
    } else {
        SetPosition(centred);
    }

    // The unfinished drag is added only for display; pan itself changes when the button is
    // released.
    map.SetPan(Vec3(pan.x + drag.x, pan.y + drag.y, pan.z + drag.z));
    map.Update(elapsed);
    buttons.Update(elapsed);
    if (gEngine != nullptr && !gEngine->GetCinematicText().empty()) {
        LocalizationManager* texts = LocalizationManager::Instance();
        // When no localized text comes back, the location text keeps what it had.
        if (const char16_t* text = texts != nullptr ? texts->Localize(gEngine->GetCinematicText().c_str()) : nullptr)
            map.GetLocationText().SetText(text);
    }
}

// The background's rectangle is relative to the window, so the window's position and the caller's
// offset are added. Hit tests use this area and not the window's own rectangle.
Rect UIMapWindow::BackgroundRect(const Vec2& offset)
{
    Rect area = background.GetRect();
    area.x += rect.x + offset.x;
    area.y += rect.y + offset.y;
    return area;
}

bool UIMapWindow::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    using Mouse = InputDevice::MouseEvent;
    // The wheel value is a running position, so the zoom follows the difference from the last
    // event: a rise of 120 gives -120 * 0.02 = -2.4, which zooms in.
    if (visible)
        map.ZoomBy(static_cast<float>(wheelPosition - event.wheel) * kWheelZoomPerStep);
    // Stored even while hidden, so that wheel turns reported in that time do not arrive as one
    // jump when the map opens.
    wheelPosition = event.wheel;
    if (!visible)
        return false;

    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    const Vec2 point(event.x, event.y);
    const bool inside = BackgroundRect(offset).Contains(point);
    bool isTaker = false;
    if (inside && taker != nullptr) {
        *taker = this;
        isTaker = true;
        rolloverAnchor = point;
    }
    rolloverSource = nullptr;
    map.SetMousePosition(static_cast<int>(event.x), static_cast<int>(event.y));

    const Rect pane = map.GetRect(origin);
    // A press on one of these three must not start a drag as well.
    const bool overZoomButton = centerButton.HitTest(point, true, origin) || zoomInButton.HitTest(point, true, origin) ||
                                zoomOutButton.HitTest(point, true, origin);
    if (event.type == Mouse::TypeLeftDown && event.left != 0 && pane.Contains(point) && !dragging && !overZoomButton) {
        dragging = true;
        dragStartX = static_cast<int>(event.x);
        dragStartY = static_cast<int>(event.y);
    }
    const float zoom = map.GetZoom();
    const Vec2 size = map.GetSize();
    // The drag is worked out afresh from the starting point on each event, so rounding does not
    // build up. At zoom 50 and a map 800 wide, 80 pixels give 80 / (800 / 200) = 20 units. The
    // size test keeps a map without a layout from dividing by zero.
    if (dragging && size.x > 0.0f && size.y > 0.0f) {
        drag = Vec3(static_cast<float>(static_cast<int>(event.x) - dragStartX) / (size.x / (zoom * 4.0f)), 0.0f,
                    static_cast<float>(static_cast<int>(event.y) - dragStartY) / (size.y / (zoom * 3.0f)));
    }
    // Tests the button's state and not the release event, and does so wherever the pointer is, so
    // a drag also ends outside the window. It comes after the drag is computed so that the last
    // movement is kept.
    if (dragging && event.left == 0) {
        pan = Vec3(pan.x + drag.x, pan.y + drag.y, pan.z + drag.z);
        drag = Vec3();
        dragging = false;
    }

    UIWidget* ignored = nullptr;
    // The map gets a throwaway taker, so it cannot replace the window as the widget under the
    // pointer; the buttons may do so, but only inside the background.
    map.HandleMouseEvent(event, origin, &ignored);
    buttons.HandleMouseEvent(event, origin, isTaker ? taker : &ignored);
    if (isTaker) {
        for (int index = 0; index < kLegendCount; ++index) {
            if (legendButtons[index].HitTest(point, true, origin)) {
                rolloverSource = &legendRollovers[index];
                break;
            }
        }
        SetRolloverWidget(rolloverSource != nullptr ? this : nullptr);
    }
    return inside;
}

void UIMapWindow::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    if (!visible)
        return;
    const Vec2 origin(rect.x + offset.x, rect.y + offset.y);
    // The map is drawn first so that the background, and then the controls, lie over it.
    map.Render(canvas, origin, 1.0f);
    background.Render(canvas, origin, 1.0f);
    for (UIBitmapButton& button : legendButtons)
        button.Render(canvas, origin, 1.0f);
    for (UITagText& text : legendTexts)
        text.Render(canvas, origin, 1.0f);
    centerButton.Render(canvas, origin, 1.0f);
    zoomInButton.Render(canvas, origin, 1.0f);
    zoomOutButton.Render(canvas, origin, 1.0f);
    closeButton.Render(canvas, origin, 1.0f);
    zoomText.Render(canvas, origin, 1.0f);
    title.Render(canvas, origin, 1.0f);
    map.RenderLabels(canvas, true);
    // Drawn under the same condition that sets it in Update, so an old line does not linger once
    // the cinematic text is empty.
    if (gEngine != nullptr && !gEngine->GetCinematicText().empty())
        map.GetLocationText().Render(canvas, origin, 1.0f);
}

} // namespace GAME
