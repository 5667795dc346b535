/*
 * Writes and reads the two replicated skill states, either as fixed 32-bit words or as named
 * stream properties. The words carry no names, so SaveState and RestoreState must keep the same
 * order and number of fields.
 */
#include "Game/Skills/SkillState.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Files/IOStream.h"

namespace GAME {

void SkillState::SaveState(BinaryWriter& writer) const
{
    writer.WriteInt32(level);
    writer.WriteUInt32(enabled ? 1u : 0u);
}

bool SkillState::RestoreState(BinaryReader& reader)
{
    // Everything is read into locals and checked once, so that a short read cannot leave a new
    // level beside an old flag.
    const int32_t readLevel = reader.ReadInt32();
    const bool readEnabled = reader.ReadUInt32() != 0;
    if (!reader.IsValid())
        return false;
    level = readLevel;
    enabled = readEnabled;
    return true;
}

void SkillState::StreamProperties(IOStream* stream)
{
    if (stream == nullptr)
        return;
    // The stream takes an int by reference; when it writes, the value simply comes back unchanged.
    int value = level;
    stream->StreamPropertyEx("skillLevel", value);
    level = value;
    stream->StreamPropertyEx("skillEnabled", enabled);
}

void SkillActiveState::SaveState(BinaryWriter& writer) const
{
    writer.WriteInt32(subLevel);
    writer.WriteUInt32(active ? 1u : 0u);
    writer.WriteUInt32(transition ? 1u : 0u);
}

bool SkillActiveState::RestoreState(BinaryReader& reader)
{
    // The same read-then-commit order as in SkillState, over three words.
    const int32_t readSubLevel = reader.ReadInt32();
    const bool readActive = reader.ReadUInt32() != 0;
    const bool readTransition = reader.ReadUInt32() != 0;
    if (!reader.IsValid())
        return false;
    subLevel = readSubLevel;
    active = readActive;
    transition = readTransition;
    return true;
}

void SkillActiveState::StreamProperties(IOStream* stream)
{
    if (stream == nullptr)
        return;
    int value = subLevel;
    stream->StreamPropertyEx("skillSubLevel", value);
    subLevel = value;
    stream->StreamPropertyEx("skillActive", active);
    stream->StreamPropertyEx("skillTransition", transition);
}

} // namespace GAME
