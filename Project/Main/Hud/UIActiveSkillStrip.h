#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Math/Rect.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class InGameUI;
class UIActiveSkillIcon;

// The HUD's row of small icons for the main character's running skills:
// active skills and auras that show an icon, tracked temporary skills and
// skills granted by items. Icons keep the order in which their skills first
// appeared and go in the update after their skill stops being reported.
class UIActiveSkillStrip : public UIWidget
{
public:
    UIActiveSkillStrip();
    ~UIActiveSkillStrip() override;

    // activeHudAreaX/Y/SizeX/SizeY and iconHorizSpace.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;
    void Update(int elapsed) override;

    void SetInGameUI(InGameUI* ui) { inGameUI = ui; }
    // Confirms the skill's icon, or appends a new one for it.
    void AddOrRefresh(uint32_t skillId);
    // Deletes the first icon of the skill.
    void RemoveIcon(uint32_t skillId);
    bool IsOverIcon(const Vec2& point, const Vec2& offset) const;

    const std::vector<std::unique_ptr<UIActiveSkillIcon>>& GetIcons() const { return icons; }
    const Rect& GetArea() const { return area; }
    float GetIconSpacing() const { return iconSpacing; }

private:
    UIActiveSkillIcon* FindIcon(uint32_t skillId) const;

    std::vector<std::unique_ptr<UIActiveSkillIcon>> icons;
    InGameUI* inGameUI = nullptr;
    Rect area;
    float iconSpacing = 0.0f;
};

} // namespace GAME
