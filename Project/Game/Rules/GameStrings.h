#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Record and quest file names compare without regard to case, '/' and '\'
// counting as the same separator.

// In place: '/' becomes '\', every other character lower case.
void NormalizePath(std::string& path);
// Appends the lower-case form of `source` to `target`.
void ToLowerCopy(const std::string& source, std::string& target);
// A lower-case copy with '\' separators.
std::string GetNormalizedPath(const std::string& path);
bool IsSamePath(const std::string& a, const std::string& b);
bool IsPathInList(const std::string& path, const std::vector<std::string>& list);
// True when any entry of b equals any entry of a.
bool ListsSharePath(const std::vector<std::string>& a, const std::vector<std::string>& b);
// The text after the last '/' and then after the last '\'; with
// stripExtension also cut at the last '.'.
std::string GetFileName(const std::string& path, bool stripExtension);
std::string RemoveSlashes(const std::string& text);

// Per-level record lists: the smaller of index and count - 1, compared
// unsigned, so a count of 0 gives the index back.
unsigned ClampIndex(unsigned index, unsigned count);

// Removes "^n"/"^N" codes and line feeds (at most 50 passes); other "^" codes stay.
std::u16string StripFormatCodes(const std::u16string& text);
// Removes the spaces at both ends; braces among them stay, next to the text.
std::u16string TrimSpacesKeepBraces(const std::u16string& text);

// The value in decimal with its digits grouped by three, separated by the
// thousands separator of the environment's locale (',' where it has none).
void FormatIntegerGrouped(int32_t value, std::u16string& out);
// The value with that many significant digits ("%.*g" in the "C" locale).
std::string FloatToStringDigits(float value, int digits);
// printf-style text in one of two shared buffers of 1024 characters, used in
// turn: a result stays valid until the second following call. Longer texts are cut.
const char* FormatTempText(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace GAME
