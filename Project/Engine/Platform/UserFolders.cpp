/*
 * Works out the user's folders from environment variables, the user-dirs.dirs file and the
 * password database. Each getter tries its sources in order, with an empty string from a helper
 * meaning that the source gave nothing, and ends with a fixed default. Documents and settings
 * build on the config folder, which itself falls back to the home folder. The getters only compute
 * paths; they create no folders.
 */
#include "Engine/Platform/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace GAME {

namespace {

// Unset, empty and relative values all give an empty string, so callers need a single test before
// falling back.
std::string GetAbsoluteEnvironmentPath(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::string();
    return value;
}

// "/home/a//" becomes "/home/a", but a lone "/" stays, since removing it would leave no path.
std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Reads one entry of user-dirs.dirs: NAME="$HOME/sub" or NAME="/absolute".
// Anything else is not a valid entry of that file and is ignored.
std::string ReadUserDirsEntry(const std::string& file, const std::string& name, const std::string& home)
{
    std::ifstream in(file);
    if (!in)
        return std::string();
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        if (line.compare(start, name.size(), name) != 0)
            continue;
        size_t pos = start + name.size();
        // Requiring '=' straight after the name also rejects longer names that merely begin with
        // it.
        if (pos >= line.size() || line[pos] != '=')
            continue;
        ++pos;
        if (pos >= line.size() || line[pos] != '"')
            continue;
        ++pos;
        std::string value;
        bool closed = false;
        for (; pos < line.size(); ++pos) {
            char c = line[pos];
            // A backslash takes the next character literally, so an escaped quote does not end the
            // value.
            if (c == '\\' && pos + 1 < line.size()) {
                value += line[++pos];
            } else if (c == '"') {
                closed = true;
                break;
            } else {
                value += c;
            }
        }
        if (!closed)
            continue;
        const std::string homePrefix = "$HOME";
        // $HOME must be the whole first component: with home /home/a, "$HOME/Docs" gives
        // /home/a/Docs, while "$HOMEX/Docs" is ignored.
        if (value.compare(0, homePrefix.size(), homePrefix) == 0
            && (value.size() == homePrefix.size() || value[homePrefix.size()] == '/')) {
            found = home + value.substr(homePrefix.size());
        } else if (!value.empty() && value[0] == '/') {
            found = value;
        }
        // The shell reading this file keeps the last assignment.
    }
    return found;
}

} // namespace

const char* UserFolders::GetGameFolderName()
{
    return "Kestrova";
}

std::string UserFolders::GetHomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return WithoutTrailingSeparators(home);
    struct passwd* entry = getpwuid(getuid());
    if (entry != nullptr && entry->pw_dir != nullptr)
        return WithoutTrailingSeparators(entry->pw_dir);
    return "/";
}

std::string UserFolders::GetDocumentsFolder()
{
    const std::string home = GetHomeFolder();
    std::string folder = ReadUserDirsEntry(GetConfigFolder() + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR", home);
    if (folder.empty())
        folder = GetAbsoluteEnvironmentPath("XDG_DOCUMENTS_DIR");
    // A home of "/" is replaced by nothing, so the result is "/Documents" and not "//Documents".
    if (folder.empty())
        folder = (home == "/" ? std::string() : home) + "/Documents";
    return WithoutTrailingSeparators(folder);
}

std::string UserFolders::GetConfigFolder()
{
    std::string folder = GetAbsoluteEnvironmentPath("XDG_CONFIG_HOME");
    if (folder.empty()) {
        const std::string home = GetHomeFolder();
        folder = (home == "/" ? std::string() : home) + "/.config";
    }
    return WithoutTrailingSeparators(folder);
}

std::string UserFolders::GetSettingsFolder()
{
    return GetConfigFolder() + "/" + GetGameFolderName();
}

std::string UserFolders::GetTemporaryFolder()
{
    std::string folder = GetAbsoluteEnvironmentPath("TMPDIR");
    if (folder.empty())
        folder = "/tmp";
    folder = WithoutTrailingSeparators(folder);
    // Adds the separator back except for the root, which kept its own. The folder cannot be empty
    // here, so back() is valid.
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace GAME
