#pragma once

#include <array>
#include <string>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIText.h"
#include "Main/Widgets/InGame/UIWindow.h"

namespace GAME {

// The armour detail of the character sheet: the armour of head, torso, arms,
// legs and jewellery and the bonus armour, sized to its texts and drawn in
// the look of the HUD's rollover styles.
class UIStatDetailWindow : public UIWindow
{
public:
    enum RowIndex { Head, Torso, Arm, Leg, Jewelry, Bonus, RowCount };

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    void Update(int elapsed) override;

    // 0 shows the unprotected tag in the unprotected colour.
    void SetHead(int armor) { SetProtected(Head, armor); }
    void SetTorso(int armor) { SetProtected(Torso, armor); }
    void SetArm(int armor) { SetProtected(Arm, armor); }
    void SetLeg(int armor) { SetProtected(Leg, armor); }
    void SetJewelry(int armor);
    // In the bonus colour unless 0.
    void SetBonus(int armor);
    // Size and text positions from the texts' widths.
    void Layout();

    UIDynamicText& GetNumber(RowIndex row) { return rows[row].number; }
    UITagText& GetLabel(RowIndex row) { return rows[row].label; }
    UITagText& GetTitle() { return title; }
    bool IsCentredLayout() const { return centred; }
    int GetShownTime() const { return shownTime; }

private:
    struct Row
    {
        UITagText label;
        UIDynamicText number;
    };

    void SetProtected(RowIndex row, int armor);
    void SetValue(RowIndex row, int armor, const Color* color);

    UITagText title;
    std::array<Row, RowCount> rows;
    std::string unprotectedTag;
    Color unprotectedColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    Color bonusColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    int columnSpacing = 0;
    int edgeClearance = 0;
    int lineSpacing = 0;
    std::string rolloverStyle;
    int shownTime = 0;
    bool centred = false;
};

} // namespace GAME
