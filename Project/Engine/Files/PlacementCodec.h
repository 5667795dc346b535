#pragma once

#include <cstdint>

namespace GAME {

class BinaryReader;
class BinaryWriter;
class WorldCoords;

// How a property stream writes and reads a world placement (`WorldCoords`): the placement
// belongs to the world, which resolves its region by id, so the stream only holds the codec
// the world installs. The world's codec is installed when the engine library loads, since
// property streams are read and written with no engine object (tools, tests).
class PlacementCodec
{
public:
    // Twelve floats (axes x, y, z, then the region-relative position) and the region's id.
    static constexpr uint32_t kByteSize = 12 * 4 + 16;

    virtual ~PlacementCodec() = default;

    // Each takes or gives exactly kByteSize bytes.
    virtual void Write(BinaryWriter& writer, const WorldCoords& placement) const = 0;
    virtual void Read(BinaryReader& reader, WorldCoords& placement) const = 0;

    // Not owned; null removes it. Without a codec, writing puts kByteSize zero bytes and
    // reading skips them, leaving the placement as it was, so the properties after it still
    // line up.
    static void Install(const PlacementCodec* codec);
    static const PlacementCodec* GetInstalled();
};

} // namespace GAME
