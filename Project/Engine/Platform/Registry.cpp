#include "Engine/Platform/Registry.h"

#include "Engine/Core/Utility.h"
#include "Engine/Platform/UserFolders.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace GAME {

namespace {

std::mutex gRegistryMutex;
std::string gRegistryFileOverride;

enum class LineKind
{
    Other,
    Section,
    Value,
};

struct RegistryLine
{
    std::string text;
    LineKind kind = LineKind::Other;
    std::string key;  // the section's key; for a value, the key it lies under
    std::string name; // value lines only
    bool understood = false;
    RegistryValue value;
};

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c; break;
        }
    }
    out += '"';
    return out;
}

// Reads a quoted text starting at pos (which must hold '"'); pos ends after
// the closing quote. Unknown escapes are kept as written, so a hand-edited
// Windows-style path survives.
bool Unquote(const std::string& line, size_t& pos, std::string& out)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && pos + 1 < line.size()) {
            char next = line[++pos];
            switch (next) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default:
                out += '\\';
                out += next;
                break;
            }
        } else {
            out += c;
        }
    }
    return false;
}

void SkipBlanks(const std::string& line, size_t& pos)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
}

bool ParseHexNumber(const std::string& text, uint32_t& number)
{
    if (text.empty() || text.size() > 8)
        return false;
    uint32_t result = 0;
    for (char c : text) {
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (ToLowerAscii(c) >= 'a' && ToLowerAscii(c) <= 'f')
            digit = static_cast<uint32_t>(ToLowerAscii(c) - 'a' + 10);
        else
            return false;
        result = (result << 4) | digit;
    }
    number = result;
    return true;
}

// The typed part of a value line, after the '='.
bool ParseValueData(const std::string& line, size_t pos, RegistryValue& value)
{
    SkipBlanks(line, pos);
    RegistryValue parsed;
    const std::string expandPrefix = "expand:";
    const std::string dwordPrefix = "dword:";
    if (pos < line.size() && line[pos] == '"') {
        parsed.type = RegistryValueType::String;
        if (!Unquote(line, pos, parsed.text))
            return false;
    } else if (line.compare(pos, expandPrefix.size(), expandPrefix) == 0) {
        pos += expandPrefix.size();
        parsed.type = RegistryValueType::ExpandString;
        if (!Unquote(line, pos, parsed.text))
            return false;
    } else if (line.compare(pos, dwordPrefix.size(), dwordPrefix) == 0) {
        pos += dwordPrefix.size();
        size_t end = pos;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        parsed.type = RegistryValueType::Dword;
        if (!ParseHexNumber(line.substr(pos, end - pos), parsed.number))
            return false;
        pos = end;
    } else {
        return false;
    }
    SkipBlanks(line, pos);
    if (pos != line.size())
        return false;
    value = parsed;
    return true;
}

