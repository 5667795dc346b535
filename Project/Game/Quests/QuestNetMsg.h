#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

// A condition named by its quest, step, trigger and condition indices: the
// four bytes of its id, most significant first. Ordered by the id they form.
struct ConditionId
{
    uint8_t quest = 0;
    uint8_t step = 0;
    uint8_t trigger = 0;
    uint8_t condition = 0;

    static ConditionId FromId(uint32_t id)
    {
        return {static_cast<uint8_t>(id >> 24), static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 8),
                static_cast<uint8_t>(id)};
    }
    uint32_t ToId() const
    {
        return (static_cast<uint32_t>(quest) << 24) | (static_cast<uint32_t>(step) << 16) |
               (static_cast<uint32_t>(trigger) << 8) | condition;
    }
    std::strong_ordering operator<=>(const ConditionId& other) const { return ToId() <=> other.ToId(); }
    bool operator==(const ConditionId& other) const { return ToId() == other.ToId(); }
};

// One quest message between machines, as a vector of 32-bit words: kind, id,
// sender, then the kind's payload.
//
// kind  payload          sent for
//  0    -                a condition satisfied in the world
//  1    a, b, c          Condition_KillCreature: killer, creature, quest-critical
//  2    a, b             Condition_KillAllCreaturesFromProxy: total, quest-critical
//  3    a, b             Condition_ConversationStart: player, second quest-critical
//  4    a                Condition_UseFixedItem: player
//  5    a, b, c          Condition_KillCreatureHerd: as kind 1
//  6    proxy spawn      QuestNetMsg_ProxySpawn
//  7    -                a client asks for the quest world state
//  8    a, b             server: spawn the action's entity (action id, force)
//  9    a                server: fire the action (action id)
// 10    a, b, c          server: close the door (action id, door id, sound)
class QuestNetMsg
{
public:
    static constexpr uint32_t kLastKind = 10;
    // The id of kinds 6 and 7, which name no condition.
    static constexpr uint32_t kNoId = 0xFFFFFFFFu;
    // kind, id, sender.
    static constexpr size_t kHeaderWords = 3;

    QuestNetMsg(uint32_t kind, uint32_t id, uint32_t sender) : kind(kind), id(id), sender(sender) {}
    virtual ~QuestNetMsg() = default;

    // Appends the message's words.
    virtual void Write(std::vector<uint32_t>& words) const;
    // Fills the message from the words; how many it took, 0 when the words
    // do not hold a whole message of its kind.
    virtual size_t Read(const std::vector<uint32_t>& words);
    // A copy of every field.
    virtual std::unique_ptr<QuestNetMsg> Clone() const;

    // An empty message of the kind, null for a kind above 10.
    static std::unique_ptr<QuestNetMsg> Create(uint32_t kind);
    // A message read from the words, null when they are not one whole message.
    static std::unique_ptr<QuestNetMsg> FromWords(const std::vector<uint32_t>& words);
    // The payload words of a plain kind (all but 6).
    static size_t PayloadWords(uint32_t kind);

    uint32_t kind;
    uint32_t id;
    // The sending machine's player, or the killer in kinds 1, 2 and 5.
    uint32_t sender;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
};

// Kind 6: a proxy placed its objects. The proxy's record name travels as an
// index of the engine's network string table; its own object id stays on the
// sending machine.
class QuestNetMsg_ProxySpawn : public QuestNetMsg
{
public:
    QuestNetMsg_ProxySpawn() : QuestNetMsg(6, kNoId, 0) {}

    void Write(std::vector<uint32_t>& words) const override;
    size_t Read(const std::vector<uint32_t>& words) override;
    std::unique_ptr<QuestNetMsg> Clone() const override;

    uint32_t recordIndex = 0;
    std::vector<uint32_t> primaryObjects;
    std::vector<uint32_t> accessoryObjects;
    // Not among the words: the proxy's object id where it was sent, and the
    // record name the receiver looked up.
    uint32_t proxyId = 0;
    std::string proxyName;
};

} // namespace GAME
