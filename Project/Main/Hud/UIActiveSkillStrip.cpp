/*
 * Keeps one icon for each running skill and draws them in a row. Each update first collects skill
 * ids from three lists of the main character, confirming or creating an icon for each, and then
 * updates the icons. An icon that was not confirmed calls back into RemoveIcon, which destroys it.
 * Drawing and mouse handling walk the row with the same steps, so that clicks meet the icons where
 * they are drawn.
 */
#include "Main/Hud/UIActiveSkillStrip.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillProfile.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIActiveSkillIcon.h"

namespace GAME {

UIActiveSkillStrip::UIActiveSkillStrip() = default;

// Defined here because the header only declares UIActiveSkillIcon, and destroying the unique_ptrs
// needs the complete type.
UIActiveSkillStrip::~UIActiveSkillStrip() = default;

void UIActiveSkillStrip::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    const LoadTable& table = objects->GetLoadTable(recordName);
    const Rect design(static_cast<float>(table.GetInt("activeHudAreaX", 0)),
                      static_cast<float>(table.GetInt("activeHudAreaY", 0)),
                      static_cast<float>(table.GetInt("activeHudAreaSizeX", 0)),
                      static_cast<float>(table.GetInt("activeHudAreaSizeY", 0)));
    area = design;
    iconSpacing = static_cast<float>(table.GetInt("iconHorizSpace", 0));
    // The record holds design units. The area is scaled from the unscaled copy, the spacing in
    // place.
    if (IsUIDownsized()) {
        ScaleRect(design, area, UIScaleAll, false, true);
        ScaleXValues({&iconSpacing});
    }
}

UIActiveSkillIcon* UIActiveSkillStrip::FindIcon(uint32_t skillId) const
{
    for (const auto& icon : icons)
        if (icon->GetSkill() == skillId)
            return icon.get();
    return nullptr;
}

void UIActiveSkillStrip::AddOrRefresh(uint32_t skillId)
{
    // A skill may be reported by more than one list. The later reports only confirm the icon, so
    // there is one for each id.
    if (UIActiveSkillIcon* icon = FindIcon(skillId)) {
        icon->Refresh();
        return;
    }
    // Id 0, and an id that no longer leads to a skill, get no icon.
    const Skill* skill = skillId != 0 ? ObjectManager::Get()->GetObject<Skill>(skillId) : nullptr;
    if (skill == nullptr)
        return;
    auto icon = std::make_unique<UIActiveSkillIcon>(this, skillId);
    const SkillProfile* profile = gGameEngine != nullptr ? gGameEngine->GetSkillResource(skill->GetResourceName()) : nullptr;
    const std::string face = profile != nullptr ? profile->GetUpBitmapName() : std::string();
    // The face gives the button its size.
    icon->SetUpFace(face);
    icon->SetDownFace(face);
    // Comes after the faces, because it scales the size they give.
    icon->ScaleSize(UIActiveSkillIcon::kScale);
    icons.push_back(std::move(icon));
}

// Erasing destroys the icon, which may be the caller itself, and shifts the later entries of the
// vector. A loop over icons must therefore not lead here.
void UIActiveSkillStrip::RemoveIcon(uint32_t skillId)
{
    const auto found = std::find_if(icons.begin(), icons.end(),
                                    [skillId](const auto& icon) { return icon->GetSkill() == skillId; });
    if (found != icons.end())
        icons.erase(found);
}

bool UIActiveSkillStrip::IsOverIcon(const Vec2& point, const Vec2& offset) const
{
    for (const auto& icon : icons)
        if (icon->HitTest(point, false, offset))
            return true;
    return false;
}

void UIActiveSkillStrip::Update(int elapsed)
{
    // Without a main character nothing is confirmed, so the icons left from the last scan go in
    // this update.
    Player* hero = inGameUI != nullptr ? inGameUI->GetPlayerCharacter() : nullptr;
    if (hero != nullptr) {
        const uint32_t character = hero->GetObjectId();
        ObjectManager* objects = ObjectManager::Get();
        std::vector<uint32_t> active;
        hero->GetSkillManager().GetActiveSkillList(active);
        for (uint32_t id : active)
            if (const Skill* skill = objects->GetObject<Skill>(id); skill != nullptr && skill->HasIconDisplay(character))
                AddOrRefresh(id);
        // Temporary skills are judged by IsTempTrackable, not by HasIconDisplay as in the other
        // two lists.
        for (uint32_t id : hero->GetUITempSkillList())
            if (const Skill* skill = objects->GetObject<Skill>(id); skill != nullptr && skill->IsTempTrackable(character))
                AddOrRefresh(id);
        // A copy: the scan may change the list.
        const std::vector<uint32_t> itemSkills = hero->GetSkillManager().GetUIItemSkillList();
        for (uint32_t id : itemSkills)
            if (const Skill* skill = objects->GetObject<Skill>(id); skill != nullptr && skill->HasIconDisplay(character))
                AddOrRefresh(id);
    }
    // An icon may delete itself; the others stay where they are.
    std::vector<UIActiveSkillIcon*> updating;
    // Plain pointers outlast the erasing: each icon removes at most itself, and shifting the
    // unique_ptrs does not move the icons they own.
    updating.reserve(icons.size());
    for (const auto& icon : icons)
        updating.push_back(icon.get());
    for (UIActiveSkillIcon* icon : updating)
        icon->Update(elapsed);
}

void UIActiveSkillStrip::Render(GraphicsCanvas& canvas, const Vec2& offset, float /*alpha*/)
{
    // Each icon starts where the last one ended plus the spacing: from 100, with icons 24 wide and
    // a spacing of 4, they stand at 100, 128 and 156. HandleMouseEvent must keep to the same
    // steps.
    float x = area.x + offset.x;
    const float y = area.y + offset.y;
    for (const auto& icon : icons) {
        icon->Render(canvas, Vec2(x, y), 1.0f);
        x += icon->GetSize().x + iconSpacing;
    }
}

bool UIActiveSkillStrip::HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker)
{
    float x = area.x + offset.x;
    const float y = area.y + offset.y;
    bool taken = false;
    for (const auto& icon : icons) {
        // The call stands left of the || so that each icon sees the event even after another has
        // taken it; the other way round, the rest would be skipped.
        taken = icon->HandleMouseEvent(event, Vec2(x, y), taker) || taken;
        x += icon->GetSize().x + iconSpacing;
    }
    return taken;
}

} // namespace GAME
