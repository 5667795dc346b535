/*
 * Runs the screen shown during play: it routes input, picks what lies under the pointer and draws
 * the world with its overlays. A mouse event goes to the HUD, then the carried item, then the
 * ground labels, and last to PickInWorld, which turns it into an order for the hero's controller
 * or the selected pets. The hover flags set on that way decide the cursor that Update chooses each
 * frame. Picking and drawing share one viewport, so a click meets what was drawn there. The state
 * of a press lasts from button down until both buttons are up.
 */
#include "Main/Hud/InGameUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Diagnostics/OverlayActivityManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/GraphicsPortalRenderer.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/FixedItem.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Npc.h"
#include "Game/Creatures/Npcs/NpcMerchant.h"
#include "Game/Creatures/StrategicMovementBase.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameRuleTables.h"
#include "Main/App/Game.h"
#include "Main/App/UICursorSet.h"
#include "Main/Hud/TextMeasures.h"
#include "Main/Windows/UIWorldDescManager.h"

namespace GAME {

namespace {

constexpr uint32_t kInGameUIEscapeKey = 1;
// The design screen every layout is measured on.
constexpr float kInGameUIDesignWidth = 1024.0f;
constexpr float kInGameUIDesignHeight = 768.0f;
// Gaps of the overlays, in pixels.
constexpr float kInGameUICinematicOrnamentGap = 10.0f;
constexpr float kInGameUIMessageAboveMiddle = 100.0f;
// The actor description hangs this far below the top of the world view.
constexpr float kInGameUIDescriptionTop = 5.0f;
constexpr const char* kInGameUIActorDescriptionRecord = "Records/InGameUI/InGameUI/ActorDescriptionTextBox.dbr";

// Wheel turns, moves and releases are not presses, so the bounds check in HandleMouseEvent leaves
// them alone.
bool InGameUIIsButtonPress(int type)
{
    return type == InputDevice::MouseEvent::TypeLeftDown || type == InputDevice::MouseEvent::TypeRightDown ||
           type == InputDevice::MouseEvent::TypeMiddleDown;
}

// An object still there and, when a character, alive: one a held press may keep acting on.
bool InGameUIStillStanding(uint32_t id)
{
    // Held targets are kept as ids and looked up each time, because an object can be destroyed
    // while the button is still down. Id 0 stands for no target.
    Object* object = id != 0 ? ObjectManager::Get()->GetObject<Object>(id) : nullptr;
    if (object == nullptr)
        return false;
    const auto* character = DynamicCast<Character>(object);
    return character == nullptr || character->IsAlive();
}

// Null without an engine or a graphics engine, so callers test the result before using it.
GraphicsCanvas* InGameUICanvas()
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr ? graphics->GetCanvas() : nullptr;
}

} // namespace

// Engine, canvas and object manager are each tested before use, so the screen can be built without
// them; the cinematic textures are loaded only when there is a canvas. The cursor set may be null
// too, since SetCursor checks it.
InGameUI::InGameUI(UICursorSet* cursorSet) : cursorSet(cursorSet)
{
    if (const GraphicsCanvas* canvas = InGameUICanvas())
        viewport = Viewport(0, 0, canvas->GetWidth(), canvas->GetHeight());
    if (gEngine != nullptr)
        utilityStyle = gEngine->GetUtilityFontStyle();
    cursorItem.SetOwner(this);
    worldLabels = std::make_unique<UIWorldDescManager>(this);
    actorDescription.SetMousePosition(0.0f, 0.0f);
    playerHud.SetInGameUI(this);
    if (ObjectManager* objects = ObjectManager::Get()) {
        objects->LoadTableFile(kRecord);
        worldLabels->LoadFromRecord(objects->GetLoadTable(kRecord).GetValue("uiGroundItemRolloverStyle", ""));
    }
    playerHud.LoadLayout();
    // Without a hero at this point the ids stay unset, and Update binds them once one appears.
    if (const Player* hero = GetPlayerCharacter()) {
        playerHud.SetPlayer(hero->GetObjectId());
        petSelection.SetOwner(hero->GetObjectId());
    }
    if (InGameUICanvas() != nullptr) {
        cinematicLeft.SetTexture(kCinematicLeftTexture);
        cinematicRight.SetTexture(kCinematicRightTexture);
    }
    actorDescription.LoadColors(kInGameUIActorDescriptionRecord);
    frameTimer.Reset();
    ReloadKeyBindings();
    // The scale maps the canvas to the 1024 by 768 design screen: at 1920 by 1080 it is about
    // 0.533 across and 0.711 down. An empty viewport is left out, as it would divide by zero.
    if (gEngine != nullptr && viewport.GetWidth() > 0 && viewport.GetHeight() > 0)
        if (InputDevice* input = gEngine->GetInputDevice())
            input->SetMouseScale(kInGameUIDesignWidth / static_cast<float>(viewport.GetWidth()),
                                 kInGameUIDesignHeight / static_cast<float>(viewport.GetHeight()));
    // The event manager gets the address of a member, so the destructor has to unregister it
    // before the member goes.
    EventManager::Get()->Register(kFloatingTextEventId, &overheadHandler);
    petSelection.SetStatusManager(playerHud.GetStatusManager());
}

InGameUI::~InGameUI()
{
    // A held item goes back to the hero while the hero and the screen still
    // stand (the cursor item is destroyed after the HUD).
    if (gGameEngine != nullptr && gGameEngine->GetMainPlayer() != nullptr)
        cursorItem.ReturnHeldItem();
    // Members are destroyed after this body has run, so the cursor item is cut loose from the
    // screen first and cannot reach back into one that is half gone.
    cursorItem.SetOwner(nullptr);
    // Undoes the scale set by the constructor, which would otherwise outlast this screen in the
    // input device.
    if (gEngine != nullptr)
        if (InputDevice* input = gEngine->GetInputDevice())
            input->SetMouseScale(1.0f, 1.0f);
    // The labels were built with a pointer to this screen, so they are destroyed while its other
    // members still exist.
    worldLabels.reset();
    overheadTexts.Clear();
    EventManager::Get()->UnRegister(kFloatingTextEventId, &overheadHandler);
}

