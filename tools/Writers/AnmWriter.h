#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// One key frame as stored in an animation file: translation, rotation x y z w,
// scale, stretch rotation x y z w. The headerless form keeps only t and q.
struct AnmKey
{
    float t[3] = {0.0f, 0.0f, 0.0f};
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float k[3] = {1.0f, 1.0f, 1.0f};
    float u[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct AnmTrack
{
    std::string bone;
    std::vector<AnmKey> keys;
};

// Bone count, frame count and rate are written as given so that a test can
// state counts the data does not hold; `frameCount` < 0 takes the first
// track's key count. `text` (blocks such as CallbackPoint, CreateEntity,
// RagDollData) follows the tracks as it is.
struct AnmFile
{
    std::vector<AnmTrack> tracks;
    int32_t frameRate = 30;
    int64_t frameCount = -1;
    int64_t boneCount = -1; // < 0: the number of tracks
    std::string text;
};

// "ANM", version byte, then form-2 tracks (counted names, 14 floats a key).
std::vector<uint8_t> WriteAnm(const AnmFile& file, uint8_t version = 2);
// No header: form-1 tracks (32-byte names, 7 floats a key).
std::vector<uint8_t> WriteHeaderlessAnm(const AnmFile& file);

} // namespace GAME
