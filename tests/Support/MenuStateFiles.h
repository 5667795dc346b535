#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// A "PlayMenu.mnu" as the tests lay it out: fields written byte by byte in
// the file's order, any of them out of range, the file cut after any field.
struct PlayMenuStateFields
{
    int32_t networkRole = 0;
    int32_t internet = 1;
    std::u16string playerName;
    std::string gameName;
    std::string levelName;
    int32_t maxPlayers = 4;
    int32_t levelRange = 74;
    int32_t difficulty = 0;
    // How many of the eight fields are written.
    int fieldCount = 8;
};

// An "AdvancedSearch.mnu" as the tests lay it out: the two limits, then a
// 32-bit value per row for hidden (any value, not only 0 and 1).
struct AdvancedSearchFields
{
    int32_t pingLimit = 0;
    int32_t maxPlayersLimit = 0;
    uint32_t hidden[12] = {};
};

class MenuStateFiles
{
public:
    static std::vector<uint8_t> PlayMenuBytes(const PlayMenuStateFields& fields);
    // "PvpPopup.mnu": the one u32, little-endian.
    static std::vector<uint8_t> PvpPopupBytes(uint32_t showAgain);
    // Written at the path, folders made on the way; false when it was not.
    static bool WritePlayMenu(const std::string& path, const PlayMenuStateFields& fields);
    static bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
    // The whole 56 bytes; cut them for a short file.
    static std::vector<uint8_t> AdvancedSearchBytes(const AdvancedSearchFields& fields);
};

} // namespace GAME
