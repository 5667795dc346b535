/*
 * Loot tables and items with predictable results: the table reads its rolls from its record and
 * deals them out by a counter, leaving the random source unused, and the item makes its name from
 * localized tags. UseLootDoubles ties both classes into a test that names them only in records.
 */
#include "Support/Game/LootDoubles.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"

namespace GAME {

GAME_REGISTER_CLASS(TestLootTable, LootBase)
GAME_REGISTER_CLASS(TestLootItem, Item)

int TestLootTable::lastParentLevel = -1;
// Shared by all tables and not reset by Load, so a value lasts from one test to the next unless
// the test sets it back.
int TestLootTable::lastAverageLevel = -1;

void TestLootTable::Load(const LoadTable& table)
{
    LootBase::Load(table);
    table.GetArrayValue("rolls", rolls);
}

void TestLootTable::SetLevel(unsigned parentLevel, unsigned averagePlayerLevel)
{
    lastParentLevel = static_cast<int>(parentLevel);
    lastAverageLevel = static_cast<int>(averagePlayerLevel);
}

void TestLootTable::GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random,
                                int& /*depth*/)
{
    OverrideTest(item, prefix, suffix, random);
}

void TestLootTable::OverrideTest(std::string& item, std::string& prefix, std::string& suffix, RandomUniform&)
{
    // Cleared first, so a table without rolls gives three empty names and not the caller's old
    // ones.
    item.clear();
    prefix.clear();
    suffix.clear();
    if (rolls.empty())
        return;
    // With two rolls the calls give 0, 1, 0 and so on.
    const std::string& roll = rolls[next++ % rolls.size()];
    std::string* parts[] = {&item, &prefix, &suffix};
    size_t part = 0;
    // "a;;c" gives item "a", no prefix and suffix "c"; text after a third semicolon is dropped.
    for (char c : roll) {
        if (c == ';')
            ++part;
        else if (part < 3)
            parts[part]->push_back(c);
    }
}

void TestLootItem::Load(const LoadTable& table)
{
    Item::Load(table);
    nameTag = table.GetValue("description", "");
}

std::u16string TestLootItem::GetGameDescription(bool, bool) const
{
    LocalizationManager* localization = LocalizationManager::Instance();
    std::u16string name = localization->Localize(nameTag.c_str());
    ItemReplicaInfo info;
    GetItemReplicaInfo(info);
    if (info.prefixName.empty())
        return name;
    // A prefix whose record can't be loaded leaves the plain name. A suffix is not looked at.
    const LoadTable* prefix = ObjectManager::Get()->LoadTableFile(info.prefixName);
    if (prefix == nullptr)
        return name;
    return std::u16string(localization->Localize(prefix->GetValue("description", ""))) + u" " + name;
}

void UseLootDoubles()
{
    TestLootTable::GetStaticClassInfo();
    TestLootItem::GetStaticClassInfo();
}

} // namespace GAME
