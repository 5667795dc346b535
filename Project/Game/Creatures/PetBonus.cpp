/*
 * Reads one pet bonus record and answers questions about it: which pets it covers, what it adds to
 * a price and how it reads on screen. Load has to come first, since the later calls use the record
 * name, type names and attributes it stores. Installing and removing change nothing in this
 * object; they hand the character's id, the record name and the level to the game engine. An empty
 * type list stands for all pets, both when matching and in the text.
 */
#include "Game/Creatures/PetBonus.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

void PetBonus::Load(const std::string& record)
{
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
    return table != nullptr && std::string(table->GetValue("Class", "")) == kRecordClass;
}

bool PetBonus::AppliesToPetTypes(const std::vector<std::string>& petTypes) const
{
    // A pet without types, or a bonus without a type list, counts as a match rather than a miss.
    if (petTypes.empty() || petTypeNames.empty())
        return true;
    // One shared name is enough: a pet with types A and B matches a bonus that lists B and C.
    return std::any_of(petTypes.begin(), petTypes.end(), [this](const std::string& type) {
        return std::find(petTypeNames.begin(), petTypeNames.end(), type) != petTypeNames.end();
    });
}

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

void PetBonus::ContributeCost(int& cost, float& marketAdjustment) const
{
    // Both values are added to, so a caller can pass the same totals through several bonuses: a
    // cost of 100 with a petBonusCost of 25 becomes 125.
    cost += petBonusCost;
    marketAdjustment += marketAdjustmentPercent;
}

void PetBonus::GetUIDisplayText(GameTextClass headerStyle, std::vector<GameTextLine>& lines, unsigned level) const
{
    AppendBlankTextLine(lines);
    LocalizationManager* text = LocalizationManager::Instance();
    // A null text still adds a line, an empty one, so that no string is built from a null pointer.
    const auto line = [&lines](GameTextClass style, const char16_t* value) {
        lines.emplace_back(style, value != nullptr ? std::u16string(value) : std::u16string(), false);
    };
    if (text != nullptr) {
        switch (petTypeNames.size()) {
        case 0:
            line(GameTextClassPetBonusTitle, text->Localize("SimpleStringFormat", "xtagPetBonusNameAllPets"));
            break;
        case 1:
            line(GameTextClassPetBonusTitle, text->Localize("xtagPetBonusNameOnePet", petTypeNames[0]));
            break;
        case 2:
            line(GameTextClassPetBonusTitle,
                 text->Localize("xtagPetBonusNameTwoPets", petTypeNames[0], petTypeNames[1]));
            break;
        // Three or more names no longer fit one title, so three names give a header in the
        // caller's style and then three title lines.
        default:
            line(headerStyle, text->Localize("SimpleStringFormat", "xtagPetBonusNameManyPets"));
            for (const std::string& name : petTypeNames)
                line(GameTextClassPetBonusTitle, text->Localize("SimpleStringFormat", name));
            break;
        }
    }
    attributePak.GetUIDisplayText(level, GameTextClassPetBonus, lines);
}

} // namespace GAME
