#pragma once

#include <memory>
#include <string>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Timer.h"
#include "Engine/Display/DisplayWidget.h"
#include "Engine/Display/InputDevice.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/GraphicsTransparencyManager.h"
#include "Engine/World/WorldIntersection.h"
#include "Engine/World/WorldRay.h"
#include "Engine/World/WorldVec3.h"
#include "Game/Items/PlayerGameInterface.h"
#include "Main/App/KeyBindingMap.h"
#include "Main/App/OverheadTextList.h"
#include "Main/Hud/PickContext.h"
#include "Main/Hud/UIActorDescription.h"
#include "Main/Hud/UIActorHighlighter.h"
#include "Main/Hud/UICursorItem.h"
#include "Main/Hud/UIPetSelection.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/InGame/UIBitmap.h"

namespace GAME {

class ControllerPlayer;
class GameCamera;
class GraphicsPortalRenderer;
class Image;
class UICursorSet;
class UIWorldDescManager;

// The root of the in-game screen. It draws the world through a portal
// renderer of the game camera's region and the overlays that belong to the
// whole screen, routes every key and mouse event first to the HUD it embeds
// and then to the world, where a click picks what lies under the cursor and
// becomes a request to the player's controller.
class InGameUI : public DisplayWidget, public PlayerGameInterface
{
public:
    static constexpr const char* kRecord = "Records/InGameUI/InGameUI/InGameUI.dbr";
    static constexpr const char* kCinematicStyle = "Records/UI/FontStyles/CinematicText.dbr";
    static constexpr const char* kCinematicLeftTexture = "InGameUI/CinematicText01.tex";
    static constexpr const char* kCinematicRightTexture = "InGameUI/CinematicText02.tex";
    // A held button asks the controller again at most this often, unless the
    // controller asked to repeat.
    static constexpr int kRepeatDelayMs = 300;

    // Key actions of the key-binding map this screen acts on itself.
    enum Action
    {
        ActionCameraZoomIn = 21,
        ActionCameraZoomOut = 22,
        ActionCameraMaxZoomIn = 23,
        ActionCameraMaxZoomOut = 24,
        ActionCameraDefaultZoom = 25,
        ActionShowItemLabels = 32,
        ActionShowBrokenItemLabels = 33,
        ActionShowBrokenAndCommonItemLabels = 34,
        ActionTargetPet = 35,
        ActionStationaryAttack = 36,
        ActionPause = 37,
    };
    // The cursor images of the cursor set.
    enum CursorKind
    {
        CursorDefault = 1,
        CursorTargeting = 2,
        CursorTargetingFoe = 3,
        CursorFoe = 4,
        CursorPetMove = 5,
        CursorPetAttack = 6,
        CursorNpc = 8,
        CursorMerchant = 9,
        CursorNoBuy = 10,
        CursorNoPlacement = 11,
    };

    // A fade to the colour over fadeMilliseconds, held for
    // blackoutMilliseconds.
    struct ScreenFade
    {
        int fadeMilliseconds = 0;
        int blackoutMilliseconds = 0;
        Color color;
        bool fadeIn = false;
    };

    explicit InGameUI(UICursorSet* cursorSet);
    ~InGameUI() override;
    InGameUI(const InGameUI&) = delete;
    InGameUI& operator=(const InGameUI&) = delete;

    void Update() override;
    void Render(GraphicsCanvas& canvas) override;
    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;

    UIPlayerHud* GetPlayerHud() { return &playerHud; }
    Player* GetPlayerCharacter() const;
    UICursorSet* GetCursorSet() const { return cursorSet; }
    UICursorItem* GetCursorItem() { return &cursorItem; }
    // The keys of the HUD's actions.
    KeyBindingMap& GetKeyBindings() { return keyBindings; }
    // Reads the key-bindings file again (after the options were changed).
    void ReloadKeyBindings();

