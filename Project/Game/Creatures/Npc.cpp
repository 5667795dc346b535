#include "Game/Creatures/Npc.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(Npc, Character)

void Npc::OnPlayerInteract(uint32_t characterId, bool /*firstFlag*/, bool /*secondFlag*/)
{
    Converse(characterId);
}

void Npc::Converse(uint32_t characterId)
{
    if (std::find(partners.begin(), partners.end(), characterId) == partners.end())
        partners.push_back(characterId);
}

void Npc::OnConversationEnd(uint32_t characterId)
{
    std::erase(partners, characterId);
}

} // namespace GAME
