#pragma once

#include <array>
#include <memory>

#include "Engine/Render/Effects/ColorPulse.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Widgets/InGame/UIButtonGroup.h"
#include "Main/Windows/UICharacterSheetPage.h"
#include "Main/Windows/UIStatDetailWindow.h"

namespace GAME {

class ControllerCharacter;

// Page one of the character sheet: name, level, class and experience, the
// five attributes with the buttons that spend attribute points and the undo
// button, the five elemental resistances and the offence and defence
// figures. Spent points can be undone until the window is shown or hidden.
class UICharacterSheetPageOne : public UICharacterSheetPage
{
public:
    // The order the counters are kept and undone in.
    enum Attribute { Life, Mana, Strength, Intelligence, Dexterity, AttributeCount };
    // How often the defences are summed again.
    static constexpr int kRefreshMs = 500;

    UICharacterSheetPageOne();
    ~UICharacterSheetPageOne() override;

    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void Update(int elapsed) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void SetInGameUI(InGameUI* ui) override;
    void OnButtonEvent(int event, UIButton* button) override;

    // The spending becomes final.
    void ForgetPendingChanges();
    void UndoAttributeChanges();

    int GetSpentPoints(Attribute attribute) const { return spent[attribute]; }
    bool ArePointsSpent() const { return pointsSpent; }
    UIBitmapButton& GetPlusButton(Attribute attribute) { return plusButtons[attribute]; }
    UIBitmapButton& GetUndoButton() { return undoButton; }
    UIDynamicText& GetPointsText() { return pointsText; }
    UIStatDetailWindow& GetArmorDetail() { return armorDetail; }
    // The six armour parts of the last sum: head, torso, arm, leg, jewellery,
    // bonus.
    const std::array<float, 6>& GetArmorParts() const { return armorParts; }

protected:
    void LoadKeys(const LoadTable& table) override;

private:
    ControllerCharacter* ResolveController() const;
    void UpdateAttributes(Player& player);
    void UpdatePoints(Player& player, int elapsed);
    void UpdateArmor(Player& player);
    void UpdateOffence(Player& player);
    void UpdateBlock(Player& player);

    std::array<int, AttributeCount> spent{};
    bool pointsSpent = false;
    UIPushButtonGroup buttons;
    std::array<UIBitmapButton, AttributeCount> plusButtons;
    UIBitmapButton undoButton;
    UIDynamicText pointsText;
    std::unique_ptr<ColorPulse> pointsPulse;
    std::array<UIRecordBitmap, 2> bars;
    UIStatDetailWindow armorDetail;
    std::array<float, 6> armorParts{};
    float attackSpeed = 0.0f;
};

} // namespace GAME
