// Text records (".dbr"): read the text, ask every key it holds as each type,
// and read its written form again.
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/TextParser.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

std::string Written(const LoadTable& table)
{
    std::FILE* file = std::tmpfile();
    if (file == nullptr)
        std::abort();
    table.Serialize(file);
    std::string text;
    std::rewind(file);
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    std::fclose(file);
    return text;
}

void Read(LoadTable& table, const std::string& text)
{
    BasicTextParser<char> parser(text.data(), static_cast<unsigned>(text.size()));
    table.Deserialize(parser);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoadTable table;
    Read(table, text);

    // Every token of the text is tried as a key.
    BasicTextParser<char> keys(text.data(), static_cast<unsigned>(text.size()));
    for (int i = 0; i < 64 && !keys.IsAtEnd(); ++i) {
        const std::string key = keys.GetToken();
        table.GetValue(key, "");
        table.GetInt(key, 0);
        table.GetFloat(key, 0.0f);
        table.GetBool(key, false);
        std::vector<int> ints;
        table.GetArrayInt(key, ints);
        std::vector<float> reals;
        table.GetArrayReal(key, reals);
        std::vector<std::string> values;
        table.GetArrayValue(key, values);
        table.GetArrayValue(key, 7u, "");
        table.GetNumElementsForField(key);
    }

    // The written form goes through the same reader (its round trip is not
    // checked: keys made of punctuation or quotes are not written back as
    // they were read).
    LoadTable copy;
    Read(copy, Written(table));
    return 0;
}
