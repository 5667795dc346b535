#pragma once

#include <string>
#include <string_view>

namespace GAME {

// The narrow ("ANSI") text of the engine is Windows-1252. These tables stand in for the
// system's code-page conversions, so narrow text means the same on every machine whatever
// the process locale says.
//
// Every byte has a character: 0x00-0x7F and 0xA0-0xFF are the same code points, 0x80-0x9F
// are the code page's punctuation and letters, and its five unassigned bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the control characters of the same value, so any byte string
// survives a round trip.
//
// The other way, a character the code page lacks becomes '?', one per UTF-16 unit, so the
// narrow text has exactly as many bytes as the wide text has units and positions agree.

char16_t CodePage1252ToUtf16(char byte);
char Utf16ToCodePage1252(char16_t character);

std::u16string CodePage1252ToUtf16(std::string_view text);
std::string Utf16ToCodePage1252(std::u16string_view text);

} // namespace GAME
