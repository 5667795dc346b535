/*
 * Builds two small archives in memory, loads them one after the other into one DatabaseArchive and
 * asks it for the record paths of a class. The second load works on top of the first, so the order
 * of the two calls decides which class a shared path ends up with. Results are compared as whole
 * vectors, so order counts as well as content.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/DatabaseArchive.h"
#include "Writers/ArzWriter.h"

namespace GAME {

namespace {

void AddRecord(ArzWriter& writer, const std::string& path, const std::string& className)
{
    ArzRecord record(writer);
    record.Strings("Class", {className});
    writer.AddRecord(path, record.GetBytes(), className);
}

bool Load(DatabaseArchive& archive, const std::vector<uint8_t>& bytes)
{
    return archive.Load(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
}

} // namespace

TEST(RecordsOfClassTest, NamesTheRecordsOfExactlyThatClassInTableOrderAfterWhatIsThere)
{
    ArzWriter base;
    AddRecord(base, "records\\loot\\b.dbr", "LootItemTable_FixedWeight");
    AddRecord(base, "records\\loot\\a.dbr", "LootItemTable_FixedWeight");
    AddRecord(base, "records\\loot\\dyn.dbr", "LootItemTable_DynWeight");
    // This name and the next differ from the wanted class in case or by one trailing letter, which
    // catches loose or prefix matching.
    AddRecord(base, "records\\loot\\lower.dbr", "lootitemtable_fixedweight");
    AddRecord(base, "records\\loot\\longer.dbr", "LootItemTable_FixedWeightX");
    // A later archive replaces a record in its place and appends a new one.
    ArzWriter mod;
    AddRecord(mod, "records\\loot\\a.dbr", "LootItemTable_DynWeight");
    AddRecord(mod, "records\\loot\\c.dbr", "LootItemTable_FixedWeight");

    DatabaseArchive archive;
    ASSERT_TRUE(Load(archive, base.Build()));
    ASSERT_TRUE(Load(archive, mod.Build()));

    std::vector<std::string> names = {"kept"};
    archive.GetRecordsOfClass("LootItemTable_FixedWeight", names);
    // The replaced a.dbr now has the other class, so it drops out here.
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "records\\loot\\b.dbr", "records\\loot\\c.dbr"}));

    names.clear();
    archive.GetRecordsOfClass("LootItemTable_DynWeight", names);
    // a.dbr keeps its second place in the table and so comes before dyn.dbr, the third.
    EXPECT_EQ(names, (std::vector<std::string>{"records\\loot\\a.dbr", "records\\loot\\dyn.dbr"}));

    names.clear();
    archive.GetRecordsOfClass("", names);
    archive.GetRecordsOfClass("Nothing", names);
    EXPECT_TRUE(names.empty());
}

} // namespace GAME
