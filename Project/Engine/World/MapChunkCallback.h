#pragma once

#include <cstdint>

namespace GAME {

class BinaryReader;

// The base of readers of world map file chunks that the world itself does
// not know. Installed with Engine::InstallMapChunkCallback, one per chunk id;
// the engine then owns it.
class MapChunkCallback
{
public:
    explicit MapChunkCallback(uint32_t chunkId) : chunkId(chunkId) {}
    MapChunkCallback(const MapChunkCallback&) = default;
    MapChunkCallback& operator=(const MapChunkCallback&) = default;
    virtual ~MapChunkCallback() = default;

    // Reads the body of one chunk of this id.
    virtual void ReadChunk(BinaryReader& reader) = 0;

    uint32_t GetChunkId() const { return chunkId; }

private:
    uint32_t chunkId;
};

} // namespace GAME
