#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Transport/DatagramDeflater.h"

namespace GAME {
namespace {

using Bytes = std::vector<uint8_t>;

// What zlib's own one-shot reader makes of a stream; false when it refuses it.
bool Uncompress(const Bytes& stream, size_t expectedSize, Bytes& out)
{
    out.assign(expectedSize + 1, 0);
    uLongf length = out.size();
    if (uncompress(out.data(), &length, stream.data(), stream.size()) != Z_OK)
        return false;
    out.resize(length);
    return true;
}

// The whole stream, with room to spare.
Bytes Deflate(DatagramDeflater& deflater, const Bytes& in)
{
    Bytes out(in.size() + in.size() / 8 + 64);
    const size_t length = deflater.Compress(in.data(), in.size(), out.data(), out.size());
    out.resize(length);
    return out;
}

Bytes Random(size_t size, unsigned seed, int values = 256)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random() % static_cast<unsigned>(values));
    return bytes;
}

// Packets as a link sends them: a header with eight bytes of signature, then small values.
Bytes GameDatagram(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes;
    for (uint32_t number = 1; bytes.size() < size; ++number)
    {
        const size_t payload = 20 + random() % 180;
        const Bytes header = {static_cast<uint8_t>(payload + 22), 0, 0x42, 0, static_cast<uint8_t>(number), 0, 0, 0};
        bytes.insert(bytes.end(), header.begin(), header.end());
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<uint8_t>(random()));
        for (size_t i = 0; i < payload; ++i)
            bytes.push_back(static_cast<uint8_t>(random() % 8));
    }
    bytes.resize(size);
    return bytes;
}

// The same 20,000 bytes twice, 40,000 apart: a repeat beyond the 32 KiB a stream may reach
// back, which must go out as literals (or nearer matches).
Bytes FarRepeat()
{
    Bytes block = Random(20000, 8);
    Bytes bytes = block;
    const Bytes gap = Random(20000, 9);
    bytes.insert(bytes.end(), gap.begin(), gap.end());
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

// Values counted as the Fibonacci numbers grow, the rarest first, the rest shuffled: a code as
// deep as a stream allows, with its longest codes back to back where the block begins (right
// after the code's own description, whose last bits still wait to be written).
Bytes LongestCodesFirst(int values)
{
    Bytes rarest;
    Bytes rest;
    uint32_t previous = 0;
    uint32_t current = 1;
    for (int value = 0; value < values; ++value)
    {
        (value < 6 ? rarest : rest).insert((value < 6 ? rarest : rest).end(), current, static_cast<uint8_t>(value));
        const uint32_t next = previous + current;
        previous = current;
        current = next;
    }
    std::shuffle(rest.begin(), rest.end(), std::mt19937(11));
    rarest.insert(rarest.end(), rest.begin(), rest.end());
    return rarest;
}

// Every input inflates with zlib's reader to itself, whatever came before on the same
// deflater (its match table is kept from call to call); so does every stream of stored
// bytes, which holds the input, five bytes for each block of at most 65535 and six of header
// and check.
TEST(DatagramDeflater, EveryStreamInflatesWithZlibToItsInput)
{
    // 100 bytes, then again 32768 bytes after their start.
    const Bytes repeated = Random(100, 4);
    Bytes exactlyAWindowBack = Random(32768 - 100, 5);
    exactlyAWindowBack.insert(exactlyAWindowBack.end(), repeated.begin(), repeated.end());
    exactlyAWindowBack.insert(exactlyAWindowBack.begin(), repeated.begin(), repeated.end());
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte", {7}},
        {"three bytes", {1, 2, 3}},
        {"one value", Bytes(1400, 'z')},
        {"a full queue of one value", Bytes(DatagramDeflater::kMaxInput, 't')},
        {"two values", Random(1400, 1, 2)},
        {"every value", Random(1400, 2)},
        {"a game datagram", GameDatagram(1400, 3)},
        {"a repeat exactly a window back", exactlyAWindowBack},
        {"a repeat beyond the window", FarRepeat()},
        {"60000 bytes of 64 values", Random(60000, 6, 64)},
        // Codes of several sizes: each leaves a different number of bits waiting before the block.
        {"the longest codes first, of 17 values", LongestCodesFirst(17)},
        {"the longest codes first, of 18 values", LongestCodesFirst(18)},
        {"the longest codes first, of 19 values", LongestCodesFirst(19)},
        {"the longest codes first, of 20 values", LongestCodesFirst(20)},
        {"the longest codes first, of 21 values", LongestCodesFirst(21)},
        {"the longest codes first, of 22 values", LongestCodesFirst(22)},
    };
    DatagramDeflater deflater;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& entry : cases)
        {
            SCOPED_TRACE(entry.name);
            const Bytes stream = Deflate(deflater, entry.bytes);
            ASSERT_FALSE(stream.empty());
            Bytes inflated;
            ASSERT_TRUE(Uncompress(stream, entry.bytes.size(), inflated));
            EXPECT_EQ(inflated, entry.bytes);

            const size_t blocks = std::max<size_t>(1, (entry.bytes.size() + 65534) / 65535);
            Bytes stored(entry.bytes.size() + 5 * blocks + 6);
            ASSERT_EQ(DatagramDeflater::Store(entry.bytes.data(), entry.bytes.size(), stored.data(), stored.size()),
                      stored.size());
            ASSERT_TRUE(Uncompress(stored, entry.bytes.size(), inflated));
            EXPECT_EQ(inflated, entry.bytes);
            EXPECT_EQ(DatagramDeflater::Store(entry.bytes.data(), entry.bytes.size(), stored.data(), stored.size() - 1),
                      0u);
        }
}