// The cast is unchecked: it holds because the handler is registered for the floating text event
// alone. Registering it for another event would need a test of the event's kind here.
void InGameUI::OverheadTextHandler::HandleEvent(const GameEvent* event)
{
    if (event == nullptr)
        return;
    const auto* floating = static_cast<const GameEvent_FloatingText*>(event);
    owner.overheadTexts.AddText(floating->text, floating->textStyle, floating->position, floating->objectId);
}

Player* InGameUI::GetPlayerCharacter() const
{
    return gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
}

// The controller is looked up by id at each call and not kept, so a replaced hero or controller is
// picked up at once. Callers must expect null.
ControllerPlayer* InGameUI::GetHeroController() const
{
    const Player* hero = GetPlayerCharacter();
    return hero != nullptr ? ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId()) : nullptr;
}

// With no engine or an empty keymap path the current bindings stay as they are.
void InGameUI::ReloadKeyBindings()
{
    if (gEngine != nullptr && !gEngine->GetKeymapPath().empty())
        keyBindings.Load(gEngine->GetKeymapPath());
}

// With onlyIfCurrent zero the change is unconditional. Otherwise it happens only while that kind
// is current, so a caller can take back its own cursor without disturbing one set since:
// SetCursor(1, 7) does nothing once kind 9 is showing.
bool InGameUI::SetCursor(int cursor, int onlyIfCurrent)
{
    if (cursorSet == nullptr)
        return false;
    if (onlyIfCurrent != 0 && cursorSet->GetCursorKind() != onlyIfCurrent)
        return false;
    return cursorSet->SetCursor(cursor);
}

// A new fade replaces the recorded one. The count rises even when the values are the same, so two
// equal fades in a row can be told apart.
void InGameUI::StartScreenFade(int fadeMilliseconds, int blackoutMilliseconds, const Color& color, bool fadeIn)
{
    lastScreenFade = ScreenFade{fadeMilliseconds, blackoutMilliseconds, color, fadeIn};
    ++screenFadeCount;
}

// Drops what held keys and buttons have set, without waiting for their releases. The HUD and the
// labels are reset with it, so that no part still believes a press is going on.
void InGameUI::ResetInputState()
{
    stationaryAttackHeld = false;
    targetPetHeld = false;
    InputDevice* input = gEngine != nullptr ? gEngine->GetInputDevice() : nullptr;
    // Read from the device instead of cleared, so labels stay on while Alt is really down. This
    // looks at the two Alt keys directly, not at the key bindings.
    showItemLabels = input != nullptr &&
                     (input->IsKeyDown(kKeyLeftAlt) || input->IsKeyDown(kKeyRightAlt));
    worldPressActive = false;
    worldOwnsMouse = false;
    labelFilterBroken = false;
    labelFilterBrokenAndCommon = false;
    playerHud.ResetWorldButtonState();
    worldLabels->ResetModes();
    worldLabels->Clear();
}

// Shuts out the player and arranges the way to the main menu. The locked mouse makes
// HandleMouseEvent return at once, levelEndLock keeps Escape from the HUD, and the hero cannot be
// hurt meanwhile.
void InGameUI::BeginLevelEnd()
{
    // The text entry flag is set for its effect, not for typing: HandleKeyEvent then passes no
    // bound actions to the labels, the carried item or the HUD.
    textEntryActive = true;
    levelEndLock = true;
    if (gGameEngine != nullptr)
        gGameEngine->LockMouse();
    if (Player* hero = GetPlayerCharacter())
        hero->SetInvincible(true);
    ResetCursor();
    // The exit is not requested here but in the next Update that finds a game object.
    levelEndExitDue = true;
}

// A shown HUD may change the area left to the world; with the HUD hidden the world gets the whole
// canvas.
Viewport InGameUI::GetViewport(const GraphicsCanvas& canvas) const
{
    Viewport screen(0, 0, canvas.GetWidth(), canvas.GetHeight());
    if (showHud)
        playerHud.ComputeViewport(screen);
    return screen;
}

// ---- Update ----

void InGameUI::Update()
{
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    if (camera != nullptr)
        UpdateTransparency(*camera);
    overheadTexts.Update();
    // Taken anew each frame, so a resized canvas or a HUD that is shown or hidden takes effect
    // here. It has to come before the camera call below, which uses it.
    if (const GraphicsCanvas* canvas = InGameUICanvas())
        viewport = GetViewport(*canvas);
    if (camera != nullptr)
        camera->UpdateTransparencyFrustum(viewport);
    // Works from the hover flags the last mouse event left behind.
    ChooseCursor();
    PollControllerMessage();
    // Advanced once a frame, so that the HUD and the actor description are given the same elapsed
    // time.
    frameTimer.Update();
    // The hero may be made or replaced after this screen (a loaded game).
    if (const Player* hero = GetPlayerCharacter(); hero != nullptr && hero->GetObjectId() != playerHud.GetPlayerId()) {
        playerHud.SetPlayer(hero->GetObjectId());
        petSelection.SetOwner(hero->GetObjectId());
    }
    playerHud.Update(frameTimer.GetElapsedTime());
    actorDescription.Update(frameTimer.GetElapsedTime());
    worldLabels->Update();
    cursorItem.Update();
    petSelection.Prune();
    // The flag is cleared before the request, so the exit is asked for once. Without a game object
    // it stays due for a later frame.
    if (levelEndExitDue && gGame != nullptr) {
        levelEndExitDue = false;
        gGame->RequestExitToMainMenu("");
    }
}

