#pragma once

#include <memory>
#include <string>

#include "Engine/Core/Timer.h"
#include "Engine/Framework/GameInfo.h"
#include "Main/Widgets/InGame/Scene/UISceneView.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class MenuPaperDoll;
class MenuRichText;
class MenuToolTip;
class Region;

// One of the six small player places under the game list: a bordered box
// with the player's name, a tooltip naming where the player is, and a small
// lit scene of its own in which the player's figure stands, dressed as that
// player's machine reported. An empty slot keeps its border (the game has
// room) or hides it (beyond the game's maximum) and shows no figure.
class MenuPlayerSlot : public MenuWindow
{
public:
    static constexpr const char* kBorderPattern = "Menu/BorderSimple*01.tex";
    // The view's frame inside the slot: clear of the border, with the
    // name's line below it.
    static constexpr float kViewInset = 4.0f;
    static constexpr float kNameLineHeight = 24.0f;

    MenuPlayerSlot(MenuControl* parent, MenuManager* manager);
    ~MenuPlayerSlot() override;

    bool HandleMouseEvent(const InputDevice::MouseEvent& event) override;
    // Window and border, the figure's scene when occupied, then the name
    // and the tooltip over it.
    void Render(GraphicsCanvas* canvas) override;
    // The slot's scene moves on by the time since the last call; a figure
    // placed since then starts to appear.
    void Advance();

    // Shows the player: name, location tag, and a figure dressed as reported.
    void ShowPlayer(const GameInfoPlayer& player, const std::u16string& locationText);
    void Empty();
    void SetBordered(bool value) { bordered = value; }
    // The chosen slot's scene is lit green.
    void SetHighlighted(bool value);

    bool IsOccupied() const { return occupied; }
    bool IsBordered() const { return bordered; }
    bool IsHighlighted() const { return highlighted; }
    const Color& GetLightColor() const { return lightColor; }
    const std::u16string& GetPlayerName() const { return playerName; }
    const std::string& GetLocationTag() const { return locationTag; }
    const std::u16string& GetLocationText() const { return locationText; }
    // What the figure is dressed as; empty while the slot is.
    const GameInfoPlayer& GetDressedAs() const { return dressedAs; }
    MenuToolTip* GetToolTip() const { return tooltip; }
    MenuRichText* GetNameLabel() const { return nameLabel; }
    MenuPaperDoll& GetPaperDoll() const { return *doll; }
    UISceneView& GetSceneView() { return view; }
    Region* GetSceneRegion() const { return region.get(); }
    // The scene view's frame on the screen for the slot's place now.
    Rect GetViewRect() const;
    // Set by a button press over an occupied or empty slot; the panel reads
    // and clears it.
    bool TakeClick();
    bool IsHovered() const { return hovered; }

    static const Color kDefaultLightColor;
    static const Color kHighlightLightColor;
    // Where the view looks in the slot's region, and from how far in front.
    static const Vec3 kViewTarget;
    static const Vec3 kViewDistance;

private:
    std::unique_ptr<Region> region;
    std::unique_ptr<MenuPaperDoll> doll;
    UISceneView view;
    SystemTimer frameTimer;
    MenuToolTip* tooltip = nullptr;
    MenuRichText* nameLabel = nullptr;
    std::u16string playerName;
    std::u16string locationText;
    std::string locationTag;
    GameInfoPlayer dressedAs;
    Color lightColor = kDefaultLightColor;
    bool occupied = false;
    bool bordered = true;
    bool highlighted = false;
    bool clicked = false;
    bool hovered = false;
};

} // namespace GAME
