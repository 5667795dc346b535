/*
 * Reads a set's texts and members from its record and builds the set's tooltip lines. The bonuses
 * belong to the AttributePak base, which loads from the same record and is shown at a level equal
 * to the number of worn members. Member records are normalised on loading and then compared
 * exactly, so the worn list must hold normalised records too.
 */
#include "Game/Items/ItemSet.h"

#include <algorithm>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

namespace {

std::u16string Localize(const std::string& tag)
{
    LocalizationManager* localization = LocalizationManager::Instance();
    const char16_t* text = localization != nullptr ? localization->Localize("SimpleStringFormat", tag.c_str()) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace

void ItemSet::LoadFromDatabase(const std::string& record)
{
    // Emptied first, so loading again does not append a second copy of the members.
    members.clear();
    const LoadTable* table = LoadRecordTable(record);
    if (table == nullptr)
        return;
    setName = table->GetValue("setName", "");
    setDescription = table->GetValue("setDescription", "");
    std::vector<std::string> memberRecords;
    table->GetArrayValue("setMembers", memberRecords);
    for (const std::string& member : memberRecords) {
        std::u16string name;
        CreateMemberDisplayName(member, name);
        members.emplace_back(GetNormalizedPath(member), std::move(name));
    }
    AttributePak::LoadFromDatabase(record);
}

void ItemSet::CreateMemberDisplayName(const std::string& member, std::u16string& name) const
{
    name.clear();
    const LoadTable* table = LoadRecordTable(member);
    // A member with no readable record or no tag keeps an empty name but still gets its place in
    // the list.
    const std::string tag = table != nullptr ? table->GetValue("itemNameTag", "") : "";
    if (!tag.empty())
        name = Localize(tag);
}

void ItemSet::GetUIDisplayText(const std::vector<std::string>& equippedMembers, std::vector<GameTextLine>& lines) const
{
    lines.emplace_back(GameTextClassItemSetName, Localize(setName), false);
    if (!setDescription.empty())
        lines.emplace_back(GameTextClassItemSetDescription, Localize(setDescription), true);
    for (const auto& [record, name] : members) {
        const bool worn = std::find(equippedMembers.begin(), equippedMembers.end(), record) != equippedMembers.end();
        lines.emplace_back(worn ? GameTextClassItemSetComponentAvailable : GameTextClassItemSetComponentNotAvailable,
                           name, false);
    }
    // The level is the size of the list passed in: three entries show the bonuses at level 3, and
    // an empty list shows none.
    if (!equippedMembers.empty())
        AttributePak::GetUIDisplayText(static_cast<unsigned>(equippedMembers.size()), GameTextClassItemSetBonuses, lines);
}

} // namespace GAME