// The first matching case wins, so the order is a ranking: selected pets come before everything
// the pointer is over, and a merchant before an ordinary NPC. With pets selected and a merchant
// under the pointer, the result is the pet move cursor. Calling this every frame is cheap, since
// the cursor set sends nothing for the kind already current.
void InGameUI::ChooseCursor()
{
    int kind = CursorDefault;
    if (petSelection.HasSelection()) {
        kind = overFoe ? CursorPetAttack : CursorPetMove;
    } else if (overMerchant) {
        kind = CursorMerchant;
    } else if (noBuyHover) {
        kind = CursorNoBuy;
    } else if (overNpc) {
        kind = CursorNpc;
    } else if (noPlacementHover) {
        kind = CursorNoPlacement;
    } else {
        const Player* hero = GetPlayerCharacter();
        const bool targeting = hero != nullptr && hero->GetPlayerHotSlotCtrl().IsAnyActiveTargetingNeeded();
        if (targeting)
            kind = overFoe ? CursorTargetingFoe : CursorTargeting;
        else
            kind = overFoe ? CursorFoe : CursorDefault;
    }
    SetCursor(kind);
}

void InGameUI::PollControllerMessage()
{
    // Text and time are both read before the pop takes the message out of the mailbox. The pop
    // runs every frame, and a new text replaces one still showing, with its own time.
    if (ControllerPlayer* controller = GetHeroController()) {
        const std::string text = controller->GetMailboxUserText();
        const int time = controller->GetMailboxUserTextTime();
        controller->PopUserText();
        if (!text.empty()) {
            messageText = text;
            messageTimeLeft = time;
            messageShown = true;
            // Restarted so that time passed before the message came is not taken off its display
            // time.
            messageTimer.Reset();
        }
    }
    if (!messageShown)
        return;
    messageTimer.Update();
    // A time of 100 with 40 elapsed each frame goes 60, 20, -20, and the message is hidden at the
    // third step. Exactly zero still shows for another frame.
    messageTimeLeft -= messageTimer.GetElapsedTime();
    if (messageTimeLeft < 0) {
        messageShown = false;
        messageTimeLeft = 0;
    }
}

// ---- Keys ----

bool InGameUI::IsPauseAllowed(const InputDevice::ButtonEvent& event, int action) const
{
    // A release is refused because it would undo the toggle its own press had made. The same test
    // is asked while the game is paused, so every condition below also applies to ending the pause
    // by key.
    if (event.released != 0 || action != ActionPause)
        return false;
    if (gGame != nullptr && gGame->IsVideoPlaying())
        return false;
    // These two windows must be closed first; the pause key does not work over them.
    if (playerHud.IsOptionsWindowShown() || playerHud.IsExitWindowShown())
        return false;
    const Player* hero = GetPlayerCharacter();
    if (hero == nullptr || hero->IsTeleporting() || hero->GetLifeState() != Character_LifeStateAlive)
        return false;
    if (gGameEngine != nullptr && gGameEngine->IsGameLoading())
        return false;
    // Nobody pauses the others' game.
    return gEngine == nullptr || !gEngine->GetGameInfo().GetIsMultiPlayer();
}

void InGameUI::TogglePause()
{
    // The HUD stops game time and sound and dims the screen.
    playerHud.SetPaused(!IsGameTimePaused(), true);
}

// Serves the zoom keys and the two keys that are held down. The large steps are passed on as they
// are; no zoom limit is applied here.
void InGameUI::ActOnCameraKey(int action)
{
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    switch (action) {
    case ActionCameraZoomIn:
        if (camera != nullptr)
            camera->Zoom(-1.0f);
        break;
    case ActionCameraZoomOut:
        if (camera != nullptr)
            camera->Zoom(1.0f);
        break;
    case ActionCameraMaxZoomIn:
        if (camera != nullptr)
            camera->Zoom(-10000.0f);
        break;
    case ActionCameraMaxZoomOut:
        if (camera != nullptr)
            camera->Zoom(10000.0f);
        break;
    case ActionCameraDefaultZoom:
        if (camera != nullptr)
            camera->ResetToDefaults(false);
        break;
    // Only the press is noted here. HandleKeyEvent clears this flag and the next one on release,
    // ahead of its pause check, so a key let go during a pause does not stay held.
    case ActionTargetPet:
        targetPetHeld = true;
        break;
    case ActionStationaryAttack:
        stationaryAttackHeld = true;
        break;
    default:
        break;
    }
}

