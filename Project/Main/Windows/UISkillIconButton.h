#pragma once

#include <cstdint>
#include <string>

#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIButton.h"
#include "Main/Windows/UISkillIcon.h"

namespace GAME {

// A button that draws one skill's picture inside its faces: the down picture
// while pressed, a highlight while the mouse is over an enabled button, and
// an optional tint that its owner switches.
class UISkillIconButton : public UIBitmapButton
{
public:
    static constexpr float kHoverShade = 0.5f;

    // skillOffsetX, skillOffsetY, then the bitmap button's keys; nothing for
    // an empty path.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    // The icon's picture, unscaled, at the icon's place in the button.
    virtual void GetIconRect(Rect& out);

    // The same id again changes nothing.
    void SetSkill(uint32_t skillId);
    uint32_t GetSkill() const { return skillId; }
    void SetTint(const Color& color) { tintColor = color; }
    const Color& GetTint() const { return tintColor; }
    void SetTintOn(bool value) { tintOn = value; }
    bool IsTintOn() const { return tintOn; }
    const Vec2& GetSkillOffset() const { return skillOffset; }
    // Hit-tested as a circle.
    bool IsCircular() const { return isCircular; }

protected:
    uint32_t skillId = 0;
    UISkillButtonIcon icon;
    UISkillButtonPressedIcon pressedIcon;
    // Design units inside the button.
    Vec2 skillOffset;
    Color tintColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    bool tintOn = false;
};

} // namespace GAME
