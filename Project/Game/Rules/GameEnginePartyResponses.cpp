/*
 * Queues answers to party requests and hands them back oldest first, one per call; an empty queue
 * yields a value-initialized response.
 */
#include "Game/Rules/GameEngine.h"

namespace GAME {

void GameEngine::RegisterPartyRequestResponse(uint32_t player, bool answer)
{
    partyRequestResponses.push_back({player, answer});
}

GameEngine::PartyRequestResponse GameEngine::GetTopPartyRequestResponse()
{
    if (partyRequestResponses.empty())
        return {};
    const PartyRequestResponse oldest = partyRequestResponses.front();
    partyRequestResponses.pop_front();
    return oldest;
}

} // namespace GAME
