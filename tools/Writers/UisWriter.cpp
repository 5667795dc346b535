/*
 * Builds skin text by appending to one string, each call returning the writer for chaining. Both
 * Area forms end in Block, which formats the entries in the order given.
 */
#include "Writers/UisWriter.h"

#include <charconv>

namespace GAME {

namespace {

std::string Number(float value)
{
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same float,
    // such as 0.1, whatever the locale. It adds no terminator, hence the string built from both
    // ends.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string Quoted(const std::string& value) { return "\"" + value + "\""; }

} // namespace

UisWriter& UisWriter::Area(const std::string& name, const std::string& bitmap, float x, float y, float width,
                           float height)
{
    return Area(name, bitmap, Region(x, y, width, height));
}

UisWriter& UisWriter::Area(const std::string& name, const std::string& bitmap, const std::string& regionText)
{
    std::vector<std::pair<std::string, std::string>> entries;
    if (!name.empty())
        entries.emplace_back("name", Quoted(name));
    if (!bitmap.empty())
        entries.emplace_back("bitmap", Quoted(bitmap));
    if (!regionText.empty())
        entries.emplace_back("region", regionText);
    // With all three values empty, this still writes a block with no entries.
    return Block(entries);
}

UisWriter& UisWriter::Block(const std::vector<std::pair<std::string, std::string>>& entries)
{
    text += "Area\n{\n";
    // Values are written unquoted, so callers of Block must add any quotes themselves.
    for (const auto& [keyword, value] : entries)
        text += "    " + keyword + " = " + value + "\n";
    text += "}\n";
    return *this;
}

UisWriter& UisWriter::Raw(const std::string& more)
{
    text += more;
    return *this;
}

std::string UisWriter::Region(float x, float y, float width, float height)
{
    return "(" + Number(x) + ", " + Number(y) + ", " + Number(width) + ", " + Number(height) + ")";
}

} // namespace GAME