// Offers a key to one taker after another and stops at the first that uses it: labels see it
// without taking it, then come the pet selection, the carried item, the HUD's actions and the
// camera. Paused, it goes to the menu windows alone.
bool InGameUI::HandleKeyEvent(const InputDevice::ButtonEvent& event)
{
    const int action = keyBindings.GetAction(static_cast<int>(event.key));
    const bool down = event.released == 0;
    // Toggled before the paused branch below, so the press that starts a pause ends there and
    // reaches nothing in the world.
    if (IsPauseAllowed(event, action))
        TogglePause();
    if (!down && action == ActionTargetPet)
        targetPetHeld = false;
    if (!down && action == ActionStationaryAttack)
        stationaryAttackHeld = false;

    // Paused, only what closes the pause or the options is served.
    if (IsGameTimePaused()) {
        if (event.key == kInGameUIEscapeKey && down && !levelEndLock)
            return playerHud.HandleEscape();
        if (playerHud.IsOptionsWindowShown() && down && !textEntryActive)
            return playerHud.HandleKeyEvent(event);
        // The item-code window is typed into over the paused menu.
        if (UIWindow* codes = playerHud.GetWindow(HudWindow::ItemSpawn); codes != nullptr && codes->IsVisible() && down)
            return codes->HandleKeyEvent(event);
        return false;
    }

    const bool labelKey = down && (action == ActionShowItemLabels || action == ActionShowBrokenItemLabels ||
                                   action == ActionShowBrokenAndCommonItemLabels);
    // Worked out again at each key event outside a pause: the press of a label key turns it on,
    // any other event turns it off. PickInWorld reads this and the two filters to decide which
    // items can be picked.
    showItemLabels = labelKey;
    labelFilterBroken = labelKey && action == ActionShowBrokenItemLabels;
    labelFilterBrokenAndCommon = labelKey && action == ActionShowBrokenAndCommonItemLabels;
    // Every key event reaches the labels: any key but a label key ends
    // show-all, whoever else takes it.
    worldLabels->SetDisabled(textEntryActive);
    if (!textEntryActive) {
        worldLabels->HandleKeyEvent(event);
        // A release is passed on as action 0, so one keystroke triggers its action once, while the
        // modifier keys are still reported.
        worldLabels->HandleAction(down ? action : 0, event.shift != 0, event.ctrl != 0, event.alt != 0);
    }

    // One Escape does one thing: it drops the pet selection if there is one, else goes to the
    // carried item, and only then to the HUD.
    if (event.key == kInGameUIEscapeKey && down && petSelection.HasSelection()) {
        petSelection.Clear();
        return true;
    }
    const bool cursorTookEscape = event.key == kInGameUIEscapeKey && down && cursorItem.HandleEscape();
    if (cursorTookEscape)
        return true;
    if (!textEntryActive && cursorItem.HandleAction(down ? action : 0, event.shift != 0, event.ctrl != 0,
                                                    event.alt != 0))
        return true;
    if (event.key == kInGameUIEscapeKey && down) {
        // During a level end the HUD does not get Escape, so its windows cannot interrupt the
        // exit.
        if (!levelEndLock && playerHud.HandleEscape())
            return true;
    } else if (down && !textEntryActive && action != 0) {
        if (playerHud.HandleAction(action, event.shift != 0, event.ctrl != 0, event.alt != 0))
            return true;
    }
    // Reached when the HUD did not use the action, so a key bound to a HUD action does not also
    // move the camera.
    if (!playerHud.IsOptionsWindowShown() && down)
        ActOnCameraKey(action);
    // The HUD gets the raw event last, releases included, whatever action it was bound to.
    playerHud.HandleKeyEvent(event);
    return cursorTookEscape;
}

// ---- Mouse ----

bool InGameUI::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    using Mouse = InputDevice::MouseEvent;
    // A locked mouse or switched-off rendering stops the event before the pointer position is
    // noted.
    if (gGameEngine != nullptr && (gGameEngine->IsMouseLocked() || !gGameEngine->IsRenderingEnabled()))
        return false;
    if (InGameUIIsButtonPress(event.type)) {
        const GraphicsCanvas* canvas = InGameUICanvas();
        // On a canvas 1024 wide, x 1023 is inside and 1024 is not. Releases and moves outside pass
        // on, so a press begun inside can still be ended when the pointer has left.
        const bool inside = canvas != nullptr && event.x >= 0.0f && event.y >= 0.0f &&
                            event.x < static_cast<float>(canvas->GetWidth()) &&
                            event.y < static_cast<float>(canvas->GetHeight());
        if (!inside)
            return false;
    }
    lastMouseX = event.x;
    lastMouseY = event.y;
    // Told before anyone can take the event, so the carried item follows the pointer over HUD
    // windows too.
    cursorItem.UpdateMousePosition(event);
    // The middle button and the wheel are turned into key events, which lets them be bound to
    // actions like any key. They count as used whether or not an action took them.
    if (event.type == Mouse::TypeMiddleDown || event.type == Mouse::TypeMiddleUp || event.type == Mouse::TypeWheelUp ||
        event.type == Mouse::TypeWheelDown) {
        InputDevice::ButtonEvent key;
        event.ConvertToButtonEvent(key);
        HandleKeyEvent(key);
        return true;
    }

    // Saved before the flag is cleared, because PickInWorld may keep the foe cursor through an
    // action that goes on.
    const bool wasOverFoe = overFoe;
    // Hover state starts from nothing at each event, so one that is taken by the HUD or a label
    // leaves no cursor or description from the world behind.
    overNpc = false;
    overMerchant = false;
    overFoe = false;
    noBuyHover = false;
    noPlacementHover = false;
    actorDescription.SetActor(0);
    // A press or a repeat blocks further repeats until more than kRepeatDelayMs has passed.
    if (repeatBlocked && clickTimer.GetTotalElapsedTime() > kRepeatDelayMs)
        repeatBlocked = false;

    const bool release = event.type == Mouse::TypeLeftUp || event.type == Mouse::TypeRightUp;
    // The press ends when both buttons are up. Letting go of the left one while the right is still
    // down keeps the target and the press as they are.
    if (release && event.left == 0 && event.right == 0) {
        worldOwnsMouse = false;
        mouseOverHud = false;
        actionRepeating = false;
        repeatBlocked = false;
        worldPressActive = false;
        hoveredId = 0;
        actorHighlighter.ClearAll();
    }
    if (!showHud)
        worldOwnsMouse = true;

    // While the world owns the mouse the HUD is not asked, so a drag that strays over a window
    // keeps acting on the world. PickInWorld takes ownership when it acts on an event and gives it
    // back when nothing was due.
    if (!worldOwnsMouse) {
        if (playerHud.HandleMouseEvent(event, Vec2(0.0f, 0.0f), nullptr)) {
            mouseOverHud = true;
            worldLabels->Clear();
            return true;
        }
        mouseOverHud = false;
    }
    // Placed after the HUD, so menus still work with the mouse during a pause, while labels, the
    // carried item and the world get nothing.
    if (IsGameTimePaused())
        return false;
    if (cursorItem.HandleMouseEvent(event))
        return true;
    // A label that took the event counts like a press in the world: it starts the repeat delay and
    // keeps the HUD out.
    if (worldLabels->HandleMouseEvent(event)) {
        repeatBlocked = true;
        clickTimer.Reset();
        worldOwnsMouse = true;
        return true;
    }
    // The old label hover goes first; DescribeTarget sets it again if the pick finds an entity
    // that is shown by label.
    worldLabels->Clear();
    return PickInWorld(event, wasOverFoe);
}

