/*
 * Writes and reads the saved state of proxies as a plain run of values without field names, so
 * each Read has to take them in the order its Write put them.
 */
#include "Game/Creatures/Proxies/ProxyLevelState.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace GAME {

void ProxyLevelState::Write(BinaryWriter& writer) const
{
    writer.WriteUInt32(disabled ? 1u : 0u);
    writer.WriteUInt32(delayedRun ? 1u : 0u);
}

bool ProxyLevelState::Read(BinaryReader& reader)
{
    disabled = reader.ReadUInt32() != 0;
    delayedRun = reader.ReadUInt32() != 0;
    return reader.IsValid();
}

void ProxyAmbushLevelState::Write(BinaryWriter& writer) const
{
    writer.WriteUInt32(static_cast<uint32_t>(waiting.size()));
    for (const std::string& path : waiting)
        writer.WriteString(path);
}

bool ProxyAmbushLevelState::Read(BinaryReader& reader)
{
    waiting.clear();
    // The count is checked before memory is reserved for it: with 40 bytes left, a count of 11 is
    // refused.
    const uint32_t count = reader.ReadUInt32();
    // Each path takes at least its length word.
    if (!reader.IsValid() || count > reader.GetRemaining() / 4u) {
        reader.SetFailed();
        return false;
    }
    waiting.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::string path;
        if (!reader.ReadString(path)) {
            reader.SetFailed();
            // Paths read so far are dropped, so a failed read leaves no partial list.
            waiting.clear();
            return false;
        }
        waiting.push_back(std::move(path));
    }
    return true;
}

} // namespace GAME
