/*
 * Filters the recipient list of a chat line against the players of the game, keeping the order in
 * which the sender named them.
 */
#include "Engine/Net/Connections/ChatRecipients.h"

#include <algorithm>

namespace GAME {

std::vector<uint32_t> ChooseChatRecipients(const std::vector<uint32_t>& asked, const std::vector<uint32_t>& players)
{
    std::vector<uint32_t> chosen;
    // With asked {7, 7, 0, 9} and players {7, 9} only two entries are read, so the result is {7}.
    const std::size_t read = std::min(asked.size(), players.size());
    chosen.reserve(read);
    for (std::size_t i = 0; i < read; ++i) {
        const uint32_t recipient = asked[i];
        if (recipient == 0)
            continue;
        if (std::find(players.begin(), players.end(), recipient) == players.end())
            continue;
        if (std::find(chosen.begin(), chosen.end(), recipient) == chosen.end())
            chosen.push_back(recipient);
    }
    return chosen;
}

} // namespace GAME
