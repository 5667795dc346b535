/*
 * Turns an in-memory animation into bytes in one of two layouts that share a single body routine.
 * The form number passed to that routine picks how bone names are stored and whether scale and
 * stretch rotation are written, while the public functions differ only in that form and in the
 * bytes put before the body.
 */
#include "Writers/AnmWriter.h"

#include <cstring>

#include "Engine/Core/BinaryWriter.h"

namespace GAME {

namespace {

void WriteBody(BinaryWriter& writer, const AnmFile& file, int form)
{
    // A count given as zero or more is written even when it disagrees with the data; the loops
    // below still write each track and key that exists.
    const int64_t bones = file.boneCount >= 0 ? file.boneCount : static_cast<int64_t>(file.tracks.size());
    const int64_t frames =
        file.frameCount >= 0 ? file.frameCount : (file.tracks.empty() ? 0 : static_cast<int64_t>(file.tracks[0].keys.size()));
    writer.WriteInt32(static_cast<int32_t>(bones));
    writer.WriteUInt32(static_cast<uint32_t>(frames));
    writer.WriteInt32(file.frameRate);
    for (const AnmTrack& track : file.tracks)
    {
        if (form == 1)
        {
            char field[32] = {};
            // A name of 32 bytes fills the field with no closing zero and a longer one is cut; the
            // zeroed array pads shorter names.
            std::memcpy(field, track.bone.data(), std::min<std::size_t>(32, track.bone.size()));
            writer.WriteBytes(field, 32);
        }
        else
        {
            writer.WriteString(track.bone);
        }
        for (const AnmKey& key : track.keys)
        {
            for (float v : key.t)
                writer.WriteFloat(v);
            for (float v : key.q)
                writer.WriteFloat(v);
            if (form == 2)
            {
                for (float v : key.k)
                    writer.WriteFloat(v);
                for (float v : key.u)
                    writer.WriteFloat(v);
            }
        }
    }
    writer.WriteBytes(file.text.data(), static_cast<uint32_t>(file.text.size()));
}

} // namespace

std::vector<uint8_t> WriteAnm(const AnmFile& file, uint8_t version)
{
    BinaryWriter writer(1024);
    writer.WriteBytes("ANM", 3);
    writer.WriteUInt8(version);
    // The version byte does not choose the layout: form 2 follows whatever version was passed.
    WriteBody(writer, file, 2);
    return writer.GetBytes();
}

std::vector<uint8_t> WriteHeaderlessAnm(const AnmFile& file)
{
    BinaryWriter writer(1024);
    WriteBody(writer, file, 1);
    return writer.GetBytes();
}

} // namespace GAME
