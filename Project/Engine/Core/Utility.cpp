/*
 * Collects the helpers for text conversion, paths, files, processor counting and assert settings.
 * Paths may arrive with either separator; the file functions convert them with ToSystemPath before
 * calling the system, while CreateParentFolders expects a path already converted. Failures are
 * reported through return values such as false, 0 or an empty string. Two pieces of state live
 * here: the core count, worked out once and kept, and the assert settings, which are shared
 * between threads under a mutex.
 */
#include "Engine/Core/Utility.h"

#include "Engine/Core/LanguageTable.h"
#include "Engine/Core/MemoryStatus.h"
#include "Engine/Platform/Registry.h"
#include "Engine/Platform/UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <zlib.h>

namespace GAME {

// Each step can be undone in 32-bit arithmetic, so two different keys never give the same hash.
// The shifts carry high bits down and low bits up, which spreads neighbouring keys apart. Unsigned
// overflow is part of the mixing.
uint32_t HashInteger(uint32_t key)
{
    key += ~(key << 15);
    key ^= key >> 10;
    key += key << 3;
    key ^= key >> 6;
    key += ~(key << 11);
    key ^= key >> 16;
    return key;
}

std::string IntToString(int value)
{
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room. to_chars writes no terminator; the end comes from result.ptr.
    char buffer[16];
    std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string FloatToString(float value, int digits)
{
    // A negative count means the default of 6. Digits here are significant ones, not decimals:
    // with 6, 1234567 becomes 1.23457e+06 and 0.5 stays 0.5.
    if (digits < 0)
        digits = 6;
    // Past this many digits a float has nothing more to show.
    if (digits > 40)
        digits = 40;
    char buffer[128];
    std::to_chars_result result
        = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, digits);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

std::string FloatToString(float value)
{
    return FloatToString(value, 6);
}

std::string FixedToString(double value, int decimals)
{
    // The upper limit keeps the longest result, a sign, 309 digits, a point and 100 decimals,
    // within the buffer. Unlike FloatToString this keeps trailing zeros: 2.5 with 2 decimals gives
    // 2.50.
    decimals = Clamp(decimals, 0, 100);
    // Room for the largest double's 309 integer digits and the decimals.
    char buffer[512];
    std::to_chars_result result
        = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

std::string Utf16ToUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            // Joins a high and a low surrogate into one code point: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600. The extra increment skips the low half.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form, so the replacement
            // character stands in for it.
            code = 0xFFFD;
        }
        // The length follows from the size of the code, six bits to each continuation byte: 0x20AC
        // takes three bytes, E2 82 AC, and 0x1F600 takes four, F0 9F 98 80.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// Decodes one sequence per round: the lead byte gives the length and the smallest code that length
// may carry, then the continuation bytes add six bits each. Malformed input never stops the
// conversion; it yields U+FFFD and decoding goes on behind it.
std::u16string Utf8ToUtf16(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t code;
        size_t extra;
        uint32_t minimum;
        if (lead < 0x80) {
            code = lead;
            extra = 0;
            minimum = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            // A stray continuation byte or a lead of 0xF8 and above. Only this one byte is
            // skipped, so the next may start a good sequence.
            out += u'\uFFFD';
            ++i;
            continue;
        }
        size_t used = 1;
        bool valid = true;
        for (; used <= extra; ++used) {
            if (i + used >= text.size()) {
                valid = false;
                break;
            }
            const unsigned char next = static_cast<unsigned char>(text[i + used]);
            // Leaving the loop here keeps used at the offending byte, which is then read again as
            // a lead: E2 41 gives U+FFFD followed by A.
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80, and becomes a single
        // U+FFFD. Encoded surrogates and codes beyond the Unicode range go the same way.
        if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += u'\uFFFD';
            i += used;
            continue;
        }
        i += used;
        if (code >= 0x10000) {
            // Codes beyond 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, whose upper ten
            // bits give D83D and lower ten DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

void ConvertToBackslashes(std::string& path)
{
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
}

std::string ToSystemPath(const std::string& path)
{
    std::string out = path;
    for (char& c : out) {
        if (c == '\\')
            c = '/';
    }
    return out;
}

std::string ToLowerAscii(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = ToLowerAscii(c);
    return lower;
}

bool EqualsNoCaseAscii(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i]))
            return false;
    }
    return true;
}

