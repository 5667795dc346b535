#include "Game/Attributes/CharacterBio.h"

namespace GAME {

void CharacterBio::Load(const LoadTable& /*table*/) {}

void CharacterBio::InitialUpdate(Character& /*character*/) {}

void CharacterBio::Update(Character& /*character*/, int /*elapsedMs*/) {}

void CharacterBio::ReloadValues()
{
    life = maxLife;
    mana = maxMana;
}

} // namespace GAME