// Finds the ground point under the ray, also when it lies in a region seen through a portal.
// Without a camera the result is reset, so the caller is not left with an earlier hit.
bool InGameUI::PickThroughPortals(const WorldRay& ray, WorldIntersection& out) const
{
    const GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    if (camera == nullptr) {
        out = WorldIntersection();
        return false;
    }
    return PickGroundThroughPortals(ray, *camera, viewport, out);
}

// Goes from pointer to ray, from ray to target and ground point, and from there to an order. A
// plain move updates the hover and returns false; a press, or a repeat of a held one, goes to the
// selected pets or to the hero's controller and returns true. wasOverFoe is the foe flag from
// before this event.
bool InGameUI::PickInWorld(const InputDevice::MouseEvent& event, bool wasOverFoe)
{
    using Mouse = InputDevice::MouseEvent;
    ControllerPlayer* controller = GetHeroController();
    Player* hero = controller != nullptr ? controller->GetPlayer() : nullptr;
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    Region* region = camera != nullptr ? camera->GetRegion() : nullptr;
    World* world = region != nullptr ? region->GetWorld() : nullptr;
    // The viewport sizes are divisors below, so an empty one ends the event here along with a
    // missing hero or camera.
    if (hero == nullptr || camera == nullptr || viewport.GetWidth() <= 0 || viewport.GetHeight() <= 0) {
        worldOwnsMouse = false;
        return false;
    }
    // The position as a share of the viewport, not of the canvas: with x 0 and width 800, a
    // pointer at 200 gives 0.25. A pointer outside the viewport gives values below 0 or above 1.
    const Vec2 uv((event.x - static_cast<float>(viewport.x)) / static_cast<float>(viewport.GetWidth()),
                  (event.y - static_cast<float>(viewport.y)) / static_cast<float>(viewport.GetHeight()));
    const WorldVec3 imagePoint = camera->GetImagePoint(uv, viewport);
    const WorldVec3 eye(region, camera->GetRegionCamera().GetCoords().origin);
    Vec3 direction = imagePoint - eye;
    const float length = direction.Length();
    // The direction is scaled to length 1; a zero vector stays as it is, to avoid dividing by
    // zero.
    if (length > 0.0f)
        direction = direction * (1.0f / length);
    const WorldRay ray(eye, direction);

    uint32_t targetId = 0;
    if (world != nullptr) {
        if (showDebugCoordinates) {
            const Entity* debug = world->PickEntity(ray, acceptAllFilter);
            debugEntityId = debug != nullptr ? debug->GetObjectId() : 0;
        }
        // Foe and ally are forgotten at each event and set again from this pick, or further down
        // from the held press.
        controller->SetCombatEnemy(0);
        controller->SetCombatAlly(0);

        PickContext pick;
        pick.SetViewport(viewport);
        pick.SetMouse(event.x, event.y);
        pick.SetTeam(hero->GetTeam());
        pick.SetRay(ray);
        const Options* options = gEngine != nullptr ? gEngine->GetOptions() : nullptr;
        const bool lockPickup = options != nullptr && options->GetBool(Options::lockItemPickup);
        pick.SetExcludeBroken(labelFilterBroken || labelFilterBrokenAndCommon);
        pick.SetExcludeCommon(labelFilterBrokenAndCommon && lockPickup);
        // With item pickup locked and no label key down, items cannot be picked, so a click beside
        // dropped loot does not fetch it. Holding a label key makes them available again. The
        // filter on common items needs the same option.
        pick.SetExcludeItems(!showItemLabels && lockPickup);
        pick.Gather();
        Entity* target = nullptr;
        // With labels shown only items are looked for, so foe and ally stay 0 and a click cannot
        // turn into an attack by accident.
        if (showItemLabels) {
            target = pick.PickItem();
        } else {
            Entity* foe = nullptr;
            Entity* friendly = nullptr;
            target = pick.PickCharacter(foe, friendly);
            if (foe != nullptr)
                controller->SetCombatEnemy(foe->GetObjectId());
            Entity* ally = friendly;
            // Characters come first: other things are tried when no character was picked.
            if (target == nullptr)
                target = pick.PickAny(ally);
            if (ally != nullptr)
                controller->SetCombatAlly(ally->GetObjectId());
        }
        pick.Clear();
        targetId = target != nullptr ? target->GetObjectId() : 0;

        WorldIntersection ground;
        // The ground point is preferred as the place of the order. The target's own origin stands
        // in when the ray meets no ground, for example with a target seen against an open drop.
        if (PickThroughPortals(ray, ground)) {
            pickedPosition = ground.point;
        } else if (target != nullptr) {
            pickedPosition = target->GetCoords().GetOrigin();
        } else {
            // With neither ground nor target there is no place to act on, so the event is given up
            // and the held target is dropped with it.
            worldOwnsMouse = false;
            hoveredId = 0;
            actorHighlighter.ClearAll();
            return false;
        }
    }

    bool actionDue = false;
    bool repeat = false;
    const bool press = event.type == Mouse::TypeLeftDown || event.type == Mouse::TypeRightDown;
    if (press) {
        // The press itself acts at once; blocking here keeps the very next move event from acting
        // a second time.
        repeatBlocked = true;
        clickTimer.Reset();
        hoveredId = targetId;
        // Foe and ally are kept beside the target, since the pick of each later event overwrites
        // the controller's values.
        heldEnemy = controller->GetCombatEnemy();
        heldAlly = controller->GetCombatAlly();
        actorHighlighter.ClearAll();
        actorHighlighter.SetHovered(targetId);
        primaryButton = event.type == Mouse::TypeLeftDown;
        worldPressActive = true;
        actionDue = true;
        // With the key held, a click adds or removes the ally under the pointer. The check for
        // targetPetHeld further down keeps the same click from ordering the pets about.
        if (targetPetHeld)
            petSelection.ToggleById(controller->GetCombatAlly());
    } else if (event.type == Mouse::TypeState && worldPressActive && (!repeatBlocked || actionRepeating)) {
        // The press lasts until its release arrives: the held-button bytes
        // of a move are not relied on, the input layer may lag them.
        actionDue = true;
        // A repeat needs either the delay to have run out or the last action to have reported that
        // it goes on repeating, in which case it follows every state event.
        repeat = true;
    }

    // During a press the held target stays, however the mouse moves, and so do the foe and
    // friend it was chosen with while they still stand; one that fell is left to the pick.
    if (worldPressActive && !press && hoveredId != 0) {
        // A held 0 is put back as well: a press that began without a foe stays without one, so
        // dragging across a monster does not start an attack on it.
        if (heldEnemy == 0 || InGameUIStillStanding(heldEnemy))
            controller->SetCombatEnemy(heldEnemy);
        if (heldAlly == 0 || InGameUIStillStanding(heldAlly))
            controller->SetCombatAlly(heldAlly);
    }
    // During a press the target chosen by it is shown, otherwise the one under the pointer now. A
    // final release has already ended the press, so it shows the fresh pick.
    uint32_t shownTarget = worldPressActive ? hoveredId : targetId;
    // Cleared before DescribeTarget, which sets it again if the target deserves a highlight.
    if (!worldPressActive)
        hoveredId = 0;
    actorHighlighter.ClearAll();
    DescribeTarget(shownTarget, *controller, event);
    // The description fades while the pointer is over it. Its actor is set just before, and the
    // anchor is the one Render uses, so the tested area matches the drawn one.
    actorDescription.SetFaded(actorDescription.HitTest(event, GetActorDescriptionAnchor()));
    // The second case keeps the foe cursor while an action continues although its foe is gone, for
    // instance when a held attack has just killed it.
    if (hoveredId != 0 && (controller->GetCombatEnemy() != 0 || (wasOverFoe && actionDue)))
        overFoe = true;

    // Mere hovering gives the mouse back, so the HUD is asked first at the next event.
    if (!actionDue) {
        worldOwnsMouse = false;
        return false;
    }
    // Each repeat starts the delay anew, which spaces out actions that do not report themselves as
    // repeating.
    if (repeat) {
        repeatBlocked = true;
        clickTimer.Reset();
    }
    // The foe's id may be 0, which leaves the position as the order. Clearing the selection
    // afterwards makes the next click the hero's again.
    if (!targetPetHeld && petSelection.HasSelection()) {
        // The click is the picked pets' order, not the hero's.
        petSelection.CommandSelected(controller->GetCombatEnemy(), pickedPosition);
        petSelection.Clear();
        worldOwnsMouse = true;
        return true;
    }
    // Read back after the call, so the hold follows the target the controller settled on, not the
    // one that was first picked. Foe and ally are fetched again below for the same reason.
    unsigned target = shownTarget;
    actionRepeating = controller->HandleActionFromMouse(primaryButton, stationaryAttackHeld, targetPetHeld, repeat,
                                                        pickedPosition, target);
    hoveredId = target;
    heldEnemy = controller->GetCombatEnemy();
    heldAlly = controller->GetCombatAlly();
    actorHighlighter.SetHovered(target);
    worldOwnsMouse = true;
    return true;
}

