/*
 * Decides what a server or a client does with a game message. GetGameMessageRoute turns the packet
 * type and role into a route, and DecideGameRoute turns that route and the player ids into apply,
 * relay and forward decisions. Neither keeps any state.
 */
#include "Game/Protocol/GameMessageRouting.h"

namespace GAME {

GameRoute GetGameMessageRoute(int packetType, bool onServer)
{
    switch (packetType) {
    case 17:
        return onServer ? GameRoute::ByQuestReceiver : GameRoute::Apply;
    case 18:
        return onServer ? GameRoute::PerChatRecipient : GameRoute::Apply;
    case 26: case 27:
        return onServer ? GameRoute::ApplyIfLocalElseForward : GameRoute::ApplyIfLocal;
    case 41: case 42: case 43: case 44: case 45: case 46:
        // A relay is not aimed at one host, so each client compares the receiver with its own
        // player and drops what is meant for others.
        return onServer ? GameRoute::ApplyIfLocalElseRelay : GameRoute::ApplyIfLocal;
    case 38:
        return onServer ? GameRoute::Ignore : GameRoute::Apply;
    // Heard by the server alone: the characters' scripted moves run there, and
    // the requests, claims and reports of clients are for it.
    case 22: case 24: case 54: case 55: case 56:
    case 63: case 64: case 65: case 66: case 69: case 70: case 136:
        return onServer ? GameRoute::Apply : GameRoute::Ignore;
    // The server makes it under an id of its own; clients learn of it by replication.
    case 33:
        return GameRoute::Apply;
    case 21: case 23: case 32: case 47: case 48: case 49: case 50: case 57: case 58: case 59: case 60:
    case 61: case 62: case 67: case 68: case 71: case 72: case 73: case 129: case 130: case 134: case 135:
        return onServer ? GameRoute::ApplyAndRelay : GameRoute::Apply;
    default:
        return GameRoute::NotGameMessage;
    }
}

GameRouteDecision DecideGameRoute(GameRoute route, uint32_t receiver, uint32_t localPlayer)
{
    // A local player of 0 means there is none, so a receiver of 0 never counts as local.
    const bool local = localPlayer != 0 && receiver == localPlayer;
    // The top four bits of the id give the host, 0 to 15: 0x30000005 >> 28 is 3.
    const int receiverHost = static_cast<int>(receiver >> 28);
    GameRouteDecision decision;
    switch (route) {
    case GameRoute::NotGameMessage:
    // Both leave the decision at its defaults.
    case GameRoute::Ignore:
        break;
    case GameRoute::Apply:
        decision.apply = true;
        break;
    case GameRoute::ApplyAndRelay:
        decision.apply = true;
        decision.relay = true;
        break;
    case GameRoute::ApplyIfLocalElseForward:
    case GameRoute::PerChatRecipient:
        decision.apply = local;
        if (!local)
            decision.forwardHost = receiverHost;
        break;
    case GameRoute::ApplyIfLocalElseRelay:
        decision.apply = local;
        decision.relay = !local;
        break;
    case GameRoute::ApplyIfLocal:
        decision.apply = local;
        break;
    case GameRoute::ByQuestReceiver:
        // Receiver 0 addresses everyone, so the message is applied here and relayed; otherwise it
        // goes to one place only.
        if (receiver == 0) {
            decision.apply = true;
            decision.relay = true;
        } else if (local) {
            decision.apply = true;
        } else {
            decision.forwardHost = receiverHost;
        }
        break;
    }
    return decision;
}

} // namespace GAME
