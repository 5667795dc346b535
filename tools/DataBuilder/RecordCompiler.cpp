/*
 * Parses a record text line by line into typed fields and hands the finished record to the shared
 * archive writer. Add splits each value text with SplitValues, tries the pieces as booleans,
 * integers and reals side by side, and stores them under the narrowest type that fits them all.
 * The writer and the record count gather the results of successive Add calls, and Build in the
 * header reads them out.
 */
#include "DataBuilder/RecordCompiler.h"

#include <set>

#include "DataBuilder/SourceText.h"
#include "Engine/Records/DatabaseArchive.h"

namespace GAME {
namespace {

// Empty pieces are kept: "a;;b" gives three values and an empty text gives one empty value, so the
// result is never empty.
std::vector<std::string> SplitValues(const std::string& text)
{
    std::vector<std::string> values;
    size_t start = 0;
    while (true)
    {
        const size_t end = text.find(';', start);
        values.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return values;
        start = end + 1;
    }
}

} // namespace

RecordCompiler::RecordCompiler() : writer(ArzWriter::Options{4, true, true})
{
}

bool RecordCompiler::Add(const std::string& path, const std::string& text, std::string& error)
{
    ArzRecord record(writer);
    std::set<std::string> names;
    const std::vector<std::string> lines = SourceText::RawLines(text);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        const std::string where = path + ":" + std::to_string(i + 1) + ": ";
        // In "name," the only comma is also the last character, so the size test is what rejects
        // it.
        const size_t comma = line.find(',');
        // "name,value," : the field ends with the second comma.
        if (comma == 0 || comma == std::string::npos || line.back() != ',' || line.size() < comma + 2)
        {
            error = where + "expected \"name,value,\"";
            return false;
        }
        const std::string name = line.substr(0, comma);
        // Further commas stay in the value: "x,a,b," gives "a,b".
        const std::string valueText = line.substr(comma + 1, line.size() - comma - 2);
        if (!names.insert(name).second)
        {
            error = where + "field \"" + name + "\" given twice";
            return false;
        }
        const std::vector<std::string> values = SplitValues(valueText);
        std::vector<int32_t> ints;
        std::vector<float> reals;
        std::vector<uint32_t> bools;
        bool allInts = true;
        bool allReals = true;
        bool allBools = true;
        for (const std::string& value : values)
        {
            if (allBools && (value == "true" || value == "false"))
                bools.push_back(value == "true" ? 1u : 0u);
            else
                allBools = false;
            int64_t integer = 0;
            float real = 0.0f;
            // A whole number outside 32 bits is no integer here, so 3000000000 ends up as a real.
            if (allInts && SourceText::ToInt(value, integer) && integer >= INT32_MIN && integer <= INT32_MAX)
                ints.push_back(static_cast<int32_t>(integer));
            else
                allInts = false;
            if (allReals && SourceText::ToFloat(value, real))
                reals.push_back(real);
            else
                allReals = false;
        }
        // A list that lost its flag may be only partly filled, so the flags decide which one is
        // used. "1;2.5" leaves one entry in ints and two in reals, and is stored as reals.
        if (allBools)
            record.Bools(name, bools);
        else if (allInts)
            record.Ints(name, ints);
        else if (allReals)
            record.Reals(name, reals);
        else
            record.Strings(name, values);
    }
    writer.AddRecord(DatabaseArchive::NormalizePath(path), record);
    ++count;
    return true;
}

} // namespace GAME
