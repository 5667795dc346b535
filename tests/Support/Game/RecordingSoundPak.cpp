/*
 * Notes 3-D plays in two static lists shared by all recording paks; they match by index only if a
 * test clears both together.
 */
#include "Support/Game/RecordingSoundPak.h"

namespace GAME {

GAME_REGISTER_CLASS(RecordingSoundPak, SoundPak)

void RecordingSoundPak::Play3D(const WorldVec3& where, bool /*loop*/, bool /*ensureLoaded*/)
{
    Played().push_back(GetObjectName());
    Places().push_back(where);
}

std::vector<std::string>& RecordingSoundPak::Played()
{
    static std::vector<std::string> played;
    return played;
}

std::vector<WorldVec3>& RecordingSoundPak::Places()
{
    static std::vector<WorldVec3> places;
    return places;
}

} // namespace GAME