// The middle of the viewport's width, 5 pixels from the canvas top: a viewport at x 0 and 1024
// wide gives (512, 5). Hit test and drawing both use it and must stay in step.
Vec2 InGameUI::GetActorDescriptionAnchor() const
{
    return Vec2(static_cast<float>(viewport.x) + static_cast<float>(viewport.GetWidth()) / 2.0f,
                kInGameUIDescriptionTop);
}

// Decides how a target is shown: by description, highlight, label or cursor flag. The first
// matching kind wins, so the order counts: the hero is tested before the general Player case.
// Outside a press the highlighted id becomes hoveredId, on which the foe cursor depends; an id of
// 0 matches no kind and clears it.
void InGameUI::DescribeTarget(uint32_t targetId, ControllerPlayer& controller, const InputDevice::MouseEvent& event)
{
    Object* object = targetId != 0 ? ObjectManager::Get()->GetObject<Object>(targetId) : nullptr;
    const Player* hero = controller.GetPlayer();
    uint32_t highlighted = 0;
    const auto describe = [&](uint32_t id, bool nameOnly) {
        actorDescription.SetActor(id);
        actorDescription.SetMousePosition(event.x, event.y);
        actorDescription.SetNameOnly(nameOnly);
    };
    if (auto* npc = DynamicCast<Npc>(object)) {
        // Each NPC gets its name shown, but the highlight and the talk or merchant cursor are for
        // those of interest.
        describe(targetId, true);
        if (npc->IsOfInterest()) {
            highlighted = targetId;
            actorHighlighter.SetHoveredActor(npc);
            (DynamicCast<NpcMerchant>(object) != nullptr ? overMerchant : overNpc) = true;
        }
    } else if (DynamicCast<StrategicMovementBase>(object) != nullptr || DynamicCast<FixedItem>(object) != nullptr) {
        describe(targetId, true);
        highlighted = targetId;
        actorHighlighter.SetHovered(targetId);
    } else if (object == hero && hero != nullptr) {
        // The hero itself: the highlight goes to the foe it fights.
        actorHighlighter.HoldWithoutHighlight(object);
        highlighted = controller.GetCombatEnemy();
        // An ambient creature the hero fights is highlighted without a description, just as when
        // it is pointed at directly.
        if (highlighted != 0) {
            actorHighlighter.SetSecondary(highlighted);
            if (ObjectManager::Get()->GetObject<AmbientCharacter>(highlighted) == nullptr)
                describe(highlighted, false);
        }
    } else if (DynamicCast<Monster>(object) != nullptr || DynamicCast<Player>(object) != nullptr) {
        describe(targetId, false);
        highlighted = targetId;
        actorHighlighter.SetHovered(targetId);
    } else if (DynamicCast<AmbientCharacter>(object) != nullptr) {
        highlighted = targetId;
        actorHighlighter.SetHovered(targetId);
    } else if (DynamicCast<Entity>(object) != nullptr) {
        // Remaining entities, such as items on the ground, are named by the world labels instead
        // of the actor description.
        worldLabels->SetHoveredObject(targetId);
        highlighted = targetId;
        actorHighlighter.SetHovered(targetId);
    }
    // While a press lasts, hoveredId belongs to the held target and the display must not change
    // it.
    if (!worldPressActive)
        hoveredId = highlighted;
}

