#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

// The players a server passes a chat line to, out of the list the sender sent: only players
// of the game, each once, and no more than there are players. The list is read no further
// than that many entries, so its length costs nothing: an honest sender names each player at
// most once. The sender's own player is kept when named: a line to everyone or to the party
// is shown to its sender only by the copy that comes back.
//
// players: the object ids of the game's players.
std::vector<uint32_t> ChooseChatRecipients(const std::vector<uint32_t>& asked, const std::vector<uint32_t>& players);

} // namespace GAME
