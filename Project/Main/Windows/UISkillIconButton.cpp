/*
 * Draws a skill's picture and then the bitmap button over it. SetSkill keeps two icons on the same
 * skill, one for the up and one for the down picture, and Render picks between them by the
 * button's state.
 */
#include "Main/Windows/UISkillIconButton.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"

namespace GAME {

void UISkillIconButton::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    skillOffset = Vec2(static_cast<float>(table.GetInt("skillOffsetX", 0)),
                       static_cast<float>(table.GetInt("skillOffsetY", 0)));
    UIBitmapButton::LoadFromRecord(recordName);
}

void UISkillIconButton::SetSkill(uint32_t id)
{
    if (id == skillId)
        return;
    skillId = id;
    icon.SetSkill(id);
    pressedIcon.SetSkill(id);
}

void UISkillIconButton::GetIconRect(Rect& out)
{
    UIBitmap& picture = icon.GetBitmap();
    out = Rect(position.x + skillOffset.x, position.y + skillOffset.y, picture.GetWidth(), picture.GetHeight());
}

void UISkillIconButton::Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha)
{
    if (!hidden && !invisible) {
        const Vec2 at = offset + position + skillOffset;
        // Pressed wins over hover, and both win over the owner's tint, which shows only in the
        // last branch.
        if (pressed) {
            pressedIcon.Render(canvas, at, alpha);
        } else if (mouseOver && !disabled) {
            icon.Render(canvas, at, alpha);
            // This blend adds to what is already on the canvas, so the plain icon must be drawn
            // first.
            icon.RenderTinted(canvas, at, RenderBlendSourceAlpha, RenderBlendOne,
                              Color(kHoverShade, kHoverShade, kHoverShade, 1.0f));
        } else {
            icon.Render(canvas, at, alpha);
            if (tintOn)
                icon.RenderTinted(canvas, at, RenderBlendSourceAlpha, RenderBlendOne, tintColor);
        }
    }
    // The base is called even for a hidden button; only the icon is held back here.
    UIBitmapButton::Render(canvas, offset, alpha);
}

} // namespace GAME