std::vector<RegistryLine> Parse(const std::string& content)
{
    std::vector<RegistryLine> lines;
    std::string currentKey;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        RegistryLine line;
        line.text = content.substr(start, end - start);
        start = end + 1;

        std::string body = line.text;
        if (!body.empty() && body.back() == '\r')
            body.pop_back();
        size_t pos = 0;
        SkipBlanks(body, pos);
        if (pos < body.size() && body[pos] == '[') {
            size_t close = body.rfind(']');
            if (close != std::string::npos && close > pos) {
                size_t after = close + 1;
                SkipBlanks(body, after);
                if (after == body.size()) {
                    line.kind = LineKind::Section;
                    line.key = body.substr(pos + 1, close - pos - 1);
                    currentKey = line.key;
                }
            }
        } else if (pos < body.size() && body[pos] == '"') {
            std::string name;
            if (Unquote(body, pos, name)) {
                SkipBlanks(body, pos);
                if (pos < body.size() && body[pos] == '=') {
                    line.kind = LineKind::Value;
                    line.key = currentKey;
                    line.name = name;
                    line.understood = ParseValueData(body, pos + 1, line.value);
                }
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Serialize(const std::vector<RegistryLine>& lines)
{
    std::string out;
    for (const RegistryLine& line : lines) {
        out += line.text;
        out += '\n';
    }
    return out;
}

std::string FormatValueLine(const std::string& name, const RegistryValue& value)
{
    std::string line = Quote(name) + "=";
    switch (value.type) {
    case RegistryValueType::String:
        line += Quote(value.text);
        break;
    case RegistryValueType::ExpandString:
        line += "expand:" + Quote(value.text);
        break;
    case RegistryValueType::Dword: {
        char digits[16];
        std::snprintf(digits, sizeof(digits), "%08x", static_cast<unsigned>(value.number));
        line += "dword:";
        line += digits;
        break;
    }
    }
    return line;
}

int FindValueLine(const std::vector<RegistryLine>& lines, const std::string& keyPath, const std::string& valueName)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const RegistryLine& line = lines[i];
        if (line.kind == LineKind::Value && !line.key.empty() && EqualsNoCaseAscii(line.key, keyPath)
            && EqualsNoCaseAscii(line.name, valueName)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ReadWholeFile(const std::string& path, std::string& content, bool& missing)
{
    content.clear();
    missing = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = (errno == ENOENT);
        return false;
    }
    char buffer[4096];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof(buffer));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (count == 0)
            break;
        content.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return true;
}

bool WriteAll(int fd, const std::string& content)
{
    size_t written = 0;
    while (written < content.size()) {
        ssize_t count = ::write(fd, content.data() + written, content.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

// The new content goes whole to a temporary file beside the target, which
// then replaces it by a rename: readers see the old file or the new one.
// Like the registry it stands in for, a write is not forced to the disk
// before the call returns: a first start would wait on the disk for the one
// value it writes.
bool ReplaceFile(const std::string& path, const std::string& content)
{
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, content);
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

// Holds the lock file that serialises rewrites between processes.
class FileLock
{
public:
    explicit FileLock(const std::string& path)
    {
        fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool IsHeld() const { return fd >= 0; }

private:
    int fd = -1;
};

std::string GetFilePathLocked()
{
    if (!gRegistryFileOverride.empty())
        return gRegistryFileOverride;
    return UserFolders::GetSettingsFolder() + "/registry.txt";
}

bool IsUsableName(const std::string& keyPath, const std::string& valueName)
{
    return !keyPath.empty() && !HasLineBreak(keyPath) && !HasLineBreak(valueName);
}

// Reads, edits and rewrites the file under both locks. The edit returns
// false to leave the file untouched.
template<class Edit>
bool RewriteFile(Edit edit)
{
    std::lock_guard<std::mutex> guard(gRegistryMutex);
    const std::string path = GetFilePathLocked();
    CreateParentFolders(path);
    FileLock lock(path);
    if (!lock.IsHeld())
        return false;
    std::string content;
    bool missing = false;
    if (!ReadWholeFile(path, content, missing) && !missing)
        return false;
    std::vector<RegistryLine> lines = Parse(content);
    if (!edit(lines))
        return false;
    return ReplaceFile(path, Serialize(lines));
}

} // namespace

std::string Registry::GetFilePath()
{
    std::lock_guard<std::mutex> guard(gRegistryMutex);
    return GetFilePathLocked();
}

void Registry::SetFilePath(const std::string& path)
{
    std::lock_guard<std::mutex> guard(gRegistryMutex);
    gRegistryFileOverride = path;
}

bool Registry::ReadValue(const std::string& keyPath, const std::string& valueName, RegistryValue& value)
{
    if (keyPath.empty())
        return false;
    std::string content;
    {
        std::lock_guard<std::mutex> guard(gRegistryMutex);
        bool missing = false;
        if (!ReadWholeFile(GetFilePathLocked(), content, missing))
            return false;
    }
    std::vector<RegistryLine> lines = Parse(content);
    int index = FindValueLine(lines, keyPath, valueName);
    if (index < 0 || !lines[static_cast<size_t>(index)].understood)
        return false;
    value = lines[static_cast<size_t>(index)].value;
    return true;
}

bool Registry::ReadDword(const std::string& keyPath, const std::string& valueName, uint32_t& value)
{
    RegistryValue found;
    if (!ReadValue(keyPath, valueName, found) || found.type != RegistryValueType::Dword)
        return false;
    value = found.number;
    return true;
}

bool Registry::ReadString(const std::string& keyPath, const std::string& valueName, std::string& value)
{
    RegistryValue found;
    if (!ReadValue(keyPath, valueName, found) || found.type == RegistryValueType::Dword)
        return false;
    value = found.text;
    return true;
}

bool Registry::WriteValue(const std::string& keyPath, const std::string& valueName, const RegistryValue& value)
{
    if (!IsUsableName(keyPath, valueName))
        return false;
    const std::string text = FormatValueLine(valueName, value);
    return RewriteFile([&](std::vector<RegistryLine>& lines) {
        int index = FindValueLine(lines, keyPath, valueName);
        if (index >= 0) {
            lines[static_cast<size_t>(index)].text = text;
            return true;
        }
        RegistryLine added;
        added.text = text;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind != LineKind::Section || !EqualsNoCaseAscii(lines[i].key, keyPath))
                continue;
            // After the last non-blank line of this key's block.
            size_t insertAt = i + 1;
            for (size_t j = i + 1; j < lines.size() && lines[j].kind != LineKind::Section; ++j) {
                if (lines[j].text.find_first_not_of(" \t\r") != std::string::npos)
                    insertAt = j + 1;
            }
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), added);
            return true;
        }
        if (!lines.empty() && lines.back().text.find_first_not_of(" \t\r") != std::string::npos) {
            lines.push_back(RegistryLine());
        }
        RegistryLine section;
        section.text = "[" + keyPath + "]";
        section.kind = LineKind::Section;
        section.key = keyPath;
        lines.push_back(section);
        lines.push_back(added);
        return true;
    });
}

bool Registry::WriteDword(const std::string& keyPath, const std::string& valueName, uint32_t value)
{
    RegistryValue data;
    data.type = RegistryValueType::Dword;
    data.number = value;
    return WriteValue(keyPath, valueName, data);
}

bool Registry::WriteString(const std::string& keyPath, const std::string& valueName, const std::string& value)
{
    RegistryValue data;
    data.type = RegistryValueType::String;
    data.text = value;
    return WriteValue(keyPath, valueName, data);
}

bool Registry::DeleteValue(const std::string& keyPath, const std::string& valueName)
{
    if (keyPath.empty())
        return false;
    return RewriteFile([&](std::vector<RegistryLine>& lines) {
        int index = FindValueLine(lines, keyPath, valueName);
        if (index < 0)
            return false;
        lines.erase(lines.begin() + index);
        return true;
    });
}

} // namespace GAME
