/*
 * Drives ambush proxies through their visible results and checks how their state is saved and
 * read. The release test places an ambush in the test world and steps its timer by hand with
 * Update, counting active monsters against player distance and population. The save test writes an
 * ambush that lost a waiting monster and restores the bytes into one without a pool. The last test
 * needs no world: it feeds hand-made bytes straight to the state readers.
 */
#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/Proxies/ProxyAmbush.h"
#include "Game/Creatures/Proxies/ProxyLevelState.h"
#include "Support/Game/ProxyWorld.h"

namespace GAME {
namespace {

using Fields = std::vector<GameRecordWriter::Field>;

class ProxyAmbushTest : public ProxyWorldTest
{
protected:
    static constexpr const char* kAmbush = "Records/Proxy/Ambush.dbr";

    // Four imps held back by an ambush at (10, 10) with an alert sphere of 5
    // and 1.5 s between releases.
    ProxyAmbush* PlaceAmbush(int minPopulation, int maxPopulation)
    {
        records.Record(kPool, {{"spawnMin", 4}, {"spawnMax", 4}, Text("name1", kImp), {"weight1", 1}});
        // Equal least and greatest times leave nothing to chance, so the timer steps in the tests
        // can be exact. The record holds seconds and the proxy reports milliseconds: 1.5 becomes
        // 1500.
        ProxyRecord(kAmbush,
                    {Text("pool1", kPool), {"weight1", 1}, {"alertArea", 5.0f}, {"minSpawnTime", 1.5f},
                     {"maxSpawnTime", 1.5f}, {"minProxyPopulation", minPopulation},
                     {"maxProxyPopulation", maxPopulation}},
                    "ProxyAmbush");
        return DynamicCast<ProxyAmbush>(PlaceProxy(kAmbush, Vec3(10.0f, 0.0f, 10.0f)));
    }
};

TEST_F(ProxyAmbushTest, ReleasesOneMonsterPerExpiryWhileAPlayerIsNearUpToThePopulation)
{
    struct Case
    {
        int minPopulation;
        int maxPopulation;
        std::vector<size_t> activeAfterEachExpiry;
    };
    // A population of 0 sets no cap, so all four come out; 2 stops the releases after the second,
    // although two more intervals pass.
    const Case cases[] = {{0, 0, {1, 2, 3, 4}}, {2, 2, {1, 2, 2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxPopulation);
        ProxyAmbush* ambush = PlaceAmbush(c.minPopulation, c.maxPopulation);
        ASSERT_NE(ambush, nullptr);
        EXPECT_EQ(ambush->GetMinSpawnTime(), 1500);
        EXPECT_EQ(ambush->GetWaiting().size(), 4u) << "held back, not placed";
        EXPECT_TRUE(ambush->GetPlacedObjects().empty());

        ambush->Update(3000);
        EXPECT_TRUE(ambush->GetActive().empty()) << "no player near";
        // Seven units from the ambush, beyond the alert sphere of 5; the player placed later at
        // (12, 10) is two units away.
        Character* far = PlaceCharacter(kHero, Vec3(10.0f, 0.0f, 17.0f));
        ASSERT_NE(far, nullptr);
        ambush->Update(10);
        EXPECT_TRUE(ambush->GetActive().empty()) << "a player outside the sphere";

        Character* near = PlaceCharacter(kHero, Vec3(12.0f, 0.0f, 10.0f));
        ASSERT_NE(near, nullptr);
        std::vector<size_t> active;
        // The first release needs no elapsed time. Each later one takes the full 1500 ms, so 1499
        // must change nothing and 1 more completes it.
        ambush->Update(0);
        active.push_back(ambush->GetActive().size());
        for (int i = 0; i < 3; ++i) {
            ambush->Update(1499);
            EXPECT_EQ(ambush->GetActive().size(), active.back()) << "the timer has not run out";
            ambush->Update(1);
            active.push_back(ambush->GetActive().size());
        }
        EXPECT_EQ(active, c.activeAfterEachExpiry);
        for (uint32_t id : ambush->GetActive()) {
            const Monster* monster = ObjectManager::Get()->GetObject<Monster>(id);
            ASSERT_NE(monster, nullptr);
            EXPECT_EQ(monster->GetRegion(), region);
            EXPECT_TRUE(monster->GetProxyParent().empty()) << "released monsters get no proxy parent";
        }
        // The players go too: one left near would set off the next case's ambush before its check
        // without a player.
        for (Character* player : {far, near})
            ObjectManager::Get()->DestroyObjectEx(player, __FILE__, __LINE__);
        ObjectManager::Get()->DestroyObjectEx(ambush, __FILE__, __LINE__);
        StepFrames(1, 10);
    }
}

TEST_F(ProxyAmbushTest, ALevelSaveKeepsTheWaitingMonstersByRecordAndMarksTheGoneOnes)
{
    ProxyAmbush* ambush = PlaceAmbush(0, 0);
    ASSERT_NE(ambush, nullptr);
    const std::vector<uint32_t> waiting = ambush->GetWaiting();
    ASSERT_EQ(waiting.size(), 4u);
    // One of the four is gone when the save is written; its entry holds the invalid marker instead
    // of a record path, and the restore skips it.
    ObjectManager::Get()->DestroyObjectEx(ObjectManager::Get()->GetObject(waiting[1]), __FILE__, __LINE__);
    StepFrames(1, 10);

    BinaryWriter writer(1024u);
    ambush->SaveState(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    // Built from the byte range, so zero bytes inside the save do not cut short the text being
    // searched.
    const std::string saved(bytes.begin(), bytes.end());
    EXPECT_NE(saved.find(ProxyAmbushLevelState::kInvalidObject), std::string::npos);

    // A fresh ambush with no pool of its own gets the three back.
    ProxyRecord("Records/Proxy/Empty.dbr", {{"alertArea", 5.0f}}, "ProxyAmbush");
    ProxyAmbush* restored = DynamicCast<ProxyAmbush>(MakeProxy("Records/Proxy/Empty.dbr"));
    ASSERT_NE(restored, nullptr);
    BinaryReader reader(bytes);
    restored->RestoreState(reader);
    EXPECT_TRUE(reader.IsValid() && reader.IsAtEnd());
    EXPECT_TRUE(restored->IsDisabled());
    EXPECT_EQ(Names(restored->GetWaiting()), std::vector<std::string>(3, kImp));
}

TEST(ProxyLevelStateTest, ReadsOnlyWhatTheBytesHold)
{
    const auto words = [](std::initializer_list<uint32_t> values, const std::string& tail = "") {
        BinaryWriter writer(64u);
        for (uint32_t v : values)
            writer.WriteUInt32(v);
        writer.WriteBytes(tail.data(), static_cast<uint32_t>(tail.size()));
        return writer.GetBytes();
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
        std::vector<std::string> waiting;
    };
    // The layout is a 32-bit count, then a 32-bit length and the characters of each path. With two
    // paths, the words are the count 2 and the length 2 of "ab"; the tail goes on with 01 00 00
    // 00, the length of "c". The explicit size 5 keeps those zeros in the string.
    const Case cases[] = {
        {"none", words({0}), true, {}},
        {"two paths", words({2, 2}, std::string("ab") + std::string("\x01\0\0\0c", 5)), true, {"ab", "c"}},
        {"a count no bytes could hold", words({0x40000000u, 0, 0}), false, {}},
        {"a count one past the paths", words({2, 1}, "a"), false, {}},
        {"a path longer than the bytes", words({1, 9}, "abc"), false, {}},
        {"no count", {1, 2}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BinaryReader reader(c.bytes);
        ProxyAmbushLevelState state;
        EXPECT_EQ(state.Read(reader), c.read);
        // A failed read leaves the list empty, even where the path "a" was complete before the
        // bytes ran out.
        EXPECT_EQ(state.waiting, c.waiting);
    }

    ProxyLevelState flags;
    // Two 32-bit words are needed, one for each flag, so a single word fails; below, 7 reads as
    // true.
    BinaryReader shortFlags(words({1}));
    EXPECT_FALSE(flags.Read(shortFlags));
    BinaryReader anyNonZero(words({7, 0}));
    ASSERT_TRUE(flags.Read(anyNonZero));
    EXPECT_EQ(flags, (ProxyLevelState{true, false}));
}

} // namespace
} // namespace GAME