// Inputs of many sizes and kinds in a row on one deflater: runs of few values, stretches of
// noise and copies of what came before from near and far, at any length. Each inflates with
// zlib's reader to itself.
TEST(DatagramDeflater, MixedInputsInflateToThemselvesOneAfterAnother)
{
    std::mt19937 random(2026);
    DatagramDeflater deflater;
    for (int input = 0; input < 400; ++input)
    {
        const size_t size = random() % (input % 50 == 0 ? 40000 : 3000);
        Bytes bytes;
        while (bytes.size() < size)
        {
            const unsigned kind = random() % 4;
            const size_t length = 1 + random() % 300;
            if (kind == 0 && !bytes.empty())
            {
                // A copy from up to the window back, overlapping itself when near.
                const size_t back = 1 + random() % std::min<size_t>(bytes.size(), 32768);
                for (size_t i = 0; i < length; ++i)
                    bytes.push_back(bytes[bytes.size() - back]);
            }
            else
            {
                const unsigned values = kind == 1 ? 256 : 1 + random() % 12;
                for (size_t i = 0; i < length; ++i)
                    bytes.push_back(static_cast<uint8_t>(random() % values));
            }
        }
        bytes.resize(size);
        SCOPED_TRACE("input " + std::to_string(input) + " of " + std::to_string(size) + " bytes");
        const Bytes stream = Deflate(deflater, bytes);
        ASSERT_FALSE(stream.empty());
        Bytes inflated;
        ASSERT_TRUE(Uncompress(stream, bytes.size(), inflated));
        ASSERT_EQ(inflated, bytes);
    }
}

// Frequencies in the Fibonacci series make the deepest optimal codes (one more bit a
// symbol): limited to 15 bits (7 for the lengths' own code), the code stays complete, or no
// reader could decode it.
TEST(DatagramDeflater, CodesTooDeepForTheLimitAreCutToACompleteCode)
{
    const struct
    {
        int symbols;
        int limit;
    } cases[] = {{2, 15}, {16, 15}, {24, 15}, {286, 15}, {19, 7}, {12, 7}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(testing::Message() << entry.symbols << " symbols, limit " << entry.limit);
        std::vector<uint32_t> frequencies(static_cast<size_t>(entry.symbols));
        uint32_t previous = 0;
        uint32_t current = 1;
        for (uint32_t& frequency : frequencies)
        {
            frequency = current;
            const uint32_t next = previous + current;
            previous = current;
            current = std::min<uint32_t>(next, 1u << 20);
        }
        std::vector<uint8_t> lengths(frequencies.size());
        DatagramDeflater::BuildCodeLengths(frequencies.data(), entry.symbols, entry.limit, lengths.data());
        uint64_t kraft = 0; // in units of 2^-limit
        for (size_t symbol = 0; symbol < lengths.size(); ++symbol)
        {
            ASSERT_GE(lengths[symbol], 1);
            ASSERT_LE(lengths[symbol], entry.limit);
            kraft += uint64_t{1} << (entry.limit - lengths[symbol]);
            // A more frequent symbol never has the longer code.
            if (symbol > 0)
            {
                EXPECT_LE(lengths[symbol], lengths[symbol - 1]);
            }
        }
        EXPECT_EQ(kraft, uint64_t{1} << entry.limit);
    }
}

// The cost in bits of an optimal (unlimited) prefix code for the frequencies, and its depth:
// merging the two lightest trees until one is left.
struct OptimalCode
{
    uint64_t bits = 0;
    int depth = 0;
};

OptimalCode Optimal(const std::vector<uint32_t>& frequencies)
{
    using Tree = std::pair<uint64_t, int>; // weight, depth
    std::priority_queue<Tree, std::vector<Tree>, std::greater<>> trees;
    for (const uint32_t frequency : frequencies)
        if (frequency != 0)
            trees.push({frequency, 0});
    OptimalCode code;
    while (trees.size() > 1)
    {
        const Tree a = trees.top();
        trees.pop();
        const Tree b = trees.top();
        trees.pop();
        code.bits += a.first + b.first;
        code.depth = std::max({code.depth, a.second + 1, b.second + 1});
        trees.push({a.first + b.first, std::max(a.second, b.second) + 1});
    }
    return code;
}