// ---- Drawing ----

void InGameUI::Render(GraphicsCanvas& canvas)
{
    // Draws from back to front: world, labels, overhead and cinematic text, HUD, description,
    // carried item, messages and the colour overlay. Changing the order changes what covers what.
    const bool rendering = gGameEngine == nullptr || gGameEngine->IsRenderingEnabled();
    if (rendering) {
        GraphicsEngine* graphics = canvas.GetGraphicsEngine();
        if (graphics != nullptr && graphics->IsRenderingEnabled()) {
            RenderWorld(canvas);
        } else {
            // With the graphics engine's rendering off nothing paints the world, so the canvas is
            // cleared to black; otherwise the last frame would show behind the HUD.
            canvas.SetClearColor(Color(0.0f, 0.0f, 0.0f, 1.0f));
            canvas.Clear(RenderClearColor | RenderClearDepth, 1.0f);
        }
        const Viewport screen(0, 0, canvas.GetWidth(), canvas.GetHeight());
        // The world was drawn into its own viewport, so the whole canvas is set again before the
        // labels.
        canvas.SetViewport(screen);
        canvas.SetDefaultState();
        if (showHud)
            worldLabels->Render(canvas);
        // Overhead texts belong to the world and are drawn in its viewport; the full canvas comes
        // back right after for the rest.
        canvas.SetViewport(viewport);
        overheadTexts.Render(canvas);
        canvas.SetViewport(screen);
        RenderCinematicText(canvas);
        if (showHud)
            playerHud.Render(canvas, Vec2(0.0f, 0.0f), 1.0f);
        if (showHud)
            actorDescription.Render(canvas, GetActorDescriptionAnchor());
        // Above every window.
        cursorItem.Render(canvas);
        RenderControllerMessage(canvas);
        if (showDebugCoordinates)
            RenderDebugCoordinates(canvas);
        if (gGameEngine != nullptr) {
            // Laid over everything drawn so far, the HUD and carried item included. An alpha of
            // 0.0001 or less counts as invisible and saves the full-screen rectangle.
            const Color& overlay = gGameEngine->GetOverlayColor();
            if (overlay.alpha > 0.0001f)
                canvas.RenderRect(Rect(0.0f, 0.0f, static_cast<float>(canvas.GetWidth()),
                                       static_cast<float>(canvas.GetHeight())),
                                  overlay);
        }
    }
    // Outside the rendering test, so these two overlays appear even while the game engine has
    // rendering switched off.
    ActivityManager::Get().Render(canvas);
    if (gEngine != nullptr)
        gEngine->GetOverlayActivityManager().Render(canvas);
}

// Shows the engine's cinematic text with an ornament on each side, as long as its alpha is visible
// and the style has a font.
void InGameUI::RenderCinematicText(GraphicsCanvas& canvas)
{
    if (gEngine == nullptr || !gEngine->IsTextCinematic())
        return;
    const float alpha = gEngine->GetCinematicTextAlpha();
    if (alpha <= 0.0001f)
        return;
    const FontStyle* style = StyleManager::Get()->FindStyle(kCinematicStyle);
    if (style == nullptr || style->font == nullptr)
        return;
    const char16_t* localized =
        LocalizationManager::Instance()->Localize("SimpleStringFormat", gEngine->GetCinematicText());
    const std::u16string text = localized != nullptr ? std::u16string(localized) : std::u16string();
    const float size = static_cast<float>(style->size);
    // The size is measured first because the text is placed by its top left corner and the
    // ornaments stand at its ends.
    const float width = MeasureTextWidth(*style->font, text, static_cast<int>(size));
    const float height = MeasureTextHeight(text, size, 0.0f);
    const float screenWidth = static_cast<float>(canvas.GetWidth());
    // Centred on a third of the canvas height: with 768 high and text 32 high, the top is 256 - 16
    // = 240.
    const float top = static_cast<float>(canvas.GetHeight()) / 3.0f - height / 2.0f;
    const float left = screenWidth / 2.0f - width / 2.0f;
    canvas.RenderText(static_cast<int>(left), static_cast<int>(top), text.c_str(), kCinematicStyle, alpha);
    // Carries the text's alpha, so the ornaments fade in and out together with it.
    const Color white(1.0f, 1.0f, 1.0f, alpha);
    const float middle = top + height / 2.0f;
    for (UIBitmap* ornament : {&cinematicLeft, &cinematicRight}) {
        if (!ornament->HasTexture())
            continue;
        const float w = static_cast<float>(ornament->GetTextureWidth());
        const float h = static_cast<float>(ornament->GetTextureHeight());
        // With text 224 wide on a canvas of 1024, left is 400; an ornament 64 wide then starts at
        // 400 - 10 - 64 = 326, and the right one at 400 + 224 + 10 = 634.
        const float x = ornament == &cinematicLeft ? left - kInGameUICinematicOrnamentGap - w
                                                   : left + width + kInGameUICinematicOrnamentGap;
        canvas.RenderRect(Rect(x, middle - h / 2.0f, w, h), Rect(0.0f, 0.0f, 1.0f, 1.0f), ornament->GetTexture(),
                          white);
    }
}

