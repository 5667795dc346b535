/*
 * Turns quest messages into 32-bit words and back. FromWords lets Create pick the object by the
 * first word, and that object's virtual Read then checks the words and fills the fields; Write
 * appends the same layout. The plain kinds share one class and differ in how many of a, b and c
 * travel, while kind 6 has its own class with two counted lists.
 */
#include "Game/Quests/QuestNetMsg.h"

namespace GAME {

size_t QuestNetMsg::PayloadWords(uint32_t kind)
{
    switch (kind) {
    case 4:
    case 9:
        return 1;
    case 2:
    case 3:
    case 8:
        return 2;
    case 1:
    case 5:
    case 10:
        return 3;
    default:
        return 0;
    }
}

void QuestNetMsg::Write(std::vector<uint32_t>& words) const
{
    words.push_back(kind);
    words.push_back(id);
    words.push_back(sender);
    const uint32_t payload[] = {a, b, c};
    // Only the words the kind uses are sent: kind 9 gives 3 + 1 = 4 words, kind 10 gives 3 + 3 =
    // 6.
    words.insert(words.end(), payload, payload + PayloadWords(kind));
}

size_t QuestNetMsg::Read(const std::vector<uint32_t>& words)
{
    // The length follows from this object's own kind, so the object must have been made for the
    // kind in the first word. A mismatch or a short vector returns 0 with the fields unchanged.
    const size_t count = kHeaderWords + PayloadWords(kind);
    if (words.size() < count || words[0] != kind)
        return 0;
    id = words[1];
    sender = words[2];
    uint32_t* payload[] = {&a, &b, &c};
    for (size_t index = kHeaderWords; index < count; ++index)
        *payload[index - kHeaderWords] = words[index];
    return count;
}

std::unique_ptr<QuestNetMsg> QuestNetMsg::Clone() const
{
    return std::make_unique<QuestNetMsg>(*this);
}

std::unique_ptr<QuestNetMsg> QuestNetMsg::Create(uint32_t kind)
{
    if (kind > kLastKind)
        return nullptr;
    if (kind == 6)
        return std::make_unique<QuestNetMsg_ProxySpawn>();
    return std::make_unique<QuestNetMsg>(kind, kind == 7 ? kNoId : 0, 0);
}

std::unique_ptr<QuestNetMsg> QuestNetMsg::FromWords(const std::vector<uint32_t>& words)
{
    if (words.empty())
        return nullptr;
    std::unique_ptr<QuestNetMsg> message = Create(words[0]);
    if (message == nullptr || message->Read(words) == 0)
        return nullptr;
    return message;
}

void QuestNetMsg_ProxySpawn::Write(std::vector<uint32_t>& words) const
{
    words.push_back(kind);
    words.push_back(id);
    words.push_back(sender);
    words.push_back(recordIndex);
    for (const std::vector<uint32_t>* list : {&primaryObjects, &accessoryObjects}) {
        words.push_back(static_cast<uint32_t>(list->size()));
        words.insert(words.end(), list->begin(), list->end());
    }
}

size_t QuestNetMsg_ProxySpawn::Read(const std::vector<uint32_t>& words)
{
    // A count is checked against the words left before anything is taken.
    size_t at = kHeaderWords + 1;
    if (words.size() < at || words[0] != kind)
        return 0;
    // Both lists are parsed into locals and moved in only when the whole message has proved sound,
    // so a failed read leaves the old contents.
    std::vector<uint32_t> lists[2];
    for (std::vector<uint32_t>& list : lists) {
        // Comparing with the words left, instead of adding the count to the position, keeps a huge
        // count from overflowing. With 6 words and a first count of 1, the list takes the last
        // word, and the second count is then missing: the result is 0.
        if (at >= words.size() || words[at] > words.size() - at - 1)
            return 0;
        const size_t count = words[at++];
        list.assign(words.begin() + static_cast<std::ptrdiff_t>(at),
                    words.begin() + static_cast<std::ptrdiff_t>(at + count));
        at += count;
    }
    id = words[1];
    sender = words[2];
    recordIndex = words[3];
    primaryObjects = std::move(lists[0]);
    accessoryObjects = std::move(lists[1]);
    return at;
}

std::unique_ptr<QuestNetMsg> QuestNetMsg_ProxySpawn::Clone() const
{
    return std::make_unique<QuestNetMsg_ProxySpawn>(*this);
}

} // namespace GAME
