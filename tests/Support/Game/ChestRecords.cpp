/*
 * Builds the field lists of chest, loot and level equation records and hands each finished list to
 * the test's record writer. Optional values left empty produce no key at all, so a test can tell a
 * missing key from a given one.
 */
#include "Support/Game/ChestRecords.h"

namespace GAME {

void ChestRecords::LevelEquation(const std::string& path, const std::string& formula)
{
    writer.Record(path, {{"levelEquation", formula}});
}

void ChestRecords::Loot(const std::string& path, int goldGeneratorLevel, const Count& count,
                        const std::vector<Group>& groups)
{
    Fields fields = {{"goldGeneratorLevel", static_cast<int32_t>(goldGeneratorLevel)}};
    if (!count.weights.empty())
        fields.push_back({"numberWeights", count.weights});
    if (!count.minEquation.empty())
        fields.push_back({"numSpawnMinEquation", count.minEquation});
    if (!count.maxEquation.empty())
        fields.push_back({"numSpawnMaxEquation", count.maxEquation});
    for (std::size_t group = 0; group < groups.size(); ++group) {
        // Keys count from 1 while the vectors count from 0: groups[0].tables[1] becomes
        // "loot1Name2" and "loot1Weight2", beside the group's "loot1Chance".
        const std::string loot = "loot" + std::to_string(group + 1);
        fields.push_back({loot + "Chance", groups[group].chance});
        for (std::size_t table = 0; table < groups[group].tables.size(); ++table) {
            const std::string number = std::to_string(table + 1);
            fields.push_back({loot + "Name" + number, groups[group].tables[table].byDifficulty});
            fields.push_back({loot + "Weight" + number, static_cast<int32_t>(groups[group].tables[table].weight)});
        }
    }
    writer.Record(path, fields);
}

void ChestRecords::LootOf(const std::string& path, const std::string& item)
{
    // No weights, so both formulas set the count: 1+0 gives a minimum and maximum of 1. The single
    // group has chance 100 and one table of weight 1, naming the same item for all three
    // difficulties.
    Loot(path, 0, Count{{}, "1+0", "1+0"}, {Group{100.0f, {{1, {item, item, item}}}}});
}

void ChestRecords::Chest(const std::string& path, const std::string& className, const std::string& levelEquationFile,
                         const std::vector<std::string>& tables, const Fields& extra)
{
    Fields fields = {{"Class", className}};
    if (!levelEquationFile.empty())
        fields.push_back({"levelEquationFile", levelEquationFile});
    if (!tables.empty())
        fields.push_back({"tables", tables});
    fields.insert(fields.end(), extra.begin(), extra.end());
    writer.Record(path, fields);
}

} // namespace GAME
