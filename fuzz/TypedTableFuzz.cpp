// Typed tables from binary records: read the bytes as one record whose name
// ids point into a small string table, and ask each name as every type.
#include "Engine/Core/BinaryReader.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTableBinary.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

const char* const kNames[] = {"level", "name", "scale", "flags", "Class", "empty"};

DatabaseArchive& Database()
{
    static DatabaseArchive* database = [] {
        auto* made = new DatabaseArchive();
        for (const char* name : kNames)
            made->GetOrAddStringId(std::string(name));
        return made;
    }();
    return *database;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BinaryReader reader(data, static_cast<uint32_t>(size));
    LoadTableBinary table(&Database());
    table.Deserialize(reader);
    for (const char* name : kNames) {
        table.GetValue(name, "");
        table.GetInt(name, 0);
        table.GetFloat(name, 0.0f);
        table.GetBool(name, false);
        std::vector<int> ints;
        table.GetArrayInt(name, ints);
        std::vector<float> reals;
        table.GetArrayReal(name, reals);
        std::vector<std::string> values;
        table.GetArrayValue(name, values);
        const unsigned count = table.GetNumElementsForField(name);
        table.GetArrayInt(name, count + 3, 0);
        table.GetArrayReal(name, count, 0.0f);
        table.GetArrayValue(name, 0u, "");
    }
    return 0;
}
