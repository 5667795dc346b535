// The string table: read the bytes (whole or damaged); whatever was kept
// writes out and reads back as the same texts.
#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/StringTable.h"
#include "FuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    StringTable table;
    table.Read(reader);
    // The same bytes added over a table that holds texts already.
    StringTable merged;
    merged.AddString("kept");
    BinaryReader again(data, static_cast<uint32_t>(size));
    std::vector<uint32_t> ids;
    merged.AddTexts(again, ids);
    for (uint32_t id : ids)
        FUZZ_CHECK(merged.GetString(static_cast<int>(id)) != nullptr);

    BinaryWriter writer(64u);
    table.Write(writer);
    BinaryReader written(writer.GetBuffer(), writer.GetSize());
    StringTable copy;
    FUZZ_CHECK(copy.Read(written));
    FUZZ_CHECK(copy.GetCount() == table.GetCount());
    for (unsigned id = 0; id < table.GetCount(); ++id) {
        FUZZ_CHECK(std::strcmp(copy.GetString(static_cast<int>(id)), table.GetString(static_cast<int>(id))) == 0);
        table.GetIndex(std::string(table.GetString(static_cast<int>(id))));
    }
    return 0;
}