    // While a text field has the keyboard the key bindings are suspended.
    void BeginTextEntry() { textEntryActive = true; }
    void EndTextEntry() { textEntryActive = false; }
    bool IsTextEntryActive() const { return textEntryActive; }
    // The cursor of that kind; with a non-zero onlyIfCurrent, only while the
    // cursor of that kind is the current one. False when nothing changed.
    bool SetCursor(int cursor, int onlyIfCurrent = 0);
    // The plain arrow (the game ended).
    void ResetCursor() { SetCursor(CursorDefault); }
    void SetDefaultCursor() { ResetCursor(); }
    void SetNoBuyCursor(bool value) { noBuyHover = value; }
    bool IsNoBuyCursor() const { return noBuyHover; }
    void SetNoPlacementCursor(bool value) { noPlacementHover = value; }

    void SetShowHud(bool show) { showHud = show; }
    bool IsHudShown() const { return showHud; }
    void SetDebugCoordinates(bool value) { showDebugCoordinates = value; }
    // The frustum in which objects between camera and player turn see-through
    // is forgotten until the next frame computes it.
    void ClearTransparencyFrustum();
    int GetTransparencyClearCount() const { return transparencyClears; }
    // The fades asked for, the newest last; the drawing comes with the HUD.
    void StartScreenFade(int fadeMilliseconds, int blackoutMilliseconds, const Color& color, bool fadeIn);
    int GetScreenFadeCount() const { return screenFadeCount; }
    const ScreenFade& GetLastScreenFade() const { return lastScreenFade; }
    // After a time without focus, in which key releases went elsewhere: no
    // held action keys, item labels as Alt is held now, no world press.
    void ResetInputState();
    void ResetKeyModifiers()
    {
        ++keyModifierResets;
        ResetInputState();
    }
    int GetKeyModifierResetCount() const { return keyModifierResets; }
    // The end of the game: no more input to the HUD, the hero cannot die,
    // and the application returns to the main menu after the next update.
    void BeginLevelEnd();
    bool IsLevelEndLocked() const { return levelEndLock; }

    // The world alone, drawn at width x height into the image; the image is
    // left as it is while the camera has no region or no surface of that
    // size can be made.
    void RenderScreenShot(int width, int height, Image& image);
    // The part of the screen the world is drawn in, as the last update chose it.
    const Viewport& GetViewport() const { return viewport; }
    // The world's part of a screen of the canvas's size: with the HUD shown,
    // screens up to 1024 x 768 lose the toolbar's height at the bottom.
    Viewport GetViewport(const GraphicsCanvas& canvas) const;
    const GraphicsTransparencyManager& GetTransparencyManager() const { return transparency; }

    // The ground point under the ray, through portals when the ray meets
    // nothing in front of them.
    bool PickThroughPortals(const WorldRay& ray, WorldIntersection& out) const;
    const PickableFilter& GetPickableFilter() const { return pickableFilter; }
    const AcceptAllFilter& GetAcceptAllFilter() const { return acceptAllFilter; }

    // What the last mouse event found in the world.
    uint32_t GetHoveredId() const { return hoveredId; }
    const WorldVec3& GetPickedPosition() const { return pickedPosition; }
    bool IsOverFoe() const { return overFoe; }
    bool IsMouseOverHud() const { return mouseOverHud; }
    // The controller asked to repeat its last world action while the button is held.
    bool IsActionRepeating() const { return actionRepeating; }
    bool IsShowingItemLabels() const { return showItemLabels; }
    // The controller's short message now shown; empty when none.
    std::string GetShownMessage() const { return messageShown ? messageText : std::string(); }

    const OverheadTextList& GetOverheadTexts() const { return overheadTexts; }
    // Names over loot and chests, the box and the outline of the actor under
    // the mouse.
    UIWorldDescManager* GetWorldLabels() const { return worldLabels.get(); }
    UIActorDescription& GetActorDescription() { return actorDescription; }
    UIActorHighlighter& GetActorHighlighter() { return actorHighlighter; }
    // Where the actor description is drawn: the top middle of the world view.
    Vec2 GetActorDescriptionAnchor() const;

