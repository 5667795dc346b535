/*
 * Runs the life of one skill icon and fills in its rollover. The refreshed flag is a handshake
 * with the strip: a scan sets it, and each update uses it up, so the scan has to come before the
 * icons' update. A new icon starts out refreshed and so gets through its first update.
 */
#include "Main/Hud/UIActiveSkillIcon.h"

#include <list>
#include <vector>

#include "Engine/Records/ObjectManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameText.h"
#include "Game/Skills/Skill.h"
#include "Main/Hud/UIActiveSkillStrip.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"

namespace GAME {

UIActiveSkillIcon::UIActiveSkillIcon(UIActiveSkillStrip* strip, uint32_t skillId) : skill(skillId), strip(strip) {}

void UIActiveSkillIcon::Update(int /*elapsed*/)
{
    // Looked up by id every time, since the skill may be gone while its icon still stands.
    const bool alive = ObjectManager::Get()->GetObject<Skill>(skill) != nullptr;
    if (!alive || !refreshed) {
        // The strip deletes this icon: nothing may touch it afterwards.
        if (strip != nullptr)
            strip->RemoveIcon(skill);
        return;
    }
    refreshed = false;
}

void UIActiveSkillIcon::GetRollover(UIRolloverRequest& request)
{
    const Skill* shown = ObjectManager::Get()->GetObject<Skill>(skill);
    if (shown == nullptr)
        return;
    request.size[0] = kRolloverWidth;
    request.placement = UIRolloverRequest::PlaceBelow;
    request.widthMode = UIRolloverRequest::WidthSample;
    request.sampleText = kRolloverSample;
    request.sampleStyle = gGameEngine != nullptr
                              ? gGameEngine->GetGameTextStyleName(static_cast<GameTextClass>(kRolloverTextClass))
                              : std::string();
    // The heading comes as structured lines; they are turned into strings before going into the
    // request.
    std::vector<GameTextLine> lines;
    shown->CreateUISkillHeading(lines);
    std::list<GameTextString> texts;
    GameTextLineToString(lines, texts);
    request.lines.assign(texts.begin(), texts.end());
    const Vec2 at = GetScreenPosition(false);
    request.anchorRect = Rect(at.x, at.y, size.x, size.y);
}

} // namespace GAME
