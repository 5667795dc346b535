/*
 * Plays the death sound and finishes without waiting for it to end.
 */
#include "Game/Creatures/Death/PlaySoundDeathHandler.h"

#include "Game/Characters/Character.h"

namespace GAME {

void PlaySoundDeathHandler::Execute()
{
    DeathHandler::Execute();
    GetCharacter()->PlayDeathSound();
    Finish();
}

} // namespace GAME
