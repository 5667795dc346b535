#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// The advanced search's last choices: a ping limit and a maximum-players
// limit (0 = none) and, for each of the twelve kinds of game, whether it is
// hidden.
struct AdvancedSearchSettings
{
    static constexpr int kRowCount = 12;

    int32_t pingLimit = 0;
    int32_t maxPlayersLimit = 0;
    std::array<bool, kRowCount> hidden{};
};

// "AdvancedSearch.mnu": 56 little-endian bytes, the two limits as int32 then
// the twelve hidden flags, each a 32-bit 0 or 1.
class AdvancedSearchFile
{
public:
    static constexpr uint32_t kSize = 56;
    // What the boxes can hold: four digits of ping, one of players.
    static constexpr int32_t kMaxPingLimit = 9999;
    static constexpr int32_t kMaxPlayersLimit = 6;

    // "<save data>Main/AdvancedSearch.mnu"; the folder ends in '/'.
    static std::string GetPath(const std::string& saveDataFolder);

    // False, and the settings untouched, for fewer than 56 bytes: a file the
    // program never writes. Limits outside what the boxes hold are cut into
    // range; any non-zero flag is hidden. Bytes past the 56th are ignored.
    static bool Parse(const uint8_t* bytes, uint32_t size, AdvancedSearchSettings& settings);
    static bool Load(const std::string& path, AdvancedSearchSettings& settings);

    static std::vector<uint8_t> Encode(const AdvancedSearchSettings& settings);
    // Through the kill-safe writer: the old file or the new one, never a cut
    // one. False when it was not written.
    static bool Save(const std::string& path, const AdvancedSearchSettings& settings);
};

} // namespace GAME
