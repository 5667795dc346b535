/*
 * Maps each herd name to the ids of its animals and herder. Reads and writes both go through Key,
 * so they agree on the name, and an id of 0 stands for no herder.
 */
#include "Game/Creatures/Npcs/HerdRegistry.h"

#include <algorithm>

#include "Game/Rules/GameStrings.h"

namespace GAME {

std::string HerdRegistry::Key(const std::string& name)
{
    return RemoveSlashes(name);
}

void HerdRegistry::AddAnimal(const std::string& herd, uint32_t animal)
{
    // Duplicates are kept: an id added twice is listed twice.
    herds[Key(herd)].animals.push_back(animal);
}

void HerdRegistry::SetHerder(const std::string& herd, uint32_t herder)
{
    herds[Key(herd)].herder = herder;
}

std::vector<uint32_t> HerdRegistry::GetAnimals(const std::string& herd) const
{
    // find, unlike the operator[] used above, does not create a herd for an unknown name.
    const auto found = herds.find(Key(herd));
    return found != herds.end() ? found->second.animals : std::vector<uint32_t>();
}

uint32_t HerdRegistry::GetHerder(const std::string& herd) const
{
    const auto found = herds.find(Key(herd));
    return found != herds.end() ? found->second.herder : 0;
}

void HerdRegistry::Forget(uint32_t id)
{
    for (auto& [name, herd] : herds) {
        std::erase(herd.animals, id);
        if (herd.herder == id)
            herd.herder = 0;
    }
}

} // namespace GAME
