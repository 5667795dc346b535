/*
 * Takes the level's refresh time off the cooldowns its manager holds, and words that time for the
 * skill's text. Load fills the list of seconds and GetRefreshTime turns one entry into
 * milliseconds; the cast and both text methods go through it, so what is shown and what is applied
 * agree. The cast plays its effects and cuts the cooldowns on the spot, and only the result
 * message needs the services and the engine.
 */
#include "Game/Skills/Spells/Skill_RefreshCooldown.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameText.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_RefreshCooldown, SkillActivatedBuffSelf)

Skill_RefreshCooldown::Skill_RefreshCooldown()
{
    kindLabel = "^bRefresh Cooldown of Skills";
    secondary = true;
    repeatable = false;
}

void Skill_RefreshCooldown::Load(const LoadTable& table)
{
    SkillActivatedBuffSelf::Load(table);
    // Emptied first, so no times of an earlier load remain.
    refreshTimes.clear();
    table.GetArrayReal("refreshTime", refreshTimes);
}

int Skill_RefreshCooldown::GetRefreshTime(unsigned level) const
{
    if (level == 0 || refreshTimes.empty())
        return 0;
    // Levels count from 1, the list from 0. With times {10, 20}, level 3 gives min(2, 1) = 1, so
    // 20 seconds and 20000 ms.
    const float seconds = refreshTimes[std::min<std::size_t>(level - 1, refreshTimes.size() - 1)];
    return std::max(static_cast<int>(seconds * 1000.0f), 0);
}

void Skill_RefreshCooldown::ActivateNow(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                        const WorldVec3& /*targetPosition*/)
{
    PlayHitSound(character.GetCoords().GetOrigin());
    CreateTargetFx(character.GetCoords());
    GetManager()->RefreshCooldown(GetRefreshTime(GetCurrentLevel()));
    if (SkillServicesBase* services = GetManager()->GetSkillServices(); services != nullptr && gGameEngine != nullptr)
        services->SendTargetResult(this, {character.GetObjectId()}, character.GetCoords(),
                                   gGameEngine->GetRandomSeed(), 0, false);
}

void Skill_RefreshCooldown::AddRefreshLine(GameTextClass textClass, unsigned level,
                                           std::vector<GameTextLine>& lines) const
{
    LocalizationManager* localization = LocalizationManager::Instance();
    if (localization == nullptr)
        return;
    // Below 1 ms the text without a number is used; 2500 ms is passed on as 2.5 seconds.
    const int ms = GetRefreshTime(level);
    const char16_t* text = ms < 1 ? localization->Localize("SimpleStringFormat", "tagSkillRefreshTimeInfinate")
                                  : localization->Localize("tagSkillRefreshTime", static_cast<float>(ms) * 0.001f);
    lines.emplace_back(textClass, text != nullptr ? std::u16string(text) : std::u16string(), false);
}

void Skill_RefreshCooldown::CreateUISpecializedText1(GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    if (GetCurrentLevel() > 0)
        AddRefreshLine(textClass, GetCurrentLevel(), lines);
    SkillActivatedBuffSelf::CreateUISpecializedText1(textClass, lines);
}

void Skill_RefreshCooldown::CreateUINextSpecializedText1(std::vector<GameTextLine>& lines) const
{
    const unsigned next = GetCurrentLevel() + 1;
    // The next level gets a line only if the skill can reach it and its time differs: 10 seconds
    // at both levels adds none.
    if (next <= GetUltimateLevel() && GetRefreshTime(next) != GetRefreshTime(GetCurrentLevel()))
        AddRefreshLine(static_cast<GameTextClass>(35), next, lines);
    SkillActivatedBuffSelf::CreateUINextSpecializedText1(lines);
}

} // namespace GAME
