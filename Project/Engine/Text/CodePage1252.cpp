/*
 * Converts between Windows-1252 bytes and UTF-16 units, one for one. A single table serves both
 * ways, indexed by byte in one and searched for the character in the other, and the string
 * versions apply the single-character ones to each element.
 */
#include "Engine/Text/CodePage1252.h"

#include <cstdint>

namespace GAME {
namespace {

// Characters of the bytes 0x80-0x9F.
constexpr char16_t kHighControlRange[32] = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

constexpr char kUnmappable = '?';

} // namespace

char16_t CodePage1252ToUtf16(char byte)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // test and the index.
    uint8_t value = static_cast<uint8_t>(byte);
    if (value >= 0x80 && value < 0xA0)
        return kHighControlRange[value - 0x80];
    return static_cast<char16_t>(value);
}

char Utf16ToCodePage1252(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    // The index found gives the byte back: the euro sign is entry 0 and becomes 0x80.
    for (unsigned i = 0; i < 32; ++i)
    {
        if (kHighControlRange[i] == character)
            return static_cast<char>(0x80 + i);
    }
    return kUnmappable;
}

std::u16string CodePage1252ToUtf16(std::string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    for (char byte : text)
        result.push_back(CodePage1252ToUtf16(byte));
    return result;
}

std::string Utf16ToCodePage1252(std::u16string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char16_t character : text)
        result.push_back(Utf16ToCodePage1252(character));
    return result;
}

} // namespace GAME
