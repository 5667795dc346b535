#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// "PvpPopup.mnu": whether the player-versus-player warning is still wanted,
// one little-endian u32 (1 show, 0 do not).
class PvpPopupFile
{
public:
    // True unless the bytes start with a u32 0; bytes too short to hold one
    // leave the warning enabled.
    static bool Parse(const uint8_t* bytes, uint32_t size);
    static std::vector<uint8_t> Encode(bool showAgain);
    // A missing or unreadable file reads as true.
    static bool Load(const std::string& path);
    // Through the kill-safe writer, folders made on the way: the old file or
    // the new one, never a cut one. False when it was not written.
    static bool Save(const std::string& path, bool showAgain);
};

} // namespace GAME
