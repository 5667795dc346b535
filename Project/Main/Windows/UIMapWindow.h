#pragma once

#include <array>
#include <string>

#include "Engine/Math/Vec3.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Main/Windows/UIDetailMap.h"

namespace GAME {

class UIPlayerHud;

// The large map of the surroundings: a detail map in map mode with a legend
// of twelve icon kinds (a legend button makes the icons of its kind pulse for
// a second), zoom and centre buttons and a close button. The wheel and the
// zoom buttons zoom, dragging the map pans it, Space, the centre button and
// the centre-map action bring it back to the camera. It sits centred on the
// screen, or aside at its default place while another main window is open,
// and slides back to the centre when asked.
class UIMapWindow : public UIWindow, public UIButtonListener
{
public:
    static constexpr const char* kRecord = "Records/InGameUI/DetailMap/DetailMap.dbr";
    static constexpr int kLegendCount = 12;
    // The key-binding action "MapWindow_CenterMap".
    static constexpr int kCenterMapAction = 28;
    // The space bar's key code.
    static constexpr uint32_t kSpaceKey = 57;
    static constexpr int kPulseMilliseconds = 1000;
    static constexpr float kZoomStep = 15.0f;
    static constexpr float kWheelZoomPerStep = 0.02f;

    UIMapWindow();

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleAction(int action, bool shift, bool ctrl, bool alt) override;
    bool HandleEscape() override;
    void SetVisible(bool value) override;
    void OnButtonEvent(int event, UIButton* button) override;

    void SetHud(UIPlayerHud* value);
    // The slide from the default place to the centre starts over.
    void StartSlide() { slideRemaining = slideTime; }
    void StopSlide() { slideRemaining = -1; }

    UIDetailMap& GetMap() { return map; }
    const Vec3& GetPan() const { return pan; }
    const Vec3& GetDrag() const { return drag; }
    bool IsDragging() const { return dragging; }
    int GetPulseTimer(int kind) const { return pulseTimers[kind]; }
    int GetSlideRemaining() const { return slideRemaining; }
    int GetSlideTime() const { return slideTime; }
    const Vec2& GetCentredPosition() const { return centred; }
    UIBitmapButton& GetLegendButton(int index) { return legendButtons[index]; }
    UIBitmapButton& GetCloseButton() { return closeButton; }
    UIBitmapButton& GetCenterButton() { return centerButton; }
    UIBitmapButton& GetZoomInButton() { return zoomInButton; }
    UIBitmapButton& GetZoomOutButton() { return zoomOutButton; }
    UIRecordBitmap& GetBackground() { return background; }

    // The icon kind a legend button pulses, in legend order.
    static int LegendKind(int index);

private:
    Rect BackgroundRect(const Vec2& offset);

    UIPlayerHud* hud = nullptr;
    UIRecordBitmap background;
    UIDetailMap map;
    UIPushButtonGroup buttons;
    UIBitmapButton closeButton;
    std::array<UIBitmapButton, kLegendCount> legendButtons;
    std::array<UIRolloverText, kLegendCount> legendRollovers;
    std::array<UITagText, kLegendCount> legendTexts;
    UIBitmapButton centerButton;
    UIBitmapButton zoomInButton;
    UIBitmapButton zoomOutButton;
    UITagText zoomText;
    UITagText title;
    float paneX = 0.0f;
    float paneY = 0.0f;
    float paneWidth = 0.0f;
    float paneHeight = 0.0f;
    Vec2 centred;
    int slideTime = 1500;
    int slideRemaining = 0;
    std::array<int, UIDetailMap::kKindCount> pulseTimers{};
    Vec3 pan;
    Vec3 drag;
    bool dragging = false;
    int dragStartX = 0;
    int dragStartY = 0;
    int wheelPosition = -1;
};

} // namespace GAME
