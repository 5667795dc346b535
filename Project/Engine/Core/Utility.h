#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

// Integers and hashing.
inline int Min(int a, int b)
{
    return a < b ? a : b;
}

inline int Max(int a, int b)
{
    return a > b ? a : b;
}

// Low is applied first, so high wins when low > high.
inline int Clamp(int value, int low, int high)
{
    return Min(Max(value, low), high);
}

// Thomas Wang's 32-bit integer mix.
uint32_t HashInteger(uint32_t key);

// Text. Numbers are written the same whatever the process locale.
std::string IntToString(int value);
// The %g form with the given number of significant digits (6 when negative).
std::string FloatToString(float value, int digits);
std::string FloatToString(float value);
// "%.*f" of the "C" locale whatever the process locale: '.' as the point.
std::string FixedToString(double value, int decimals = 6);

// UTF-16 and UTF-8; malformed input becomes U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);
std::u16string Utf8ToUtf16(const std::string& text);

// ASCII-only case folding for names and keys: other bytes (UTF-8 included)
// pass unchanged.
inline char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string ToLowerAscii(const std::string& text);
bool EqualsNoCaseAscii(const std::string& a, const std::string& b);
bool EndsWithNoCaseAscii(std::string_view text, const std::string& suffix);
// Case-insensitive order, ties broken byte-wise: listings sorted by it do not
// depend on the order a disk happens to keep its entries in.
bool LessNoCaseAscii(const std::string& a, const std::string& b);

// Paths. Engine names may use '\' or '/'; full paths on this system use '/'
// and begin with it. Every function that touches the disk accepts either
// separator.
void ConvertToBackslashes(std::string& path);
// The path as the system takes it: every '\' becomes '/'.
std::string ToSystemPath(const std::string& path);
// Equal ignoring ASCII case, '/' and '\' equal; false when either is null.
bool ComparePathsNoCase(const char* a, const char* b);
// The process's current folder (no trailing '/'); `whenUnknown` when it
// cannot be read.
std::string GetCurrentFolder(const std::string& whenUnknown = ".");
// What follows the last separator; with stripExtension, also without the
// text from the name's last '.'.
std::string GetFileName(const std::string& path, bool stripExtension = false);
// The system's temporary folder, ending with '/'.
std::string GetTemporaryFolder();
// True for a full path of this system (one that begins with '/').
bool IsFullPath(const std::string& path);
// Appends '/' to a path longer than one character that ends with neither
// separator.
std::string EnsureTrailingSeparator(const std::string& path);
// The Windows long form of a network-share path ("\\\\server\\x" becomes
// "\\\\?\\UNC\\server\\x"); other paths unchanged. Paths on this system need
// no such form, so the folder functions do not use it.
std::string ToLongPath(const std::string& path);
// Creates one folder; true only when it was created.
bool CreateFolder(const std::string& path);
// Creates every folder named by a prefix of the path that ends in a
// separator (a trailing file name is not made a folder); true when the whole
// path then names an existing folder.
bool CreateDirectoryPath(const std::string& path);
// Makes every folder on the way to a file, each prefix that ends before a '/'
// (the path must use '/' only); a folder that exists already or cannot be made
// is left to the open that follows.
void CreateParentFolders(const std::string& systemPath);
bool IsDirectory(const std::string& path);
// Read-only means no write permission for anyone; clearing it gives the owner
// write permission back. Other permissions are kept.
bool SetFileReadOnly(const std::string& path, bool readOnly);
// adler32 of the file's bytes; 0 when the file cannot be read.
uint32_t CalculateFileChecksum(const std::string& path);
// The whole of a regular file (either separator); false and no bytes when it
// cannot be opened or read, is not a regular file, or outgrows a 32-bit length.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);

// System information.
// The resident set of this process in bytes; 0 when unknown.
size_t GetProcessMemoryUsage();
// The English name of the user's language (see LanguageTable.h).
std::string GetUserLanguageName();
// Registry values (see Engine/Platform/Registry.h); the output is untouched
// on false.
bool ReadRegistryDword(const std::string& keyPath, const std::string& valueName, uint32_t& value);
bool ReadRegistryString(const std::string& keyPath, const std::string& valueName, std::string& value);
// Physical cores of the machine, counted once and cached; at least 1.
unsigned GetPhysicalCoreCount();

// The conditional directives of the text parsers: 0 "#ifdef", 1 "#ifndef",
// 2 "#endif", 3 "#else"; null for any other index.
const char* GetPreprocessorKeyword(int index);
template<class CharT>
const CharT* GetPreprocessorKeyword(int index);
template<>
const char* GetPreprocessorKeyword<char>(int index);
template<>
const char16_t* GetPreprocessorKeyword<char16_t>(int index);

// The engine library's assertion settings: stored for the program's
// assertion support; the engine itself never reads them.
using AssertHandler = void (*)(const char* message);
struct AssertSettings
{
    AssertHandler handler = nullptr;
    bool firstSwitch = true;
    bool secondSwitch = true;
    std::string logPath;
};
void InitializeAssertSettings(AssertHandler handler, bool firstSwitch, bool secondSwitch);
void SetAssertSettingsLogPath(const std::string& path);
AssertSettings GetAssertSettings();

} // namespace GAME
