/*
 * Checks the form quest messages take as 32-bit words, and the ids they carry. A message starts
 * with its kind, an id and the sender; the kind decides which of a, b and c follow, and kind 6
 * carries an index and two counted lists instead. The tests write messages, read them back through
 * FromWords, and feed it broken words that must give null. The last test covers ConditionId, which
 * packs four indexes into one id.
 */
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Quests/QuestNetMsg.h"

namespace GAME {

namespace {

// Fills all three payload fields whatever the kind, which lets a test see that Write leaves out
// those the kind does not use.
QuestNetMsg PlainMessage(uint32_t kind, uint32_t id, uint32_t sender, uint32_t a, uint32_t b, uint32_t c)
{
    QuestNetMsg message(kind, id, sender);
    message.a = a;
    message.b = b;
    message.c = c;
    return message;
}

std::vector<uint32_t> Words(const QuestNetMsg& message)
{
    std::vector<uint32_t> words;
    message.Write(words);
    return words;
}

} // namespace

TEST(QuestNetMsgTest, EachKindWritesItsWordsAndReadsThemBack)
{
    // Payload values a message of the kind does not carry are set anyway: a
    // kind that wrote them would show here.
    const uint32_t a = 0xA1, b = 0xB2, c = 0xC3, sender = 0x10000007;
    const struct
    {
        uint32_t kind;
        uint32_t id;
        std::vector<uint32_t> words;
    } cases[] = {
        {0, 0x01020304, {0, 0x01020304, sender}},
        {1, 0x01020304, {1, 0x01020304, sender, a, b, c}},
        {2, 0x01020304, {2, 0x01020304, sender, a, b}},
        {3, 0x01020304, {3, 0x01020304, sender, a, b}},
        {4, 0x01020304, {4, 0x01020304, sender, a}},
        {5, 0x01020304, {5, 0x01020304, sender, a, b, c}},
        {7, 0xFFFFFFFF, {7, 0xFFFFFFFF, sender}},
        {8, 0, {8, 0, sender, a, b}},
        {9, 0, {9, 0, sender, a}},
        {10, 0, {10, 0, sender, a, b, c}},
    };
    for (const auto& c_ : cases) {
        SCOPED_TRACE(c_.kind);
        EXPECT_EQ(Words(PlainMessage(c_.kind, c_.id, sender, a, b, c)), c_.words);
        const std::unique_ptr<QuestNetMsg> read = QuestNetMsg::FromWords(c_.words);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Words(*read), c_.words);
        // Read returns how many words it took; the full size means that none were left over.
        EXPECT_EQ(read->Read(c_.words), c_.words.size());
    }

    QuestNetMsg_ProxySpawn spawn;
    spawn.sender = sender;
    spawn.recordIndex = 42;
    // Stays on this machine: Write leaves it out, but Clone must carry it, as checked at the end.
    spawn.proxyId = 0x99;
    spawn.primaryObjects = {0x11, 0x12};
    spawn.accessoryObjects = {0x21, 0x22, 0x23};
    // Three header words, the index 42, then each list behind its count: 2 with two ids, 3 with
    // three.
    const std::vector<uint32_t> spawnWords = {6, 0xFFFFFFFF, sender, 42, 2, 0x11, 0x12, 3, 0x21, 0x22, 0x23};
    EXPECT_EQ(Words(spawn), spawnWords) << "the proxy's own id is not among the words";
    const std::unique_ptr<QuestNetMsg> read = QuestNetMsg::FromWords(spawnWords);
    ASSERT_NE(read, nullptr);
    const auto& proxySpawn = static_cast<const QuestNetMsg_ProxySpawn&>(*read);
    EXPECT_EQ(proxySpawn.accessoryObjects, spawn.accessoryObjects);
    EXPECT_EQ(Words(proxySpawn), spawnWords);

    // A copy carries every field, the lists too.
    const std::unique_ptr<QuestNetMsg> copy = spawn.Clone();
    EXPECT_EQ(Words(*copy), spawnWords);
    EXPECT_EQ(static_cast<const QuestNetMsg_ProxySpawn&>(*copy).proxyId, 0x99u);
}

TEST(QuestNetMsgTest, WordsThatAreNotOneWholeMessageGiveNone)
{
    // Each row ends too early for its kind or its counts. The huge count also guards the
    // arithmetic: 5 words read plus 0xFFFFFFFF wraps to 4 in 32 bits, which would look short
    // enough.
    const struct
    {
        const char* name;
        std::vector<uint32_t> words;
    } cases[] = {
        {"empty", {}},
        {"kind above 10", {11, 0, 1}},
        {"header cut", {0, 5}},
        {"kind 1 one word short", {1, 5, 1, 2, 3}},
        {"kind 4 without payload", {4, 5, 1}},
        {"kind 10 one word short", {10, 0, 1, 2, 3}},
        {"proxy spawn without its index", {6, 0xFFFFFFFF, 1}},
        {"proxy spawn without counts", {6, 0xFFFFFFFF, 1, 42}},
        {"primary count beyond the words", {6, 0xFFFFFFFF, 1, 42, 3, 7, 8, 0}},
        {"huge primary count", {6, 0xFFFFFFFF, 1, 42, 0xFFFFFFFF, 7}},
        {"accessory count beyond the words", {6, 0xFFFFFFFF, 1, 42, 1, 7, 2, 9}},
        {"no accessory count", {6, 0xFFFFFFFF, 1, 42, 1, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuestNetMsg::FromWords(c.words), nullptr);
    }
    // Kind 10 is the last one; Create and FromWords refuse the same kinds.
    EXPECT_EQ(QuestNetMsg::Create(11), nullptr);
}

TEST(QuestNetMsgTest, ConditionIdsSplitIntoTheirBytesAndOrderByTheWholeId)
{
    // The bytes 0xFE and 0x80 have their top bit set, so reading them as signed values would fail
    // here.
    const ConditionId id = ConditionId::FromId(0x01FE0380);
    EXPECT_EQ(id.quest, 0x01);
    EXPECT_EQ(id.step, 0xFE);
    EXPECT_EQ(id.trigger, 0x03);
    EXPECT_EQ(id.condition, 0x80);
    EXPECT_EQ(id.ToId(), 0x01FE0380u);
    // A later step of an earlier quest still comes first.
    const std::set<ConditionId> ordered = {ConditionId::FromId(0x02000000), ConditionId::FromId(0x01FF0000),
                                           ConditionId::FromId(0x01000100), ConditionId::FromId(0x01000100)};
    // Four ids went in and three come out, as the repeated 0x01000100 is kept once.
    std::vector<uint32_t> ids;
    for (const ConditionId& each : ordered)
        ids.push_back(each.ToId());
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x01000100, 0x01FF0000, 0x02000000}));
}

} // namespace GAME
