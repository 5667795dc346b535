/*
 * Checks a byte ring of fixed capacity from the outside, through its sizes, its two offsets and
 * the bytes that come back. An insertion moves the write offset, a removal moves the read offset,
 * and both wrap at the capacity given to the constructor. The single-threaded tests cover a full
 * ring, a copy split across the end and refused lengths. The last one runs an inserting thread
 * against a removing one without a lock of its own.
 */
#include "Engine/Net/NetworkQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>


namespace GAME {
namespace {

std::vector<unsigned char> QueueBytes(std::initializer_list<int> values)
{
    std::vector<unsigned char> bytes;
    for (int value : values)
        bytes.push_back(static_cast<unsigned char>(value));
    return bytes;
}

// When full, both offsets are 0, just as in a new queue, so the offsets alone cannot tell full
// from empty. The data size of 10 and free space of 0 do.
TEST(NetworkQueueTest, FillingTheRingBringsTheWritePositionBackToTheStart)
{
    NetworkQueue queue(10);
    EXPECT_EQ(queue.GetSpaceFree(), 10);
    const auto ten = QueueBytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ASSERT_TRUE(queue.Insert(ten.data(), 10));
    EXPECT_EQ(queue.GetDataSize(), 10);
    EXPECT_EQ(queue.GetSpaceFree(), 0);
    EXPECT_EQ(queue.GetWriteOffset(), 0u);
    EXPECT_EQ(queue.PeekHead(), 0);
}

TEST(NetworkQueueTest, AnInsertionAcrossTheEndWrapsAndComesBackInOrder)
{
    NetworkQueue queue(10);
    std::vector<unsigned char> out(10);
    // Passing seven bytes through first leaves the queue empty with both offsets at 7, so only
    // three bytes remain before the end.
    const auto seven = QueueBytes({1, 2, 3, 4, 5, 6, 7});
    ASSERT_TRUE(queue.Insert(seven.data(), 7));
    ASSERT_TRUE(queue.Remove(out.data(), 7));
    EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + 7), seven);

    const auto six = QueueBytes({10, 11, 12, 13, 14, 15});
    ASSERT_TRUE(queue.Insert(six.data(), 6));
    // Three at the end of the buffer, three at its start.
    EXPECT_EQ(queue.GetWriteOffset(), 3u);
    EXPECT_EQ(queue.GetReadOffset(), 7u);
    EXPECT_EQ(queue.PeekHead(), 10);

    std::vector<unsigned char> peeked(6);
    ASSERT_TRUE(queue.Peek(peeked.data(), 6));
    EXPECT_EQ(peeked, six);
    EXPECT_EQ(queue.GetDataSize(), 6) << "a peek takes nothing";
    std::vector<unsigned char> removed(6);
    ASSERT_TRUE(queue.Remove(removed.data(), 6));
    EXPECT_EQ(removed, six);
    EXPECT_EQ(queue.GetDataSize(), 0);
    EXPECT_EQ(queue.GetReadOffset(), 3u);
}

TEST(NetworkQueueTest, LengthsItCannotServeAreRefusedAndChangeNothing)
{
    NetworkQueue queue(10);
    const auto three = QueueBytes({7, 8, 9});
    ASSERT_TRUE(queue.Insert(three.data(), 3));
    // Serves as source for the inserts and target for the removals and peeks. The fill value makes
    // a partial copy by a refused call visible afterwards.
    std::vector<unsigned char> big(16, 0xAA);
    struct Case
    {
        const char* what;
        bool (*call)(NetworkQueue&, unsigned char*);
    };
    // With 3 of 10 bytes held, 8 is the smallest insertion that does not fit and 4 the smallest
    // removal that asks too much. The huge length would overflow an int if added to the 3 already
    // held.
    const Case cases[] = {
        {"insert beyond the free space", [](NetworkQueue& q, unsigned char* b) { return q.Insert(b, 8); }},
        {"insert of a negative length", [](NetworkQueue& q, unsigned char* b) { return q.Insert(b, -1); }},
        {"insert of a huge length", [](NetworkQueue& q, unsigned char* b) { return q.Insert(b, 0x7FFFFFFF); }},
        {"remove more than is held", [](NetworkQueue& q, unsigned char* b) { return q.Remove(b, 4); }},
        {"remove a negative length", [](NetworkQueue& q, unsigned char* b) { return q.Remove(b, -5); }},
        {"peek more than is held", [](NetworkQueue& q, unsigned char* b) { return q.Peek(b, 4); }},
        {"peek a negative length", [](NetworkQueue& q, unsigned char* b) { return q.Peek(b, -2); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.call(queue, big.data()));
        EXPECT_EQ(queue.GetDataSize(), 3);
        EXPECT_EQ(queue.GetSpaceFree(), 7);
        EXPECT_EQ(queue.GetReadOffset(), 0u);
        EXPECT_EQ(queue.GetWriteOffset(), 3u);
    }
    EXPECT_EQ(big, std::vector<unsigned char>(16, 0xAA)) << "nothing was copied out";
    std::vector<unsigned char> out(3);
    ASSERT_TRUE(queue.Remove(out.data(), 3));
    EXPECT_EQ(out, three);
}

// One thread inserts, another removes, as a socket's receive thread and the main thread do.
TEST(NetworkQueueTest, OneProducerAndOneConsumerPassEveryByteInOrder)
{
    // Chunks of 5 in and 3 out do not divide 64, so copies meet the end of the ring at varying
    // positions over some 312 laps.
    NetworkQueue queue(64);
    constexpr int kTotal = 20000;
    std::thread producer([&queue] {
        // There is no increment here: next moves only after a successful insertion, so a refused
        // chunk is built again with the same bytes.
        for (int next = 0; next < kTotal;)
        {
            unsigned char chunk[5];
            const int count = std::min(5, kTotal - next);
            for (int i = 0; i < count; ++i)
                chunk[i] = static_cast<unsigned char>(next + i);
            if (queue.GetSpaceFree() >= count && queue.Insert(chunk, count))
                next += count;
            else
                std::this_thread::yield();
        }
    });
    int received = 0;
    // Collected in a flag and checked after the join, because leaving the test with the producer
    // still joinable would end the process.
    bool inOrder = true;
    while (received < kTotal)
    {
        unsigned char chunk[3];
        const int count = std::min(3, queue.GetDataSize());
        if (count == 0 || !queue.Remove(chunk, count))
        {
            std::this_thread::yield();
            continue;
        }
        for (int i = 0; i < count; ++i)
            inOrder = inOrder && chunk[i] == static_cast<unsigned char>(received + i);
        received += count;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(queue.GetDataSize(), 0);
}

} // namespace
} // namespace GAME
