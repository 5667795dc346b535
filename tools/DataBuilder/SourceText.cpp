/*
 * Supplies the file access, line splitting and strict word parsing that the record, shader and
 * texture compilers build on. Text flows from ReadFile through RawLines, and for statement
 * languages on through SplitLines, whose words then go to the number and colour parsers. The
 * functions share no state and report failure by returning false, leaving the message to the
 * caller.
 */
#include "DataBuilder/SourceText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace GAME {

bool SourceText::ReadFile(const std::string& path, std::string& text)
{
    // Binary mode keeps the bytes unchanged for ReadBytes; RawLines deals with carriage returns in
    // text.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    // An empty file counts as read: copying nothing sets the fail bit of `buffer`, not of `in`.
    return !in.bad();
}

bool SourceText::ReadBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::string text;
    if (!ReadFile(path, text))
        return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

bool SourceText::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The error code keeps create_directories from throwing on a file system error. Its value is
    // not looked at, because a missing folder makes the open below fail.
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late write error, such as a full disk, is seen by
    // the test that follows.
    out.close();
    return static_cast<bool>(out);
}

bool SourceText::WriteText(const std::string& path, const std::string& text)
{
    return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Empty lines inside the text are kept, so index + 1 is the line number that callers report. A
// final line end adds no extra line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> SourceText::RawLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<SourceLine> SourceText::SplitLines(const std::string& text)
{
    std::vector<SourceLine> lines;
    const std::vector<std::string> raw = RawLines(text);
    for (size_t i = 0; i < raw.size(); ++i)
    {
        std::string line = raw[i];
        const size_t comment = line.find('#');
        // The cut comes before the split into words, so a '#' in the middle of a word starts a
        // comment too.
        if (comment != std::string::npos)
            line.erase(comment);
        SourceLine split;
        split.number = static_cast<int>(i) + 1;
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            split.words.push_back(word);
        // Callers read words[0] and words.back() without a check and rely on blank lines being
        // dropped here. The number still counts them.
        if (!split.words.empty())
            lines.push_back(std::move(split));
    }
    return lines;
}

// from_chars takes no leading blank or '+', and reports overflow. On false `value` may already
// have changed: "12x" stores 12 before the end test fails.
bool SourceText::ToInt(const std::string& word, int64_t& value)
{
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    return !word.empty() && result.ec == std::errc() && result.ptr == end;
}

bool SourceText::ToFloat(const std::string& word, float& value)
{
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value);
    // from_chars accepts "inf" and "nan" as numbers, hence the isfinite test.
    return !word.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

bool SourceText::ToColor(const std::string& word, uint8_t rgba[4])
{
    if (word.size() != 6 && word.size() != 8)
        return false;
    uint32_t value = 0;
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, value, 16);
    // The end test also refuses a prefix: "0xFF00" has six characters, but parsing stops at the
    // 'x'.
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    // The shift makes room for the alpha byte, so "FF8000" becomes 0xFF8000FF and gives 255, 128,
    // 0, 255.
    if (word.size() == 6)
        value = (value << 8) | 0xFFu;
    rgba[0] = static_cast<uint8_t>(value >> 24);
    rgba[1] = static_cast<uint8_t>(value >> 16);
    rgba[2] = static_cast<uint8_t>(value >> 8);
    rgba[3] = static_cast<uint8_t>(value);
    return true;
}

// Decodes one code point per turn. On false `out` holds what was decoded before the bad sequence.
bool SourceText::Utf8ToUtf16(const std::string& text, std::u16string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0;
        int extra = 0;
        if (lead < 0x80)
            code = lead;
        else if ((lead & 0xE0) == 0xC0)
            code = lead & 0x1F, extra = 1;
        else if ((lead & 0xF0) == 0xE0)
            code = lead & 0x0F, extra = 2;
        else if ((lead & 0xF8) == 0xF0)
            code = lead & 0x07, extra = 3;
        else
            return false;
        // The last continuation byte sits at i + extra, which must lie inside the text before the
        // loop reads it.
        if (extra > 0 && i + static_cast<size_t>(extra) >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not text.
        static const uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code >= 0x10000)
        {
            // A surrogate pair carries the 20 bits left after the subtraction. U+1F600 leaves
            // 0xF600, which gives 0xD83D and 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(code));
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

// The length is checked before anything is written, but a bad word further on leaves the earlier
// numbers in `out`.
bool SourceText::ToFloats(const std::vector<std::string>& words, std::size_t from, std::size_t count, float* out)
{
    if (words.size() < from + count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!ToFloat(words[from + i], out[i]))
            return false;
    return true;
}

} // namespace GAME
