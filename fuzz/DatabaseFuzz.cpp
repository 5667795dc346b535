// The record database (".arz"): load the bytes alone and merged over a small
// good database, then read every record through the typed-table reader. A
// refused archive leaves the database as it was.
#include "Engine/Core/BinaryReader.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTableBinary.h"
#include "FuzzSupport.h"
#include "Writers/ArzWriter.h"

using namespace GAME;

namespace {

const std::vector<uint8_t>& BaseDatabase()
{
    static const std::vector<uint8_t> bytes = [] {
        ArzWriter writer;
        writer.AddRecord("records\\base.dbr", ArzRecord(writer).Ints("level", {3}).Strings("name", {"base"}));
        return writer.Build();
    }();
    return bytes;
}

void ReadEveryRecord(DatabaseArchive& database)
{
    // Record paths are texts of the table; asking for every text finds them.
    const unsigned count = std::min(database.GetStringTable().GetCount(), 2000u);
    for (unsigned id = 0; id < count; ++id) {
        const char* text = database.GetString(static_cast<int>(id));
        FUZZ_CHECK(text != nullptr);
        const uint8_t* record = nullptr;
        uint32_t recordSize = 0;
        if (!database.GetRecord(text, record, recordSize))
            continue;
        BinaryReader reader(record, recordSize);
        LoadTableBinary table(&database);
        table.Deserialize(reader);
        table.GetInt("level", 0);
        table.GetValue("name", "");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        DatabaseArchive database;
        if (database.Load(data, static_cast<uint32_t>(size), false))
            ReadEveryRecord(database);
    }
    {
        DatabaseArchive database;
        const std::vector<uint8_t>& base = BaseDatabase();
        FUZZ_CHECK(database.Load(base.data(), static_cast<uint32_t>(base.size()), false));
        const unsigned records = database.GetRecordCount();
        const unsigned texts = database.GetStringTable().GetCount();
        if (!database.Load(data, static_cast<uint32_t>(size), true)) {
            FUZZ_CHECK(database.GetRecordCount() == records);
            FUZZ_CHECK(database.GetStringTable().GetCount() == texts);
        }
        ReadEveryRecord(database);
    }
    return 0;
}
