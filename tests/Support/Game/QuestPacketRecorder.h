#pragma once

#include <cstdint>
#include <vector>

#include "Game/Protocol/GameEngineInboundInterface.h"

namespace GAME {

// The game's network interface that keeps every quest packet handed to it
// (the sending player, the condition-set flag, the words, the receiver) and
// applies nothing, or with `apply` set hands it on as the single player's
// inbound interface does.
class QuestPacketRecorder : public GameEngineInboundInterface
{
public:
    struct Packet
    {
        uint32_t sender;
        bool conditionSet;
        std::vector<uint32_t> words;
        uint32_t receiver;
        bool operator==(const Packet&) const = default;
    };

    void HandleQuestMessagePacket(uint32_t sender, bool conditionSet, const std::vector<uint32_t>& words,
                                  uint32_t receiver) override
    {
        packets.push_back({sender, conditionSet, words, receiver});
        if (apply)
            GameEngineInboundInterface::HandleQuestMessagePacket(sender, conditionSet, words, receiver);
    }

    std::vector<Packet> packets;
    bool apply = false;
};

} // namespace GAME
