// Teaches the team manager, on the rules floor below, to find a character's team by its object
// id, as the library loads.
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/TeamManager.h"

namespace GAME {
namespace {

bool FindTeamOfCharacterId(uint32_t id, Team& team)
{
    const Character* character = ObjectManager::Get()->GetObject<Character>(id);
    if (character == nullptr)
        return false;
    team = character->GetTeam();
    return true;
}

const bool gCharacterTeamLookupInstalled =
    (TeamManager::InstallCharacterTeamLookup(&FindTeamOfCharacterId), true);

} // namespace
} // namespace GAME
