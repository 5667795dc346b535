/*
 * Turns a skill id into a picture: the id leads to the skill, the skill's resource name to its
 * profile, and the profile to a bitmap name. BitmapNameOf is the step a subclass overrides to
 * choose another picture, while the Render overrides change where the picture sits relative to the
 * point.
 */
#include "Main/Windows/UISkillIcon.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"

namespace GAME {

const SkillProfile* UISkillIcon::ProfileOf(uint32_t skillId)
{
    const Skill* skill = ObjectManager::Get()->GetObject<Skill>(skillId);
    if (skill == nullptr || gGameEngine == nullptr)
        return nullptr;
    return gGameEngine->GetSkillResource(skill->GetResourceName());
}

std::string UISkillIcon::BitmapNameOf(const SkillProfile& profile) const { return profile.GetUpBitmapName(); }

void UISkillIcon::ReloadTexture()
{
    const SkillProfile* profile = ProfileOf(skillId);
    // A skill or profile that is not found asks for an empty texture name instead of keeping the
    // previous skill's.
    bitmap.SetTexture(profile != nullptr ? BitmapNameOf(*profile) : std::string());
}

void UISkillIcon::SetSkill(uint32_t id)
{
    if (id == skillId)
        return;
    // The id is stored first because ReloadTexture reads it from the member.
    skillId = id;
    ReloadTexture();
}

void UISkillIcon::Render(GraphicsCanvas& canvas, const Vec2& point, float alpha)
{
    // A picture 64 by 64 drawn at (100, 100) gets its corner at (68, 68).
    const Vec2 corner(point.x - bitmap.GetWidth() / 2.0f, point.y - bitmap.GetHeight() / 2.0f);
    bitmap.Render(canvas, corner, alpha);
}

void UISkillIcon::RenderTinted(GraphicsCanvas& canvas, const Vec2& point, RenderBlendFactor source,
                               RenderBlendFactor destination, const Color& color)
{
    const Vec2 corner(point.x - bitmap.GetWidth() / 2.0f, point.y - bitmap.GetHeight() / 2.0f);
    bitmap.RenderBlended(canvas, corner, source, destination, color);
}

void UISkillButtonIcon::Render(GraphicsCanvas& canvas, const Vec2& point, float alpha)
{
    bitmap.Render(canvas, point, alpha);
}

void UISkillButtonIcon::RenderTinted(GraphicsCanvas& canvas, const Vec2& point, RenderBlendFactor source,
                                     RenderBlendFactor destination, const Color& color)
{
    bitmap.RenderBlended(canvas, point, source, destination, color);
}

std::string UISkillButtonPressedIcon::BitmapNameOf(const SkillProfile& profile) const
{
    return profile.GetDownBitmapName();
}

} // namespace GAME
