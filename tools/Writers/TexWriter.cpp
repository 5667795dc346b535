/*
 * Builds an animated texture in memory as a signature, a frame rate and length-prefixed images.
 * The overload for plain images wraps each in a frame with no stated length and calls the other
 * with its default version.
 */
#include "Writers/TexWriter.h"

namespace GAME {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<uint8_t> WriteTex(int32_t frameRate, const std::vector<TexFrame>& frames, uint8_t version)
{
    std::vector<uint8_t> out = {'T', 'E', 'X', version};
    Put32(out, static_cast<uint32_t>(frameRate));
    for (const TexFrame& frame : frames)
    {
        // A stated length replaces just the number; the whole image still follows.
        Put32(out, frame.statedLength.value_or(static_cast<uint32_t>(frame.image.size())));
        out.insert(out.end(), frame.image.begin(), frame.image.end());
    }
    return out;
}

std::vector<uint8_t> WriteTex(int32_t frameRate, const std::vector<std::vector<uint8_t>>& images)
{
    std::vector<TexFrame> frames;
    for (const std::vector<uint8_t>& image : images)
        frames.push_back(TexFrame{image, std::nullopt});
    return WriteTex(frameRate, frames);
}

} // namespace GAME
