#pragma once

#include <cstdint>

namespace GAME {

// The players' parties. Invitations, membership and the experience share
// come with the party rules; what the game engine drives is here.
class PartyManager
{
public:
    PartyManager() = default;
    virtual ~PartyManager() = default;

    PartyManager(const PartyManager&) = delete;
    PartyManager& operator=(const PartyManager&) = delete;

    void Update();
    void CreateResources();
    void DestroyResources();
    // A player is always in a party with himself.
    bool AreInPartyTogether(uint32_t first, uint32_t second) const;
    // An invitation to the party reached this machine.
    void HandlePartyInvite(uint32_t player, int32_t party);
};

} // namespace GAME
