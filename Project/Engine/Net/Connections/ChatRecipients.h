#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

// The players a server passes a chat line to, out of the list the sender sent: only players
// of the game, each once, and no more than there are players. The list is read no further
// than that many entries, so its length costs nothing: an honest sender names each player at
// most once. A client's line never goes back to a player of its own host; the server's own
// (host 0, the local host) reaches its own player too, whose window shows it that way.
//
// players: the object ids of the game's players; senderHost: the host the line came over.
std::vector<uint32_t> ChooseChatRecipients(const std::vector<uint32_t>& asked, const std::vector<uint32_t>& players,
                                           int senderHost);

} // namespace GAME
