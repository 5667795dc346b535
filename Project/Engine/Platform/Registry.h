#pragma once

#include <cstdint>
#include <string>

namespace GAME {

enum class RegistryValueType
{
    String,
    ExpandString, // kept unexpanded; readers of text values accept it too
    Dword,
};

struct RegistryValue
{
    RegistryValueType type = RegistryValueType::String;
    std::string text;    // String and ExpandString
    uint32_t number = 0; // Dword
};

// The machine's settings values of the game, addressed like registry values:
// a key path ("SOFTWARE\\Pallorin\\Kestrova") and a value name, both matched
// without regard to ASCII case. They live in one text file, by default
// "registry.txt" in the user's settings folder:
//
//   [SOFTWARE\Pallorin\Kestrova]
//   "Install Location"="/home/me/Games/Kestrova"
//   "VO Patch Installed"=dword:00000001
//   "Data"=expand:"$HOME/data"
//
// Quoted texts escape \\, \", \n, \r and \t. Lines that are not understood are
// kept as they are when the file is rewritten. A write replaces the file
// whole (temporary file, then rename) under a lock file, so the program and
// its updater never see half a file or lose each other's values.
class Registry
{
public:
    // The file in use: the path set by SetFilePath, else the default.
    static std::string GetFilePath();
    // Points every later call at another file; an empty path restores the
    // default. Tests use it to keep away from the user's own values.
    static void SetFilePath(const std::string& path);

    // False when the file, the key or the value is missing or unreadable.
    static bool ReadValue(const std::string& keyPath, const std::string& valueName, RegistryValue& value);
    // True and the number only for a value of the 32-bit number type.
    static bool ReadDword(const std::string& keyPath, const std::string& valueName, uint32_t& value);
    // True and the text for a plain or expandable text value.
    static bool ReadString(const std::string& keyPath, const std::string& valueName, std::string& value);

    // Creates the key and the value as needed, replacing an older value of
    // that name whatever its type. False when the file cannot be written or
    // the key path or name is empty or holds a line break.
    static bool WriteValue(const std::string& keyPath, const std::string& valueName, const RegistryValue& value);
    static bool WriteDword(const std::string& keyPath, const std::string& valueName, uint32_t value);
    static bool WriteString(const std::string& keyPath, const std::string& valueName, const std::string& value);

    // True when the value existed and was removed.
    static bool DeleteValue(const std::string& keyPath, const std::string& valueName);
};

} // namespace GAME
