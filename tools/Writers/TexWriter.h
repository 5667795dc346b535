#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace GAME {

// One image of an animated texture, with the length its header states: the
// image's own length unless a test wants it to lie.
struct TexFrame
{
    std::vector<uint8_t> image;
    std::optional<uint32_t> statedLength;
};

// An animated texture file: "TEX" and a version byte, the signed 32-bit frame
// rate, then each frame as {u32 length, image bytes}.
std::vector<uint8_t> WriteTex(int32_t frameRate, const std::vector<TexFrame>& frames, uint8_t version = 1);
// The same for images stated truthfully.
std::vector<uint8_t> WriteTex(int32_t frameRate, const std::vector<std::vector<uint8_t>>& images);

} // namespace GAME