// Where no code needs cutting, the lengths cost exactly what an optimal code costs, for
// frequency tables of every shape a datagram makes: few and many symbols, ties, unused
// symbols, and counts small and large (they are ordered two ways, by counting and by
// comparison, and a symbol put out of order gets a wrong length).
TEST(DatagramDeflater, CodeLengthsAreOptimalWhereNothingIsCut)
{
    const struct
    {
        const char* name;
        int symbols;
        uint32_t largest;
        int unusedOneIn;
    } cases[] = {
        {"the lengths' code", 19, 40, 3},
        {"distances", 30, 12, 2},
        {"small counts, many ties", 286, 6, 4},
        {"counts around the counting range's end", 286, 600, 5},
        {"large counts", 286, 60000, 2},
        {"every symbol used", 286, 300, 0},
    };
    std::mt19937 random(11);
    for (const auto& entry : cases)
    {
        int checked = 0;
        for (int round = 0; round < 20; ++round)
        {
            SCOPED_TRACE(testing::Message() << entry.name << ", round " << round);
            std::vector<uint32_t> frequencies(static_cast<size_t>(entry.symbols));
            for (uint32_t& frequency : frequencies)
                frequency = entry.unusedOneIn != 0 && random() % static_cast<unsigned>(entry.unusedOneIn) == 0
                                ? 0
                                : 1 + random() % entry.largest;
            frequencies[0] = 255;
            frequencies[1] = 256;
            // A table whose optimal code is too deep is cut: another test's matter.
            const OptimalCode optimal = Optimal(frequencies);
            if (optimal.depth > 15)
                continue;
            ++checked;
            std::vector<uint8_t> lengths(frequencies.size());
            DatagramDeflater::BuildCodeLengths(frequencies.data(), entry.symbols, 15, lengths.data());
            uint64_t bits = 0;
            uint64_t kraft = 0;
            for (size_t symbol = 0; symbol < lengths.size(); ++symbol)
            {
                ASSERT_EQ(lengths[symbol] == 0, frequencies[symbol] == 0) << "symbol " << symbol;
                bits += uint64_t{frequencies[symbol]} * lengths[symbol];
                if (lengths[symbol] != 0)
                    kraft += uint64_t{1} << (15 - lengths[symbol]);
            }
            EXPECT_EQ(bits, optimal.bits);
            EXPECT_EQ(kraft, uint64_t{1} << 15);
        }
        EXPECT_GE(checked, 15) << entry.name;
    }
}

// The stream is written whole into the room given, or not at all: no byte beyond the room is
// touched (the buffers are sized exactly, for the address sanitizer to see), and a room one
// byte short gets nothing.
TEST(DatagramDeflater, AStreamFillsItsRoomExactlyOrIsRefused)
{
    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"a game datagram", GameDatagram(1300, 7)},
        {"random bytes, stored", Random(3000, 8)},
        {"empty", {}},
    };
    DatagramDeflater deflater;
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        const Bytes whole = Deflate(deflater, entry.bytes);
        ASSERT_FALSE(whole.empty());
        for (size_t room = whole.size() - 1; room <= whole.size() + 9; ++room)
        {
            SCOPED_TRACE(room);
            auto out = std::make_unique<uint8_t[]>(room);
            const size_t length = deflater.Compress(entry.bytes.data(), entry.bytes.size(), out.get(), room);
            if (room < whole.size())
            {
                EXPECT_EQ(length, 0u);
                continue;
            }
            ASSERT_EQ(length, whole.size());
            EXPECT_EQ(Bytes(out.get(), out.get() + length), whole);
        }
    }
    // Beyond the largest input, nothing.
    const Bytes tooLarge(DatagramDeflater::kMaxInput + 1, 'x');
    Bytes out(tooLarge.size());
    EXPECT_EQ(deflater.Compress(tooLarge.data(), tooLarge.size(), out.data(), out.size()), 0u);
}

// A link's datagrams shrink about as much as zlib's fastest level makes them shrink: the speed
// is not bought with bandwidth.
TEST(DatagramDeflater, GameDatagramsShrinkAsMuchAsZlibsFastestLevel)
{
    DatagramDeflater deflater;
    size_t ours = 0;
    size_t zlibs = 0;
    for (unsigned seed = 0; seed < 20; ++seed)
    {
        const Bytes datagram = GameDatagram(600 + 40 * seed, seed);
        ours += Deflate(deflater, datagram).size();
        uLongf length = compressBound(datagram.size());
        Bytes out(length);
        ASSERT_EQ(compress2(out.data(), &length, datagram.data(), datagram.size(), 1), Z_OK);
        zlibs += length;
    }
    EXPECT_LE(ours, zlibs * 105 / 100) << "ours " << ours << " bytes, zlib's " << zlibs;
}

} // namespace
} // namespace GAME
