#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Main/Windows/UITeleportZonePanel.h"

namespace GAME {

// The teleport map shown after using a teleporter: one of five area maps with
// a panel per zone of the area, each carrying an icon for every teleporter
// the player discovered there and every portal of the player's party there.
// Pressing an icon sends the player there and closes the map. Area buttons
// switch areas; the four later ones appear once their area is unlocked. The
// map closes by its close button, Escape, a teleport and the main player's
// death.
class UIWorldMap : public UIWindow, public UIButtonListener
{
public:
    static constexpr const char* kRecord = "Records/InGameUI/TeleportMap/TeleportMap.dbr";
    static constexpr int kAreaCount = 5;

    UIWorldMap();
    ~UIWorldMap() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    // Every mouse event is taken while the map is shown.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleEscape() override;
    // Showing turns to the area of the zone the player stands in.
    void SetVisible(bool value) override;
    void OnButtonEvent(int event, UIButton* button) override;

    void SetTeleportSource(uint32_t objectId) { teleportSource = objectId; }
    uint32_t GetTeleportSource() const { return teleportSource; }
    void SetDestinationTitle(const std::u16string& text) { destinationText = text; }
    const std::u16string& GetDestinationTitle() const { return destinationText; }
    void BuildZonePanels();
    void RefreshTeleports();

    int GetCurrentArea() const { return currentArea; }
    bool GetAreaFlag(int area) const { return areaFlags[area]; }
    UITextButton& GetAreaButton(int area) { return areaButtons[area]; }
    UIBitmapButton& GetCloseButton() { return closeButton; }
    const std::vector<std::unique_ptr<UITeleportZonePanel>>& GetPanels(int area) const { return panels[area]; }
    // Null when no panel shows that zone.
    UITeleportZonePanel* GetPanel(const std::string& zoneRecord) const;

private:
    class DeathHandler : public EventHandlerInterface
    {
    public:
        explicit DeathHandler(UIWorldMap* map) : map(map) {}
        void HandleEvent(const GameEvent* event) override;
        const char* GetHandlerTypeName() const override { return "UIWorldMap"; }

    private:
        UIWorldMap* map;
    };

    void UnlockAreaButtons();
    void LayoutPanels(int elapsed);

    UIBitmap background;
    UITagText windowTitle;
    std::array<UITextButton, kAreaCount> areaButtons;
    UIBitmapButton closeButton;
    UITagText destinationLabel;
    UIPushButtonGroup buttons;
    std::array<std::string, kAreaCount> areaImageNames;
    float mapImageX = 0.0f;
    float mapImageY = 0.0f;
    float destinationCentreX = 0.0f;
    float destinationCentreY = 0.0f;
    std::string destinationStyle;
    std::u16string destinationText;
    uint32_t teleportSource = 0;
    int currentArea = 0;
    std::array<std::unique_ptr<UIBitmap>, kAreaCount> areaImages;
    std::array<std::vector<std::unique_ptr<UITeleportZonePanel>>, kAreaCount> panels;
    std::map<std::string, UITeleportZonePanel*> panelByZone;
    std::array<bool, kAreaCount> areaFlags{};
    DeathHandler deathHandler{this};
};

} // namespace GAME
