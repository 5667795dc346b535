#pragma once

#include <cstdint>
#include <string>

#include "Engine/Graphics/RenderDeviceTypes.h"
#include "Engine/Math/Color.h"
#include "Main/Widgets/InGame/UIBitmap.h"

namespace GAME {

class SkillProfile;

// One skill's picture, centred on the point it is drawn at. The skill is kept
// by id and looked up whenever its picture is loaded.
class UISkillIcon : public UIWidget
{
public:
    UISkillIcon() = default;

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& canvas, const Vec2& point, float alpha) override;
    virtual void RenderTinted(GraphicsCanvas& canvas, const Vec2& point, RenderBlendFactor source,
                              RenderBlendFactor destination, const Color& color);
    virtual void ReloadTexture();

    // The same id again loads nothing.
    void SetSkill(uint32_t skillId);
    uint32_t GetSkill() const { return skillId; }
    UIBitmap& GetBitmap() { return bitmap; }

protected:
    // The profile of the skill of that id; null when the id names no skill.
    static const SkillProfile* ProfileOf(uint32_t skillId);
    // The skill's bitmap name of the kind the icon shows.
    virtual std::string BitmapNameOf(const SkillProfile& profile) const;

    uint32_t skillId = 0;
    UIBitmap bitmap;
};

// The up picture with its corner at the point: the face of a skill button.
class UISkillButtonIcon : public UISkillIcon
{
public:
    void Render(GraphicsCanvas& canvas, const Vec2& point, float alpha) override;
    void RenderTinted(GraphicsCanvas& canvas, const Vec2& point, RenderBlendFactor source,
                      RenderBlendFactor destination, const Color& color) override;
};

// The down picture with its corner at the point: a pressed skill button.
class UISkillButtonPressedIcon : public UISkillButtonIcon
{
protected:
    std::string BitmapNameOf(const SkillProfile& profile) const override;
};

} // namespace GAME
