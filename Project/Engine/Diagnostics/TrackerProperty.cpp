/*
 * Builds the text forms of the statistic values, which the store puts behind a key on screen and
 * in its saved file. Numbers go through a stream with a fixed locale, while texts and item blocks
 * are joined as plain strings with a line feed after each line.
 */
#include "Engine/Diagnostics/TrackerProperty.h"

#include <locale>
#include <ostream>
#include <sstream>

namespace GAME {

namespace {

// A line of 55 '-', the rule between blocks.
std::string Rule()
{
    return std::string(55, '-');
}

// A stream that prints numbers the same way in every process locale.
class ClassicStream : public std::ostringstream
{
public:
    // Another global locale could print a decimal comma or group digits, and such commas would
    // blur with the ", " between list elements.
    ClassicStream() { imbue(std::locale::classic()); }
};

template <class T>
std::string JoinNumbers(const std::vector<T>& values)
{
    ClassicStream stream;
    for (size_t i = 0; i < values.size(); ++i)
    {
        // The separator goes before each element but the first: 1, 2, 3 become "1, 2, 3" and an
        // empty list gives an empty text.
        if (i > 0)
            stream << ", ";
        stream << values[i];
    }
    return stream.str();
}

} // namespace

void TrackerProperty::Write(std::ostream& stream) const
{
    stream << ToString();
}

const char* TrackerProperty::GetShortSeparator()
{
    return ", ";
}

const char* TrackerProperty::GetBlockSeparator()
{
    // Static because the returned pointer refers to this string's memory, which must outlive the
    // call.
    static const std::string separator = ":\n" + Rule() + "\n";
    return separator.c_str();
}

std::string TrackerInt::ToString() const
{
    return std::to_string(value);
}

std::string TrackerReal::ToString() const
{
    ClassicStream stream;
    // The stream's default precision of six significant digits applies, so 0.1234567 is printed as
    // 0.123457.
    stream << value;
    return stream.str();
}

std::string TrackerIntList::ToString() const
{
    return JoinNumbers(GetValues());
}

std::string TrackerRealList::ToString() const
{
    return JoinNumbers(GetValues());
}

std::string TrackerStringList::ToString() const
{
    std::string text;
    for (const std::string& value : GetValues())
    {
        text += value;
        text += '\n';
    }
    return text;
}

std::string TrackerItemInfoS::ToString() const
{
    std::string text = Rule() + "\n";
    text += " Base Name   : " + baseName + "\n";
    if (!prefixName.empty())
        text += " Prefix Name : " + prefixName + "\n";
    if (!suffixName.empty())
        text += " Suffix Name : " + suffixName + "\n";
    if (!createdBy.empty())
        text += " Created by  : " + createdBy + "\n";
    if (level > 0)
        text += " Level  : " + std::to_string(level) + "\n";
    if (!regionName.empty())
        text += " Region Name  : " + regionName + "\n";
    return text;
}

std::string TrackerItemInfoList::ToString() const
{
    std::string text;
    for (const TrackerItemInfoS& item : GetValues())
        text += item.ToString();
    return text;
}

std::string TrackerStringCounter::ToString() const
{
    std::string text;
    for (const Entry& entry : entries)
        text += entry.first + ", " + std::to_string(entry.second) + "\n";
    return text;
}

void TrackerStringCounter::Add(const std::string& text)
{
    // A linear search over a vector keeps the order of first appearance; its cost grows with the
    // number of different texts.
    for (Entry& entry : entries)
    {
        if (entry.first == text)
        {
            ++entry.second;
            return;
        }
    }
    entries.emplace_back(text, 1);
}

} // namespace GAME
