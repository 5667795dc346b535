/*
 * Reads a record's race list and its four per-level value lists, adds the chosen level's values to
 * an attack's sums, and writes them as text lines. The two create functions return a bonus only if
 * loading filled at least one list. The sums take part only when the bonus shares a race with the
 * other side, while the text does no matching and covers each race held. Both paths read the
 * values through the same four getters.
 */
#include "Game/Attributes/RacialBonus.h"

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/AttributeValues.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

void RacialBonus::LoadFromTable(const LoadTable& table)
{
    // Emptied first, so loading a second record into the same object keeps nothing of the first.
    races.clear();
    percentDamage.clear();
    absoluteDamage.clear();
    percentDefense.clear();
    absoluteDefense.clear();
    table.GetArrayValue("racialBonusRace", races);
    table.GetArrayReal("racialBonusPercentDamage", percentDamage);
    table.GetArrayReal("racialBonusAbsoluteDamage", absoluteDamage);
    table.GetArrayReal("racialBonusPercentDefense", percentDefense);
    table.GetArrayReal("racialBonusAbsoluteDefense", absoluteDefense);
}

RacialBonus* RacialBonus::CreateFromTable(const LoadTable& table)
{
    auto* bonus = new RacialBonus();
    bonus->LoadFromTable(table);
    // Races without values, or values without races, still make a bonus: it counts as empty only
    // when all five lists are.
    if (bonus->IsEmpty())
    {
        delete bonus;
        return nullptr;
    }
    return bonus;
}

RacialBonus* RacialBonus::CreateFromRecord(const std::string& recordName)
{
    if (recordName.empty())
        return nullptr;
    ObjectManager* objects = ObjectManager::Get();
    const LoadTable* table = objects != nullptr ? objects->LoadTableFile(recordName) : nullptr;
    return table != nullptr ? CreateFromTable(*table) : nullptr;
}

bool RacialBonus::IsEmpty() const
{
    return races.empty() && percentDamage.empty() && absoluteDamage.empty() && percentDefense.empty() &&
           absoluteDefense.empty();
}

float RacialBonus::GetPercentDamage(unsigned level) const
{
    return AtLevel(percentDamage, level);
}

float RacialBonus::GetAbsoluteDamage(unsigned level) const
{
    return AtLevel(absoluteDamage, level);
}

float RacialBonus::GetPercentDefense(unsigned level) const
{
    return AtLevel(percentDefense, level);
}

float RacialBonus::GetAbsoluteDefense(unsigned level) const
{
    return AtLevel(absoluteDefense, level);
}

void RacialBonus::AddDamage(const std::vector<std::string>& targetRaces, RacialBonus_Damage& out,
                            unsigned level) const
{
    // One shared race is enough, and the values go in once however many races match.
    if (!ListsSharePath(races, targetRaces))
        return;
    out.percent += GetPercentDamage(level);
    out.absolute += GetAbsoluteDamage(level);
}

void RacialBonus::AddDefense(const std::vector<std::string>& attackerRaces, RacialBonus_Defense& out,
                             unsigned level) const
{
    if (!ListsSharePath(races, attackerRaces))
        return;
    out.percent += GetPercentDefense(level);
    out.absolute += GetAbsoluteDefense(level);
}

void RacialBonus::AppendLines(const char* tag, float value, GameTextClass textClass,
                              std::vector<GameTextLine>& lines) const
{
    LocalizationManager* localization = LocalizationManager::Instance();
    // Without a game engine the race string from the record is shown in place of its plural name.
    for (const std::string& race : races)
    {
        // The plural name is a tag the text fills in.
        const std::string plural = gGameEngine != nullptr ? gGameEngine->GetMonsterRaceTagPlural(race) : race;
        lines.emplace_back(textClass, localization->Localize(tag, static_cast<double>(value), plural), false);
    }
}

void RacialBonus::GetUIDisplayText(unsigned level, GameTextClass textClass, std::vector<GameTextLine>& lines) const
{
    // Each value is 0 at level 0, so comparing from there leaves exactly the values that are not 0
    // at the level.
    GetUIDisplayNextText(0, level, textClass, lines);
}

void RacialBonus::GetUIDisplayNextText(unsigned level, unsigned nextLevel, GameTextClass textClass,
                                       std::vector<GameTextLine>& lines) const
{
    struct Value
    {
        const char* tag;
        float (RacialBonus::*get)(unsigned) const;
    };
    // The table order is the line order: with two races and two changed values, both races' lines
    // for the first value come before those for the second.
    static constexpr Value kValues[] = {
        {"RacialBonusPercentDamage", &RacialBonus::GetPercentDamage},
        {"RacialBonusAbsoluteDamage", &RacialBonus::GetAbsoluteDamage},
        {"RacialBonusPercentDefense", &RacialBonus::GetPercentDefense},
        {"RacialBonusAbsoluteDefense", &RacialBonus::GetAbsoluteDefense},
    };
    for (const Value& entry : kValues)
    {
        const float next = (this->*entry.get)(nextLevel);
        // With values 5, 5, 8, going from level 1 to 2 adds nothing and from 2 to 3 shows 8. A
        // value that falls to 0 also gets its line, showing 0.
        if (next != (this->*entry.get)(level))
            AppendLines(entry.tag, next, textClass, lines);
    }
}

} // namespace GAME
