/*
 * Keeps the animated flag across saves by writing it after the base monster state and reading it
 * back in that order.
 */
#include "Game/Control/Spirits/SpiritHost.h"

#include "Game/Control/Spirits/CreatureFlagBlock.h"

namespace GAME {

GAME_REGISTER_CLASS(SpiritHost, Monster)

void SpiritHost::SaveState(BinaryWriter& writer) const
{
    Monster::SaveState(writer);
    WriteCreatureFlag(writer, animated);
}

void SpiritHost::RestoreState(BinaryReader& reader)
{
    Monster::RestoreState(reader);
    if (!reader.IsValid())
        return;
    ReadCreatureFlag(reader, animated);
}

} // namespace GAME