void InGameUI::RenderControllerMessage(GraphicsCanvas& canvas)
{
    if (!messageShown || messageText.empty())
        return;
    const FontStyle* style = StyleManager::Get()->FindStyle(utilityStyle);
    if (style == nullptr || style->font == nullptr)
        return;
    const float middle = static_cast<float>(viewport.x) + static_cast<float>(viewport.GetWidth()) / 2.0f;
    // A viewport 768 high puts the top at 384 - 100 = 284. Across, the renderer centres the text
    // on the middle, so no width is measured.
    const float top = static_cast<float>(viewport.GetHeight()) / 2.0f - kInGameUIMessageAboveMiddle;
    canvas.RenderText(static_cast<int>(middle), static_cast<int>(top), Color(0.0f, 1.0f, 0.0f, 1.0f),
                      messageText.c_str(), style->font, style->size, GraphicsCanvas::XAlignCenter,
                      GraphicsCanvas::YAlignTop, false, 0, style->style, false);
}

void InGameUI::RenderDebugCoordinates(GraphicsCanvas& canvas)
{
    const FontStyle* style = StyleManager::Get()->FindStyle(utilityStyle);
    if (style == nullptr || style->font == nullptr)
        return;
    // The box sits right of and below the pointer and changes sides past the middle, to stay on
    // screen. On a canvas 1024 wide, a pointer at x 100 gives 150, and one at 800 gives 850 - 200
    // = 650.
    float x = lastMouseX + 50.0f;
    float y = lastMouseY + 80.0f;
    if (lastMouseX > static_cast<float>(canvas.GetWidth()) / 2.0f)
        x -= 200.0f;
    if (lastMouseY > static_cast<float>(canvas.GetHeight()) / 2.0f)
        y -= 100.0f;
    canvas.RenderRect(Rect(x - 20.0f, y - 20.0f, 250.0f, 95.0f), Color(0.0f, 0.0f, 0.0f, 0.5f));
    char line[160];
    std::snprintf(line, sizeof(line), mouseOverHud ? "UI Coords ( %d, %d ) In Focus" : "UI Coords ( %d, %d )",
                  static_cast<int>(lastMouseX), static_cast<int>(lastMouseY));
    const Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const auto draw = [&](int row, const char* text) {
        canvas.RenderText(static_cast<int>(x), static_cast<int>(y) + row * 20, white, text, style->font, style->size,
                          GraphicsCanvas::XAlignLeft, GraphicsCanvas::YAlignTop, false, 0, style->style, false);
    };
    draw(0, line);
    // Over the HUD the event did not reach the pick, so position and entity would be left from an
    // earlier one.
    if (mouseOverHud)
        return;
    const Vec3 at = pickedPosition.GetRegionPosition();
    std::snprintf(line, sizeof(line), "World Coords ( %.2f, %.2f, %.2f )", at.x, at.y, at.z);
    draw(1, line);
    std::snprintf(line, sizeof(line), "Entity(%d)", static_cast<int>(debugEntityId));
    draw(2, line);
}

// Puts an empty frustum in place of the camera's. It lasts until the next UpdateTransparency,
// which Update and both drawing paths call.
void InGameUI::ClearTransparencyFrustum()
{
    transparency.SetTransparencyFrustum(WorldFrustum());
    ++transparencyClears;
}

void InGameUI::UpdateTransparency(const GameCamera& camera)
{
    const WorldVec3 target = camera.GetTarget();
    transparency.SetTransparencyFrustum(camera.GetTransparencyFrustum());
    transparency.SetTargetPosition(target);
    const Vec3 eye = camera.GetRegionCamera().GetCoords().origin;
    // The height is the distance from eye to target: an eye 30 above and 40 behind the target
    // gives 50.
    transparency.SetTransparencyHeight((target.GetRegionPosition() - eye).Length());
}

// Shared by the screen and the screenshot, so both treat transparency alike. The renderer is given
// the address of a member, so it must not outlive this screen; both callers keep it as a local.
void InGameUI::PrepareWorldRenderer(GraphicsPortalRenderer& renderer, const GameCamera& camera,
                                    const Viewport& target)
{
    renderer.SetFrustum(camera.GetRegionCamera().GetFrustum(target));
    UpdateTransparency(camera);
    renderer.SetTransparencyManager(&transparency);
}

void InGameUI::RenderWorld(GraphicsCanvas& canvas)
{
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    Region* region = camera != nullptr ? camera->GetRegion() : nullptr;
    if (region == nullptr)
        return;
    // Needed when a frame is drawn before the first Update and there was no canvas at
    // construction.
    if (viewport.GetWidth() <= 0)
        viewport = GetViewport(canvas);
    const Camera regionCamera = camera->GetRegionCamera();
    GraphicsPortalRenderer renderer(canvas, region, regionCamera, viewport, true);
    PrepareWorldRenderer(renderer, *camera, viewport);
    renderer.Render();
    // Debug shapes are drawn after the world with the same camera and viewport, so they line up
    // with it.
    DebugRenderManager::Get()->Flush(canvas, region, regionCamera, viewport);
}

void InGameUI::RenderScreenShot(int width, int height, Image& image)
{
    GameCamera* camera = gGameEngine != nullptr ? gGameEngine->GetCamera() : nullptr;
    Region* region = camera != nullptr ? camera->GetRegion() : nullptr;
    GraphicsCanvas* canvas = InGameUICanvas();
    // Returns with the image untouched.
    if (region == nullptr || canvas == nullptr)
        return;
    // The picture's own size: the view is made for the image, not the screen.
    const Viewport shot(0, 0, width, height);
    GraphicsPortalRenderer renderer(*canvas, region, camera->GetRegionCamera(), shot, true);
    // The frustum is built from the image's size, so a picture with other proportions than the
    // screen is not stretched.
    PrepareWorldRenderer(renderer, *camera, shot);
    renderer.RenderScreenShot(width, height, image);
}

} // namespace GAME
