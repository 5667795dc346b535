#pragma once

#include "Engine/Display/DisplayWidget.h"
#include "Engine/Display/InputDevice.h"
#include "Engine/Display/Viewport.h"
#include "Engine/World/WorldVec3.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/GraphicsTransparencyManager.h"
#include "Game/Items/PlayerGameInterface.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/Hud/UICursorItem.h"
#include "Main/Hud/UIPlayerHud.h"

namespace GAME {

class ControllerPlayer;
class GameCamera;
class GraphicsPortalRenderer;
class Image;
class UICursorSet;

// The root of the in-game interface: it draws the world and holds the
// player's HUD; the player reaches it as its game interface. It draws the
// world through a portal renderer of the game camera's region, fading walls
// around the camera's target with its transparency manager, then flushes the
// debug shapes; besides that it keeps the HUD's state and the requests made
// of it.
class InGameUI : public DisplayWidget, public PlayerGameInterface
{
public:
    // A fade to the colour over fadeMilliseconds, held for
    // blackoutMilliseconds.
    struct ScreenFade
    {
        int fadeMilliseconds = 0;
        int blackoutMilliseconds = 0;
        Color color;
        bool fadeIn = false;
    };

    // What lies under a point of the screen: the object the camera's ray
    // meets first (0 for none) and the point clicked, on that object or on
    // the floor (no region when the ray meets neither).
    struct WorldPick
    {
        uint32_t objectId = 0;
        WorldVec3 point;
    };
    // A held button asks again this often while the last answer was no move.
    static constexpr int kMouseRepeatDelayMs = 200;

    explicit InGameUI(UICursorSet* cursorSet) : cursorSet(cursorSet) {}

    // A click in the world: the foe or friend under the cursor becomes the
    // hero's combat enemy or ally and the hero's controller acts on the click.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    // Repeats the held button's request.
    void Update() override;
    WorldPick PickWorld(float x, float y, const Viewport& viewport) const;

    UIPlayerHud* GetPlayerHud() { return &playerHud; }
    UICursorSet* GetCursorSet() const { return cursorSet; }
    UICursorItem* GetCursorItem() { return &cursorItem; }
    // The keys of the HUD's actions.
    KeyBindingMap& GetKeyBindings() { return keyBindings; }

    // While a text field has the keyboard the key bindings (HUD actions) are
    // suspended.
    void BeginTextEntry() { textEntry = true; }
    void EndTextEntry() { textEntry = false; }
    bool IsTextEntryActive() const { return textEntry; }
    // The cursor of that kind; with a non-zero onlyIfCurrent, only while the
    // cursor of that kind is the current one. False when nothing changed.
    bool SetCursor(int cursor, int onlyIfCurrent = 0);

    void SetShowHud(bool show) { hudShown = show; }
    bool IsHudShown() const { return hudShown; }
    // The frustum in which objects between camera and player turn see-through
    // is forgotten until the next frame computes it.
    void ClearTransparencyFrustum();
    int GetTransparencyClearCount() const { return transparencyClears; }
    // The fades asked for, the newest last; the drawing comes with the HUD.
    void StartScreenFade(int fadeMilliseconds, int blackoutMilliseconds, const Color& color, bool fadeIn);
    int GetScreenFadeCount() const { return screenFadeCount; }
    const ScreenFade& GetLastScreenFade() const { return lastScreenFade; }
    // The pointer back to its plain arrow.
    void SetDefaultCursor();
    // Shift, Alt and Control as the keyboard holds them now, after a time
    // without focus in which their releases went elsewhere.
    void ResetKeyModifiers();
    int GetKeyModifierResetCount() const { return keyModifierResets; }

    // The world (nothing while the game camera has no region), then the
    // debug shapes of the frame.
    void Render(GraphicsCanvas& canvas) override;
    // The world alone, drawn at width x height into the image; the image is
    // left as it is while the camera has no region or no surface of that
    // size can be made.
    void RenderScreenShot(int width, int height, Image& image);
    // The part of the screen the world is drawn in: all of it.
    Viewport GetViewport(const GraphicsCanvas& canvas) const;
    const GraphicsTransparencyManager& GetTransparencyManager() const { return transparency; }

private:
    // Picks under the cursor and hands the click to the hero's controller.
    void SendWorldClick(bool primary, bool repeat);
    ControllerPlayer* GetHeroController() const;
    void RenderWorld(GraphicsCanvas& canvas);
    // The camera's fading frustum, its target and the height between them.
    void UpdateTransparency(const GameCamera& camera);
    // Gives the renderer the camera's frustum and the updated transparency
    // manager.
    void PrepareWorldRenderer(GraphicsPortalRenderer& renderer, const GameCamera& camera, const Viewport& viewport);

    UICursorSet* cursorSet;
    UIPlayerHud playerHud;
    UICursorItem cursorItem;
    KeyBindingMap keyBindings;
    bool hudShown = true;
    bool textEntry = false;
    int keyModifierResets = 0;
    int transparencyClears = 0;
    int screenFadeCount = 0;
    ScreenFade lastScreenFade;
    GraphicsTransparencyManager transparency;
    // The last viewport drawn into: the one clicks are picked in.
    Viewport clickViewport;
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    bool leftHeld = false;
    bool rightHeld = false;
    bool lastClickMoved = false;
    bool cursorMoved = false;
    int repeatCountdown = 0;
};

} // namespace GAME
