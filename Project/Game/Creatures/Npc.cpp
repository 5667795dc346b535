#include "Game/Creatures/Npc.h"

#include <algorithm>

#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/Npc/ControllerNpc2.h"

namespace GAME {

GAME_REGISTER_CLASS(Npc, Character)

void Npc::Load(const LoadTable& table)
{
    Character::Load(table);
    npcAttractor = table.GetBool("isNpcAttractor", false);
    if (npcAttractor) {
        attractionTimeMin = table.GetInt("attractionTimeMin", 3);
        attractionTimeMax = table.GetInt("attractionTimeMax", 4);
    }
    canBeAttracted = table.GetBool("canBeAttracted", true);
    idleBetweenWaypoints = table.GetBool("idleBetweenWaypoints", false);
}

void Npc::SaveState(BinaryWriter& writer) const
{
    if (auto* controller = ObjectManager::Get()->GetObject<ControllerNpc2>(GetControllerId()); controller != nullptr)
        controller->Unloading();
    Character::SaveState(writer);
}

int Npc::GetAttractionTime() const
{
    if (!npcAttractor)
        return 0;
    const int lo = attractionTimeMin * 1000;
    const int n = attractionTimeMax * 1000 - lo + 1;
    return n >= 1 && n <= 32766 ? lo + Rand15() % n : lo;
}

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
