#include "Game/Creatures/PetPen.h"

#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"

namespace GAME {

void PetPen::Update()
{
    std::erase_if(pets, [](const Pet& pet) {
        const Character* character = ObjectManager::Get()->GetObject<Character>(pet.id);
        return character != nullptr && !character->IsAlive();
    });
}

} // namespace GAME