bool EndsWithNoCaseAscii(std::string_view text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    // The length check above keeps this subtraction from wrapping below zero. An empty suffix
    // matches any text.
    const size_t start = text.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (ToLowerAscii(text[start + i]) != ToLowerAscii(suffix[i]))
            return false;
    }
    return true;
}

bool LessNoCaseAscii(const std::string& a, const std::string& b)
{
    // Compared in place: folder listings of thousands of names are sorted by it.
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Compared as unsigned, so that bytes above 0x7F sort after ASCII whether or not char is
        // signed.
        const unsigned char x = static_cast<unsigned char>(ToLowerAscii(a[i]));
        const unsigned char y = static_cast<unsigned char>(ToLowerAscii(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Names that differ only in case still get a fixed order, so two names tie only when they are
    // identical.
    return a < b;
}

std::string GetCurrentFolder(const std::string& whenUnknown)
{
    std::string folder(4096, '\0');
    // ERANGE means the buffer was too small, so it doubles and tries again; any other error gives
    // the caller's fallback.
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE)
            return whenUnknown;
        folder.resize(folder.size() * 2);
    }
    // Cuts the string at the terminator getcwd wrote, dropping the unused rest of the buffer.
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    return folder;
}

// Treats both separators as the same character, so Data\Mesh equals data/mesh. A null on either
// side is unequal, even to another null.
bool ComparePathsNoCase(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    for (;; ++a, ++b) {
        const char x = *a == '\\' ? '/' : ToLowerAscii(*a);
        const char y = *b == '\\' ? '/' : ToLowerAscii(*b);
        if (x != y)
            return false;
        // Both characters are equal at this point, so a terminator here ends both paths together.
        if (x == '\0')
            return true;
    }
}

