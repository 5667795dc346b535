#pragma once

#include <string>
#include <vector>

#include "Game/Items/Item.h"
#include "Game/Items/LootBase.h"

namespace GAME {

// A loot table whose rolls its record lists: "rolls" holds texts
// "base;prefix;suffix", handed out in turn, starting over after the last.
// The levels it was given are kept for the test to see.
class TestLootTable : public LootBase
{
    GAME_DECLARE_CLASS(TestLootTable)

public:
    void Load(const LoadTable& table) override;
    void SetLevel(unsigned parentLevel, unsigned averagePlayerLevel) override;
    // A roll and a test roll alike hand out the next of the listed rolls.
    void GetLootName(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random,
                     int& depth) override;
    void OverrideTest(std::string& item, std::string& prefix, std::string& suffix, RandomUniform& random) override;

    // The levels of the last SetLevel of any table, -1 before one.
    static int lastParentLevel;
    static int lastAverageLevel;

private:
    std::vector<std::string> rolls;
    size_t next = 0;
};

// An item named by the localized text of its record's "description" tag,
// after the text of its prefix record's "description" tag when it has one,
// joined by a blank.
class TestLootItem : public Item
{
    GAME_DECLARE_CLASS(TestLootItem)

public:
    void Load(const LoadTable& table) override;
    std::u16string GetGameDescription(bool, bool) const override;

private:
    std::string nameTag;
};

// Makes sure the two classes are registered in the class registry.
void UseLootDoubles();

} // namespace GAME
