#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class GameInfo;
struct PlayMenuChoices;

// "PlayMenu.mnu": the play menu's last choices of one mode, a flat
// little-endian record of network role, internet flag, player name (wide),
// game name, level name, maximum players, level range and difficulty.
class PlayMenuStateFile
{
public:
    // How far a load got.
    enum class LoadResult {
        Missing,   // no file, or an empty one: the defaults stay
        Partial,   // the data ended or went bad before the last field
        Complete,  // every field was read
    };

    // "<save data>Main/PlayMenu.mnu" for the campaign, "...User/..." else;
    // the save-data folder ends in '/'.
    static std::string GetPath(const std::string& saveDataFolder, bool campaign);

    // The defaults first (role 0, internet 1, difficulty 0, level range 74),
    // then every field the bytes hold, clamped into range. The role and the
    // internet flag go into the choices as soon as read; the rest into the
    // information. A string whose count runs past the data, or is longer
    // than 1 MiB, ends the load there.
    static LoadResult Parse(const uint8_t* bytes, uint32_t size, PlayMenuChoices& choices, GameInfo& info);
    // Parse over the file at the path.
    static LoadResult Load(const std::string& path, PlayMenuChoices& choices, GameInfo& info);

    static std::vector<uint8_t> Encode(const PlayMenuChoices& choices, const GameInfo& info);
    // Through the kill-safe writer: the old file or the new one, never a cut
    // one. False when it was not written.
    static bool Save(const std::string& path, const PlayMenuChoices& choices, const GameInfo& info);

    static constexpr int kDefaultInternet = 1;
    static constexpr int kDefaultLevelRange = 74;
    static constexpr uint32_t kMaxStringLength = 1048576;
};

} // namespace GAME