// Cuts after the last slash and then after the last backslash of what remains, so mixed separators
// work: a\b/c.tar.gz gives c.tar.gz. Stripping removes only the last extension, leaving c.tar, and
// turns a name such as .cfg into an empty string.
std::string GetFileName(const std::string& path, bool stripExtension)
{
    std::string name = path;
    size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    size_t backslash = name.rfind('\\');
    if (backslash != std::string::npos)
        name.erase(0, backslash + 1);
    if (stripExtension) {
        size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string GetTemporaryFolder()
{
    return UserFolders::GetTemporaryFolder();
}

bool IsFullPath(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

// An empty path stays empty; a separator added to it would turn it into the root folder.
std::string EnsureTrailingSeparator(const std::string& path)
{
    if (path.size() > 1 && path.back() != '\\' && path.back() != '/')
        return path + '/';
    return path;
}

std::string ToLongPath(const std::string& path)
{
    // Only network paths change: \\server\share becomes \\?\UNC\server\share.
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        return "\\\\?\\UNC\\" + path.substr(2);
    return path;
}

bool CreateFolder(const std::string& path)
{
    // The process umask still reduces these permissions. A folder that exists already makes mkdir
    // fail, so the result is false then too.
    return ::mkdir(ToSystemPath(path).c_str(), 0777) == 0;
}

bool CreateDirectoryPath(const std::string& path)
{
    const std::string systemPath = ToSystemPath(path);
    // A folder that exists already is no error.
    CreateParentFolders(systemPath);
    std::string whole = systemPath;
    while (whole.size() > 1 && whole.back() == '/')
        whole.pop_back();
    return IsDirectory(whole);
}

// Makes the folder in front of each slash, outermost first, since mkdir creates one level at a
// time: /a/b/c.txt makes /a and /a/b. What follows the last slash is not created, so the path may
// name a file. Results are ignored because existing folders fail as well.
void CreateParentFolders(const std::string& systemPath)
{
    // Creating "/" would only fail.
    for (size_t pos = systemPath.find('/', 1); pos != std::string::npos; pos = systemPath.find('/', pos + 1))
        ::mkdir(systemPath.substr(0, pos).c_str(), 0777);
}

bool IsDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat info;
    if (::stat(ToSystemPath(path).c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode);
}

bool SetFileReadOnly(const std::string& path, bool readOnly)
{
    const std::string systemPath = ToSystemPath(path);
    struct stat info;
    if (::stat(systemPath.c_str(), &info) != 0)
        return false;
    // Drops the file type bits of st_mode and keeps the permission bits that chmod accepts.
    mode_t mode = info.st_mode & 07777;
    // Read-only takes write permission from everyone, but lifting it gives it back to the owner
    // alone: 0666 becomes 0444 and then 0644.
    if (readOnly)
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
        mode |= S_IWUSR;
    return ::chmod(systemPath.c_str(), mode) == 0;
}

uint32_t CalculateFileChecksum(const std::string& path)
{
    int fd = ::open(ToSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // This call returns the Adler-32 start value, 1, which is also the checksum of an empty file.
    // The loop then feeds the file through in blocks, so its size does not matter for memory.
    uLong checksum = adler32(0L, Z_NULL, 0);
    unsigned char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof(buffer));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            // A file that cannot be read whole has no checksum.
            ::close(fd);
            return 0;
        }
        if (count == 0)
            break;
        checksum = adler32(checksum, buffer, static_cast<uInt>(count));
    }
    ::close(fd);
    return static_cast<uint32_t>(checksum);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* stream = std::fopen(ToSystemPath(path).c_str(), "rb");
    if (stream == nullptr)
        return false;
    bool ok = false;
    struct stat info {};
    // The size is asked of the open stream, not of the path, so it belongs to the file being read.
    // Folders and devices are refused, as are files whose size does not fit in 32 bits.
    if (::fstat(::fileno(stream), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<uint64_t>(info.st_size) <= UINT32_MAX) {
        bytes.resize(static_cast<size_t>(info.st_size));
        // An empty file is a success with no bytes. A short read is a failure, and the partial
        // contents are cleared below.
        ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    }
    std::fclose(stream);
    if (!ok)
        bytes.clear();
    return ok;
}

size_t GetProcessMemoryUsage()
{
    return static_cast<size_t>(ReadProcMemoryField("/proc/self/status", "VmRSS"));
}

std::string GetUserLanguageName()
{
    return GetLanguageName(GetUserDefaultLanguageId());
}

bool ReadRegistryDword(const std::string& keyPath, const std::string& valueName, uint32_t& value)
{
    return Registry::ReadDword(keyPath, valueName, value);
}

bool ReadRegistryString(const std::string& keyPath, const std::string& valueName, std::string& value)
{
    return Registry::ReadString(keyPath, valueName, value);
}

namespace {

bool ReadSmallNumberFile(const std::string& path, long& number)
{
    std::ifstream in(path);
    return static_cast<bool>(in >> number);
}

// Accepts cpu followed by digits only, such as cpu0 or cpu12, and so passes over neighbours like
// cpufreq and cpuidle.
bool IsCpuEntryName(const char* name)
{
    if (name[0] != 'c' || name[1] != 'p' || name[2] != 'u' || name[3] == '\0')
        return false;
    for (const char* c = name + 3; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

// Distinct (package, core) pairs of the online processors.
unsigned CountCoresFromSysfs()
{
    const std::string root = "/sys/devices/system/cpu/";
    DIR* folder = ::opendir(root.c_str());
    if (folder == nullptr)
        return 0;
    std::set<std::pair<long, long>> cores;
    while (const struct dirent* entry = ::readdir(folder)) {
        if (!IsCpuEntryName(entry->d_name))
            continue;
        const std::string cpu = root + entry->d_name;
        // A processor whose online file is missing or unreadable counts as online.
        long online = 1;
        if (ReadSmallNumberFile(cpu + "/online", online) && online == 0)
            continue;
        long package = 0;
        long core = 0;
        if (ReadSmallNumberFile(cpu + "/topology/physical_package_id", package)
            && ReadSmallNumberFile(cpu + "/topology/core_id", core)) {
            // Hardware threads of one core share a pair and collapse in the set: (0,0), (0,0),
            // (0,1), (0,1) count as 2. The package is part of the pair because core numbers can
            // repeat between packages.
            cores.insert({package, core});
        }
    }
    ::closedir(folder);
    return static_cast<unsigned>(cores.size());
}

unsigned CountCoresFromCpuinfo()
{
    std::ifstream in("/proc/cpuinfo");
    if (!in)
        return 0;
    std::set<std::pair<long, long>> cores;
    unsigned processors = 0;
    long package = -1;
    long core = -1;
    std::string line;
    // Files the pair gathered for one processor and resets both to -1, so that no value leaks into
    // the next block. A block lacking either number adds nothing.
    auto finishProcessor = [&]() {
        if (package >= 0 && core >= 0)
            cores.insert({package, core});
        package = -1;
        core = -1;
    };
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        // A line without a colon, normally the blank one, ends a processor's block.
        if (colon == std::string::npos) {
            finishProcessor();
            continue;
        }
        std::string field = line.substr(0, colon);
        // The names are padded before the colon and would not match without this trim.
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
            field.pop_back();
        const char* value = line.c_str() + colon + 1;
        if (field == "processor")
            ++processors;
        else if (field == "physical id")
            package = std::strtol(value, nullptr, 10);
        else if (field == "core id")
            core = std::strtol(value, nullptr, 10);
    }
    // The last block may end with the file instead of a blank line.
    finishProcessor();
    // Without any pair, the number of logical processors is the best answer left.
    return cores.empty() ? processors : static_cast<unsigned>(cores.size());
}

// Tries the sources in turn, each only when the one before found nothing. The result is at least
// 1, so callers can divide by it.
unsigned CountPhysicalCores()
{
    unsigned count = CountCoresFromSysfs();
    if (count == 0)
        count = CountCoresFromCpuinfo();
    if (count == 0)
        count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : count;
}

// Guards gAssertSettings; hold it for every read and write.
std::mutex gAssertSettingsMutex;
AssertSettings gAssertSettings;

} // namespace

unsigned GetPhysicalCoreCount()
{
    // Counted on the first call, which C++ makes thread-safe, then kept: processors switched on or
    // off later do not change it.
    static const unsigned count = CountPhysicalCores();
    return count;
}

const char* GetPreprocessorKeyword(int index)
{
    // The explicit template argument matters: a plain call would choose this overload again and
    // never end.
    return GetPreprocessorKeyword<char>(index);
}

template<>
const char* GetPreprocessorKeyword<char>(int index)
{
    static const char keywords[4][20] = {"#ifdef", "#ifndef", "#endif", "#else"};
    // An index outside 0 to 3 gives null, so a caller can step through the keywords until then.
    return (index >= 0 && index < 4) ? keywords[index] : nullptr;
}

template<>
const char16_t* GetPreprocessorKeyword<char16_t>(int index)
{
    static const char16_t keywords[4][20] = {u"#ifdef", u"#ifndef", u"#endif", u"#else"};
    return (index >= 0 && index < 4) ? keywords[index] : nullptr;
}

// Sets the three values under one lock, so no reader sees a mix of old and new. The log path is
// left as it was.
void InitializeAssertSettings(AssertHandler handler, bool firstSwitch, bool secondSwitch)
{
    std::lock_guard<std::mutex> guard(gAssertSettingsMutex);
    gAssertSettings.handler = handler;
    gAssertSettings.firstSwitch = firstSwitch;
    gAssertSettings.secondSwitch = secondSwitch;
}

void SetAssertSettingsLogPath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(gAssertSettingsMutex);
    gAssertSettings.logPath = path;
}

AssertSettings GetAssertSettings()
{
    std::lock_guard<std::mutex> guard(gAssertSettingsMutex);
    // The copy is made before the guard releases the mutex, so the caller holds a consistent
    // snapshot that later changes do not touch.
    return gAssertSettings;
}

} // namespace GAME
