#pragma once

#include <string>
#include <vector>

#include "Support/GameRecordWriter.h"

namespace GAME {

// The records a chest's loot is rolled from, written through the test's
// record writer (mounted by the next Mount): the level equation record, the
// loot records the chest's "tables" name, and the chest itself.
class ChestRecords
{
public:
    using Fields = std::vector<GameRecordWriter::Field>;

    // One of the six loot groups: its chance and up to six tables, each a
    // weight and the records by game difficulty (Normal, Epic, Legendary).
    struct Group
    {
        float chance = 0.0f;
        struct Table
        {
            int weight = 0;
            std::vector<std::string> byDifficulty;
        };
        std::vector<Table> tables;
    };

    // How many items a loot record drops: "numberWeights", or the two
    // formulas when either is given.
    struct Count
    {
        std::vector<int32_t> weights;
        std::string minEquation;
        std::string maxEquation;
    };

    explicit ChestRecords(GameRecordWriter& writer) : writer(writer) {}

    // A record holding "levelEquation".
    void LevelEquation(const std::string& path, const std::string& formula);
    // A loot record: the item level, the count, and groups 1 to 6 in order.
    void Loot(const std::string& path, int goldGeneratorLevel, const Count& count, const std::vector<Group>& groups);
    // A loot record that always drops one copy of that item record.
    void LootOf(const std::string& path, const std::string& item);
    // The fixed item's record: its class, the loot keys when given, and the
    // extra fields after them.
    void Chest(const std::string& path, const std::string& className, const std::string& levelEquationFile,
               const std::vector<std::string>& tables, const Fields& extra = {});

private:
    GameRecordWriter& writer;
};

} // namespace GAME
