#include "Main/Menus/MenuPlayerSlot.h"

#include <algorithm>

#include "Engine/Math/ABBox.h"
#include "Engine/World/Region.h"
#include "Game/Items/Player.h"
#include "Main/Menus/MenuPaperDoll.h"
#include "Main/Widgets/MenuBorderSkin.h"
#include "Main/Widgets/MenuRichText.h"
#include "Main/Widgets/MenuToolTip.h"

namespace GAME {

namespace {

constexpr const char* kPlayerSlotFont = "Fonts/Albertus MT Light.fnt";
// The slot's own small world about its origin, where the figure stands:
// this far from it on every axis.
constexpr float kPlayerSlotRegionReach = 10.0f;

} // namespace

const Color MenuPlayerSlot::kDefaultLightColor(0.196f, 0.173f, 0.141f, 1.0f);
const Color MenuPlayerSlot::kHighlightLightColor(0.0f, 0.8f, 0.0f, 1.0f);
const Vec3 MenuPlayerSlot::kViewTarget(0.0f, 1.4f, 0.0f);
// In front of the figure (it faces +z), near enough for the far plane.
const Vec3 MenuPlayerSlot::kViewDistance(0.0f, 0.0f, 4.5f);

MenuPlayerSlot::MenuPlayerSlot(MenuControl* parent, MenuManager* manager)
    : MenuWindow(parent, manager, Color(0.0f, 0.0f, 0.0f, 0.0f))
{
    SetBorderStyle(kBorderPattern);
    nameLabel = new MenuRichText(this, nullptr, nullptr, kPlayerSlotFont, 14.0f, Color(1.0f, 1.0f, 1.0f, 1.0f), 0.0f,
                                 0.0f, true, -1, -1);
    AddChild(nameLabel);
    tooltip = new MenuToolTip(this, manager);
    AddChild(tooltip);

    const float reach = kPlayerSlotRegionReach;
    region = std::make_unique<Region>(ABBox(Vec3(0.0f, 0.0f, 0.0f), Vec3(reach, reach, reach)));
    doll = std::make_unique<MenuPaperDoll>(region.get(), Vec3(0.0f, 0.0f, 0.0f), 1.0f, true);

    using P = UISceneViewParams;
    UISceneViewParams params;
    params.targetPoint = kViewTarget;
    params.targetOffset = kViewDistance;
    params.backgroundColor = kDefaultLightColor;
    view.SetParameters(params, P::BitTargetPoint | P::BitTargetOffset | P::BitFieldOfView | P::BitNearPlane |
                                   P::BitFarPlane | P::BitLightDirection | P::BitBackgroundColor |
                                   P::BitLightColor | P::BitSkyAmbientColor | P::BitGroundAmbientColor);
    view.SetRegion(region.get());
    frameTimer.Reset();
}

MenuPlayerSlot::~MenuPlayerSlot()
{
    // The figure leaves the region before the region goes.
    view.SetPlayer(nullptr);
    doll.reset();
}

bool MenuPlayerSlot::HandleMouseEvent(const InputDevice::MouseEvent& event)
{
    const bool inside = rect.Contains(Vec2(static_cast<float>(event.x), static_cast<float>(event.y)));
    if (event.type == InputDevice::MouseEvent::TypeState) {
        hovered = inside;
        if (hovered && !locationText.empty())
            tooltip->SetText(locationText);
        else
            tooltip->Clear();
        return false;
    }
    // Only a press chooses.
    if (event.type == InputDevice::MouseEvent::TypeLeftDown && inside) {
        clicked = true;
        return true;
    }
    return false;
}

Rect MenuPlayerSlot::GetViewRect() const
{
    return Rect(rect.x + kViewInset, rect.y + kViewInset, std::max(rect.width - 2.0f * kViewInset, 0.0f),
                std::max(rect.height - kViewInset - kNameLineHeight, 0.0f));
}

void MenuPlayerSlot::Render(GraphicsCanvas* canvas)
{
    if (borderSkin != nullptr) {
        if (bordered)
            borderSkin->ShowAllPieces();
        else
            borderSkin->HideAllPieces();
    }
    RenderBackground(canvas);
    if (borderSkin != nullptr && canvas != nullptr)
        borderSkin->Render(canvas, rect, borderWidth);
    if (occupied && canvas != nullptr) {
        // The slot may have moved since the last frame; the view is in screen pixels already.
        view.GetViewRect() = GetViewRect();
        view.SetPlayer(doll->GetPlayer());
        view.RenderScene(*canvas, Vec2(0.0f, 0.0f));
    }
    // Name and tooltip over the scene.
    MenuControl::Render(canvas);
    UpdateMessageBoxes();
}

void MenuPlayerSlot::Advance()
{
    frameTimer.Update();
    // The scene holds the figure alone. A region's own update leaves players
    // to the server while the program is a client (as it is on the game
    // lists), and a figure never updated since it was shown is never drawn:
    // the figure is moved on here.
    if (Player* figure = doll->GetPlayer())
        figure->Update(std::max(frameTimer.GetElapsedTime(), 1));
    doll->Update();
}

void MenuPlayerSlot::ShowPlayer(const GameInfoPlayer& player, const std::u16string& text)
{
    occupied = true;
    dressedAs = player;
    playerName = player.name;
    locationTag = player.cinematicStringTag;
    locationText = text;
    nameLabel->SetText(player.name);
    nameLabel->SetCenter(rect.width * 0.5f, rect.height - 12.0f);
    doll->SetPlayer(player.attachedItems, player.isMale, player.tunicTexture);
    view.SetPlayer(doll->GetPlayer());
}

void MenuPlayerSlot::Empty()
{
    occupied = false;
    dressedAs = GameInfoPlayer();
    playerName.clear();
    locationTag.clear();
    locationText.clear();
    nameLabel->SetText(std::u16string());
    tooltip->Clear();
    view.SetPlayer(nullptr);
    doll->Clear();
}

void MenuPlayerSlot::SetHighlighted(bool value)
{
    highlighted = value;
    lightColor = value ? kHighlightLightColor : kDefaultLightColor;
    // The scene's first colour is the one the highlight changes.
    UISceneViewParams params;
    params.backgroundColor = lightColor;
    view.SetParameters(params, UISceneViewParams::BitBackgroundColor);
}

bool MenuPlayerSlot::TakeClick()
{
    const bool value = clicked;
    clicked = false;
    return value;
}

} // namespace GAME
