#pragma once

#include <cstdint>
#include <vector>

#include "Game/Characters/Character.h"

namespace GAME {

// A character the player talks to; the creature rules fill it.
class Npc : public Character
{
    GAME_DECLARE_CLASS(Npc)

public:
    Npc() = default;

    // A character engages the NPC: it converses with it.
    void OnPlayerInteract(uint32_t characterId, bool firstFlag, bool secondFlag);
    // The conversation with that character has ended.
    void OnConversationEnd(uint32_t characterId);
    virtual void Converse(uint32_t characterId);
    const std::vector<uint32_t>& GetConversationPartners() const { return partners; }
    // The first character in conversation with it; 0 for none.
    uint32_t GetSocialTarget() const { return partners.empty() ? 0 : partners.front(); }

private:
    std::vector<uint32_t> partners;
};

} // namespace GAME