    // The pets picked for the next order (the status panels toggle them).
    UIPetSelection& GetPetSelection() { return petSelection; }
    void TogglePet(uint32_t id) { petSelection.ToggleById(id); }
    bool IsPetSelected(uint32_t id) const { return petSelection.Contains(id); }

private:
    // Game event 26: a text floating over a place in the world.
    class OverheadTextHandler : public EventHandlerInterface
    {
    public:
        explicit OverheadTextHandler(InGameUI& owner) : owner(owner) {}
        void HandleEvent(const GameEvent* event) override;
        const char* GetHandlerTypeName() const override { return "InGameUI"; }

    private:
        InGameUI& owner;
    };

    ControllerPlayer* GetHeroController() const;
    void ChooseCursor();
    void PollControllerMessage();
    void TogglePause();
    bool IsPauseAllowed(const InputDevice::ButtonEvent& event, int action) const;
    void ActOnCameraKey(int action);
    // Steps of the world pick; false when the world does not use the event.
    bool PickInWorld(const InputDevice::MouseEvent& event, bool wasOverFoe);
    void DescribeTarget(uint32_t targetId, ControllerPlayer& controller, const InputDevice::MouseEvent& event);
    void RenderWorld(GraphicsCanvas& canvas);
    void RenderCinematicText(GraphicsCanvas& canvas);
    void RenderControllerMessage(GraphicsCanvas& canvas);
    void RenderDebugCoordinates(GraphicsCanvas& canvas);
    // The camera's fading frustum, its target and the height between them.
    void UpdateTransparency(const GameCamera& camera);
    // Gives the renderer the camera's frustum and the updated transparency
    // manager.
    void PrepareWorldRenderer(GraphicsPortalRenderer& renderer, const GameCamera& camera, const Viewport& viewport);

    bool textEntryActive = false;
    PickableFilter pickableFilter;
    AcceptAllFilter acceptAllFilter;
    Viewport viewport;
    UICursorSet* cursorSet;
    GameTimer clickTimer;
    float lastMouseX = 0.0f;
    float lastMouseY = 0.0f;
    std::string utilityStyle;
    bool showItemLabels = false;
    bool mouseOverHud = false;
    bool actionRepeating = false;
    bool primaryButton = true;
    bool worldPressActive = false;
    bool repeatBlocked = false;
    UICursorItem cursorItem;
    bool worldOwnsMouse = false;
    bool showHud = true;
    bool showDebugCoordinates = false;
    uint32_t debugEntityId = 0;
    GameTimer messageTimer;
    std::string messageText;
    int messageTimeLeft = 0;
    bool messageShown = false;
    // The entity the highlight holds: kept through a press, not picked again.
    uint32_t hoveredId = 0;
    // The foe and friend the held press acts with, kept with its target: a pick under a cursor
    // the foe has walked from must not turn the held attack into a walk.
    uint32_t heldEnemy = 0;
    uint32_t heldAlly = 0;
    WorldVec3 pickedPosition;
    UIPlayerHud playerHud;
    GameTimer frameTimer;
    KeyBindingMap keyBindings;
    UIBitmap cinematicLeft;
    UIBitmap cinematicRight;
    GraphicsTransparencyManager transparency;
    bool overNpc = false;
    bool overMerchant = false;
    bool overFoe = false;
    bool noBuyHover = false;
    bool noPlacementHover = false;
    bool stationaryAttackHeld = false;
    bool targetPetHeld = false;
    bool levelEndLock = false;
    bool levelEndExitDue = false;
    bool labelFilterBroken = false;
    bool labelFilterBrokenAndCommon = false;
    OverheadTextHandler overheadHandler{*this};
    OverheadTextList overheadTexts;

    int keyModifierResets = 0;
    int transparencyClears = 0;
    int screenFadeCount = 0;
    ScreenFade lastScreenFade;

    std::unique_ptr<UIWorldDescManager> worldLabels;
    UIActorHighlighter actorHighlighter;
    UIActorDescription actorDescription;
    UIPetSelection petSelection;
};

} // namespace GAME
