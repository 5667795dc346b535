#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Engine/Math/Rect.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Widgets/InGame/UIButtonListener.h"
#include "Main/Widgets/InGame/UIMultiLineText.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UITextLabel.h"
#include "Main/Windows/UIEnchanterItemBox.h"

namespace GAME {

class InGameUI;
class SoundPak;

// The enchanter's first tab: a formula and its three reagents become an
// artifact. The tab shows what the formula wants and what it costs, enables
// its create button once everything fits, asks for confirmation and sends
// the create-artifact command; the finished artifact comes back into the
// artifact box.
class UIEnchanterArtifactTab : public UIWidget, public UIButtonListener
{
public:
    // The yes/no question's interested party.
    static constexpr int kCreateParty = 16;
    static constexpr const char* kCreateQuestionTag = "xtagEnchantWarning01";

    UIEnchanterArtifactTab();
    ~UIEnchanterArtifactTab() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;
    bool HandleEscape() override;

    virtual void SetPlayerId(uint32_t id);
    // Hiding gives every box's item back.
    virtual void SetShown(bool value);
    void SetInGameUI(InGameUI* ui);
    // Only while shown: the artifact box takes the finished artifact (giving
    // back what it held). False while hidden; the item is then not placed.
    bool ReceiveArtifact(uint32_t itemId);
    void OnButtonEvent(int event, UIButton* button) override;
    // Every box's item back to the player.
    void ReturnAllItems();

    bool IsTabShown() const { return tabShown; }
    bool IsAwaitingAnswer() const { return awaitingAnswer; }
    bool IsFormulaPresent() const { return formulaPresent; }
    bool IsTooExpensive() const { return tooExpensive; }
    UIEnchanterFormulaBox& GetFormulaBox() { return formulaBox; }
    UIEnchanterReagentBox& GetReagentBox(int index) { return reagentBoxes[index]; }
    UIEnchanterArtifactBox& GetArtifactBox() { return artifactBox; }
    UIBitmapButton& GetCreateButton() { return createButton; }
    UITextLabel& GetReagentDisplay(int index) { return reagentDisplays[index]; }
    UIDynamicText& GetCostNumber() { return costNumber; }
    UIDynamicText& GetTooExpensiveCostNumber() { return tooExpensiveCostNumber; }
    UIDynamicText& GetArtifactNameText() { return artifactName; }

private:
    void Create();
    std::array<UIEnchanterItemBox*, 5> Boxes();

    InGameUI* inGameUI = nullptr;
    bool tabShown = false;
    uint32_t playerId = 0;
    Rect autoSense;
    UIEnchanterFormulaBox formulaBox;
    std::array<UIEnchanterReagentBox, 3> reagentBoxes;
    UIEnchanterArtifactBox artifactBox;
    UIPushButtonGroup buttonGroup;
    UIBitmapButton createButton;
    std::array<UITextLabel, 3> reagentDisplays;
    UIDynamicText costNumber;
    UIDynamicText tooExpensiveCostNumber;
    UITagText costText;
    UIMultiLineTagText helpText;
    UITagText requirementsText;
    UIDynamicText artifactName;
    bool awaitingAnswer = false;
    bool formulaPresent = false;
    bool tooExpensive = false;
    SoundPak* createdSound = nullptr;
};

} // namespace GAME
