/*
 * Keeps two progress flags behind the base monster's saved state and puts the conduit on the
 * default player team. Write and Read must keep the same order and width.
 */
#include "Game/Control/Bosses/Megalesios.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {

GAME_REGISTER_CLASS(Megalesios, Monster)
GAME_REGISTER_CLASS(MegalesiosConduit, Monster)

void MegalesiosLevelState::Write(BinaryWriter& writer) const
{
    writer.WriteUInt32(burstsLaunched ? 1u : 0u);
    writer.WriteUInt32(conduitDestroyed ? 1u : 0u);
}

bool MegalesiosLevelState::Read(BinaryReader& reader)
{
    const uint32_t bursts = reader.ReadUInt32();
    const uint32_t conduit = reader.ReadUInt32();
    // Checked after both reads, so a block that ends between the flags changes neither.
    if (!reader.IsValid())
        return false;
    burstsLaunched = bursts != 0;
    conduitDestroyed = conduit != 0;
    return true;
}

void Megalesios::SaveState(BinaryWriter& writer) const
{
    Monster::SaveState(writer);
    progress.Write(writer);
}

void Megalesios::RestoreState(BinaryReader& reader)
{
    Monster::RestoreState(reader);
    // Read into a local, so a failed read leaves the present progress untouched.
    MegalesiosLevelState read;
    if (reader.IsValid() && read.Read(reader))
        progress = read;
}

void MegalesiosConduit::InitialUpdate()
{
    Monster::InitialUpdate();
    SetTeam(TeamManager::DefaultPlayerTeam());
}

} // namespace GAME
