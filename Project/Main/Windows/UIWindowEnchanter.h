#pragma once

#include <cstdint>
#include <string>

#include "Main/Widgets/InGame/UIBitmap.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIRolloverText.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"
#include "Main/Windows/UIEnchanterArtifactTab.h"
#include "Main/Windows/UIEnchanterRecoveryTab.h"

namespace GAME {

// The window the HUD opens at an enchanter NPC, beside the character window:
// the artifact and recovery tabs under the NPC's name. Closing it gives back
// every item left in a box, ends the visit and saves. While shown it takes
// every mouse event.
class UIWindowEnchanter : public UIWindow, public UIButtonListener
{
public:
    static constexpr unsigned kTutorialPage = 38;

    UIWindowEnchanter();
    ~UIWindowEnchanter() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleEscape() override;
    void SetInGameUI(InGameUI* ui) override;
    void SetVisible(bool value) override;

    virtual void SetPlayerId(uint32_t id);
    // The name shown is the NPC's when the id names a character, else empty.
    virtual void SetEnchanterNpc(uint32_t id);
    // The finished artifact into the artifact tab (made current); false, and
    // nothing placed, while the window is closed.
    bool GiveArtifact(uint32_t itemId);
    // A recovery's result into the recovery tab (made current); false, and
    // nothing placed, while the window is closed.
    bool GiveRecoveredItem(uint32_t itemId);
    void OnButtonEvent(int event, UIButton* button) override;

    int GetCurrentTab() const { return currentTab; }
    uint32_t GetEnchanterNpc() const { return npcId; }
    UIEnchanterArtifactTab& GetArtifactTab() { return artifactTab; }
    UIEnchanterRecoveryTab& GetRecoveryTab() { return recoveryTab; }
    UIDynamicText& GetNameText() { return nameText; }
    UIBitmapButton& GetArtifactTabButton() { return artifactTabButton; }
    UIBitmapButton& GetRecoveryTabButton() { return recoveryTabButton; }
    UIBitmapButton& GetCloseButton() { return closeButton; }

private:
    void SelectTab(int tab);

    uint32_t playerId = 0;
    uint32_t npcId = 0;
    UIRecordBitmap background;
    UIRecordBitmap artifactTabBitmap;
    UIRecordBitmap recoveryTabBitmap;
    UIRecordBitmap headingBar;
    UIDynamicText nameText;
    UITagText headingText;
    UIRolloverText2 headingRollover;
    int currentTab = 0;
    UIRadioButtonGroup tabGroup;
    UIBitmapButton artifactTabButton;
    UIBitmapButton recoveryTabButton;
    UIRolloverText2 artifactTabRollover;
    UIRolloverText2 recoveryTabRollover;
    UIPushButtonGroup pushGroup;
    UIBitmapButton closeButton;
    UITagText title;
    UIEnchanterArtifactTab artifactTab;
    UIEnchanterRecoveryTab recoveryTab;
};

} // namespace GAME
