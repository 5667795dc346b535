/*
 * Ties a skill tree button to the skill its record names and builds the text of its rollover.
 * LoadFromRecord only stores the name; the id that GetRollover looks up has to be set separately
 * through SetSkill. The reasons handed to the text are filled in by the owning pane, so the
 * rollover is as current as that pane's last update.
 */
#include "Main/Windows/UISkillButton.h"

#include <list>
#include <vector>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameText.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "Main/Windows/UISkillPane.h"

namespace GAME {

void UISkillButton::LoadFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return;
    ObjectManager* objects = ObjectManager::Get();
    objects->LoadTableFile(recordName);
    // The file has to be loaded before its table is asked for; the base class then reads its own
    // keys from the same record.
    skillName = objects->GetLoadTable(recordName).GetValue("skillName", "");
    UISkillIconButton::LoadFromRecord(recordName);
}

void UISkillButton::GetRollover(UIRolloverRequest& request)
{
    const Skill* skill = skillId != 0 ? ObjectManager::Get()->GetObject<Skill>(skillId) : nullptr;
    if (skill == nullptr)
        return;
    Player* mainPlayer = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    // Without a main player the text is built with a cost of 0.
    const int cost =
        mainPlayer != nullptr ? static_cast<int>(mainPlayer->GetSkillManager().GetCurrentSkillReclamationCost()) : 0;
    const bool reallocation = ownerPane != nullptr && ownerPane->IsReallocationMode();

    std::vector<GameTextLine> lines;
    GameEngine::GenerateUISkillText(skill, lines, &reasons, false, reallocation, cost);
    std::list<GameTextString> texts;
    GameTextLineToString(lines, texts);
    request.lines.assign(texts.begin(), texts.end());
    request.placement = UIRolloverRequest::PlaceAbove;
    request.widthMode = UIRolloverRequest::WidthSample;
    request.sampleText = kRolloverSample;
    request.sampleStyle =
        gGameEngine != nullptr ? gGameEngine->GetGameTextStyleName(static_cast<GameTextClass>(kRolloverTextClass))
                               : std::string();
    const Vec2 at = GetScreenPosition(false);
    request.anchorRect = Rect(at.x, at.y, size.x, size.y);
}

} // namespace GAME
