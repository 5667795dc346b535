#pragma once

namespace GAME {

class ConfigCmdPacket;

// What became of a received configuration command.
enum class ReceivedCommandResult
{
    // Rebuilt and executed on the parent.
    Applied,
    // No command could be rebuilt from it (an added item that is not here
    // and cannot be made): nothing ran (a server still relays it).
    Filtered,
    // No parent here: nothing ran (a server still relays it).
    NoParent,
    // The sender may not change that character, or an item it names is not
    // the parent's (or, for a pick-up, not free in the world or already
    // given to another picker).
    Refused,
    // The packet came short: nothing of it is trusted.
    Unreadable,
};

// Applies a received configuration-command packet on this machine, checking
// the claims its class states (`ConfigCmdPacket::GetPeerClaims`). The link
// the packet came over decides who sent it (never its header). A server takes
// everything from its own loopback (its rules decided it) and from a client
// only the commands a client may issue (not a hero's invincibility, team,
// anger, visibility or damage effect, which the server's AI alone sets, nor
// a gift of life or mana; a forge and an enchanter's recovery are taken and
// checked), and only from the host that controls the parent (a player whose
// id carries that host, or a pet or ally whose master does); a client takes
// commands only from the server. Items the command names must be the
// parent's, a picked-up item must lie free in the world (and a server lets
// only the first picker have it, whoever sends it), a released pet must be in
// the parent's pet pen, ids a client's command creates must be free and carry
// its host. On a server a client's forge must cost what its formula asks, an
// item a client adds must be for its own player and made from an item
// record. Record names must name records of the kind the command loads.
// Commands for fixed items and strategic movement points come only from the
// server (a server takes from a client just a quest's opening of a door) and
// only for a parent of their kind.
ReceivedCommandResult ApplyReceivedConfigCommand(ConfigCmdPacket& packet);

// Whether a server passes the packet on to its clients after that result.
bool ShouldRelayConfigCommand(ReceivedCommandResult result);

} // namespace GAME
