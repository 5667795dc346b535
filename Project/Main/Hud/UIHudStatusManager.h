#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Main/Hud/UIHudStatusPanel.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

class UIPlayerHud;

// The column of status panels at the side of the HUD: one per local pet,
// then one per other member of the player's party, made and removed as they
// come and go. Pet and party panels are shown or hidden separately; hidden
// ones keep their places in the column.
class UIHudStatusManager : public UIWindow
{
public:
    UIHudStatusManager();
    ~UIHudStatusManager() override;

    // initialPanelPositionX, initialPanelPositionY, panelDistance.
    void LoadFromRecord(const std::string& recordName) override;
    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;

    void SetHud(UIPlayerHud* value) { hud = value; }
    void TogglePetPanels() { petPanelsShown = !petPanelsShown; }
    void TogglePartyPanels() { partyPanelsShown = !partyPanelsShown; }
    bool ArePetPanelsShown() const { return petPanelsShown; }
    bool ArePartyPanelsShown() const { return partyPanelsShown; }
    void GetPetIds(std::vector<uint32_t>& out) const;
    bool HasPetPanel(uint32_t id) const;
    bool HasPartyPanel(uint32_t id) const;
    void CloseAllMenus();
    const std::vector<std::unique_ptr<UIHudStatusPanel>>& GetPetPanels() const { return petPanels; }
    const std::vector<std::unique_ptr<UIHudStatusPanel>>& GetPartyPanels() const { return partyPanels; }

private:
    UIHudStatusPanel* MakePanel(uint32_t subject, bool pet);

    UIPlayerHud* hud = nullptr;
    bool petPanelsShown = true;
    bool partyPanelsShown = true;
    float firstX = 0.0f;
    float firstY = 120.0f;
    float distance = 48.0f;
    std::vector<std::unique_ptr<UIHudStatusPanel>> petPanels;
    std::vector<std::unique_ptr<UIHudStatusPanel>> partyPanels;
};

} // namespace GAME
