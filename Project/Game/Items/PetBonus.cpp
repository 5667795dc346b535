/*
 * Reads a pet bonus from a record, tells which pets it fits, has the game engine install or remove
 * it, and writes its tooltip lines. CreateFromRecord is the checked way in: it loads the object
 * and then runs its post-load step. The record name kept by Load is what later identifies the
 * bonus to the engine, so installing and removing need a loaded object. Both tooltip methods put
 * the pet names first and the attribute lines after them.
 */
#include "Game/Items/PetBonus.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

std::unique_ptr<PetBonus> PetBonus::CreateFromRecord(const std::string& record)
{
    ObjectManager* objects = ObjectManager::Get();
    // The manager and the table are checked here because Load uses the manager without a test and
    // has no way to report a missing record.
    if (record.empty() || objects == nullptr || objects->LoadTableFile(record) == nullptr)
        return nullptr;
    auto bonus = std::make_unique<PetBonus>();
    bonus->Load(record);
    bonus->PostLoad();
    return bonus;
}

void PetBonus::Load(const std::string& record)
{
    // Stored before the table is looked up, so the name is set even when the record is missing and
    // the fields below keep their values.
    recordName = record;
    attributePak.Load(record);
    const LoadTable* table = ObjectManager::Get()->LoadTableFile(record);
    if (table == nullptr)
        return;
    table->GetArrayValue("petTypeNames", petTypeNames);
    marketAdjustmentPercent = table->GetFloat("marketAdjustmentPercent", 0.0f);
    petBonusCost = table->GetInt("petBonusCost", 0);
}

bool PetBonus::IsPetBonusRecord(const std::string& record)
{
    const LoadTable* table = record.empty() ? nullptr : ObjectManager::Get()->LoadTableFile(record);
    // The class must match exactly, case included; an empty name or a missing record gives false.
    return table != nullptr && std::string(table->GetValue("Class", "")) == kRecordClass;
}

bool PetBonus::AppliesToPetTypes(const std::vector<std::string>& petTypes) const
{
    // An empty list on either side means no restriction, so a bonus without names fits every pet.
    if (petTypes.empty() || petTypeNames.empty())
        return true;
    // Pet type names are record-like names: case and slash direction do not count.
    return ListsSharePath(petTypeNames, petTypes);
}

// Acts only for a controlling character and does nothing for others. The engine receives the
// record name and level, not this object.
void PetBonus::InstallOnCharacter(Character& character, unsigned level) const
{
    if (character.IsControllingCharacter() && gGameEngine != nullptr)
        gGameEngine->InstallPetBonus(character.GetObjectId(), recordName, level);
}

void PetBonus::RemoveFromCharacter(Character& character, unsigned level) const
{
    if (character.IsControllingCharacter() && gGameEngine != nullptr)
        gGameEngine->UninstallPetBonus(character.GetObjectId(), recordName, level);
}

// Adds to the caller's running totals, so several bonuses can be summed; the caller sets the
// starting values.
void PetBonus::ContributeCost(int& cost, float& marketAdjustment) const
{
    cost += petBonusCost;
    marketAdjustment += marketAdjustmentPercent;
}

void PetBonus::AppendPetTypeLines(GameTextClass headerStyle, GameTextClass nameStyle,
                                  std::vector<GameTextLine>& lines) const
{
    // Added before the text manager is tested, so the caller gets this blank line even when no
    // names can be written.
    AppendBlankTextLine(lines);
    LocalizationManager* text = LocalizationManager::Instance();
    if (text == nullptr)
        return;
    const auto line = [&lines](GameTextClass style, const char16_t* value) {
        lines.emplace_back(style, value != nullptr ? std::u16string(value) : std::u16string(), false);
    };
    // Up to two names fit in one line in the name style, and only longer lists use the header
    // style. Three names give five lines: the blank, the header and one for each name.
    switch (petTypeNames.size()) {
    case 0:
        line(nameStyle, text->Localize("SimpleStringFormat", "xtagPetBonusNameAllPets"));
        break;
    case 1:
        line(nameStyle, text->Localize("xtagPetBonusNameOnePet", petTypeNames[0]));
        break;
    case 2:
        line(nameStyle, text->Localize("xtagPetBonusNameTwoPets", petTypeNames[0], petTypeNames[1]));
        break;
    default:
        line(headerStyle, text->Localize("SimpleStringFormat", "xtagPetBonusNameManyPets"));
        for (const std::string& name : petTypeNames)
            line(nameStyle, text->Localize("SimpleStringFormat", name));
        break;
    }
}

void PetBonus::GetUIDisplayText(GameTextClass headerStyle, std::vector<GameTextLine>& lines, unsigned level) const
{
    AppendPetTypeLines(headerStyle, GameTextClassPetBonusTitle, lines);
    attributePak.GetUIDisplayText(level, GameTextClassPetBonus, lines);
}

void PetBonus::GetUIDisplayNextText(GameTextClass headerStyle, std::vector<GameTextLine>& lines, unsigned level,
                                    unsigned nextLevel) const
{
    const size_t before = lines.size();
    AppendPetTypeLines(headerStyle, GameTextClassPetBonusNextTitle, lines);
    const size_t named = lines.size();
    attributePak.GetUIDisplayNextText(level, nextLevel, GameTextClassPetBonusNext, lines);
    // Nothing changes at the next level: every line this call added goes, so
    // a long list of pet names leaves no header behind either.
    if (lines.size() == named)
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
}

} // namespace GAME
