#include "Engine/Net/Transport/DatagramDeflater.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace GAME {

namespace {

constexpr int kLitLenSymbols = 286;
constexpr int kDistanceSymbols = 30;
constexpr int kPrecodeSymbols = 19;
constexpr int kEndOfBlock = 256;
constexpr int kMaxCodeLength = 15;
// Our literal and length codes stop a bit short of the format's limit, so that four literals
// fit the 56 bits the block's writer takes between two flushes; the cost is nil but for
// frequencies skewed beyond what a datagram holds.
constexpr int kMaxLiteralCodeLength = 14;
constexpr int kMaxPrecodeLength = 7;
constexpr int kMinMatch = 4; // what one table probe compares
constexpr int kMaxMatch = 258;
constexpr uint32_t kMaxDistance = 32768;
constexpr size_t kMaxStoredBlock = 65535;
// 16 KiB of match table: plenty for a datagram, and it stays in the first-level cache.
constexpr int kHashBits = 12;
// Coded blocks are sent when they save at least this share of the stored bytes (1/32).
constexpr size_t kLeastCodedSaving = 32;
// A four-byte match is taken only this near; literals are shorter than one from farther.
constexpr size_t kShortMatchReach = 64;

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                        33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the precode's lengths are sent.
constexpr uint8_t kPrecodeOrder[kPrecodeSymbols] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The literals before a match, and the match (length 0 for the run after the last one).
struct Sequence
{
    uint32_t literals;
    uint16_t length;
    uint16_t distance;
};

int FloorLog2(uint32_t value) { return 31 - __builtin_clz(value); }

// The length symbol's index (0 to 28) for a match length of 3 to 258.
int LengthIndex(int length)
{
    if (length == kMaxMatch)
        return 28;
    const uint32_t x = static_cast<uint32_t>(length - 3);
    if (x < 8)
        return static_cast<int>(x);
    const int n = FloorLog2(x);
    return 4 * (n - 1) + static_cast<int>((x >> (n - 2)) & 3);
}

// The distance symbol (0 to 29) for a distance of 1 to 32768.
int DistanceIndex(uint32_t distance)
{
    const uint32_t x = distance - 1;
    if (x < 4)
        return static_cast<int>(x);
    const int n = FloorLog2(x);
    return 2 * n + static_cast<int>((x >> (n - 1)) & 1);
}

uint32_t Load32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Eight bytes, the first lowest.
uint64_t Load64(const uint8_t* bytes)
{
    return static_cast<uint64_t>(Load32(bytes)) | (static_cast<uint64_t>(Load32(bytes + 4)) << 32);
}

uint32_t Hash(uint32_t fourBytes) { return (fourBytes * 2654435761u) >> (32 - kHashBits); }

// libdeflate sums the check with vector instructions, several times faster than a byte loop.
uint32_t Adler32(const uint8_t* bytes, size_t length)
{
    return libdeflate_adler32(1, bytes, length);
}

// Adds a run of literals to their frequencies.
void CountLiterals(const uint8_t* bytes, size_t count, uint32_t* frequencies)
{
    size_t i = 0;
    // A long run goes into four banks of counts in turn: game data repeats a few values, and
    // one count bumped again right away waits for its own last store.
    if (count >= 256)
    {
        uint16_t banks[4][256] = {};
        for (; i + 4 <= count; i += 4)
        {
            ++banks[0][bytes[i]];
            ++banks[1][bytes[i + 1]];
            ++banks[2][bytes[i + 2]];
            ++banks[3][bytes[i + 3]];
        }
        for (int value = 0; value < 256; ++value)
            frequencies[value] += static_cast<uint32_t>(banks[0][value]) + banks[1][value] + banks[2][value] + banks[3][value];
    }
    for (; i < count; ++i)
        ++frequencies[bytes[i]];
}

constexpr int kSymbolBits = 9;
constexpr uint32_t kSymbolMask = (1u << kSymbolBits) - 1;
// Frequencies below this are sorted by counting; the rest by comparison. In a datagram of an
// MTU's size few symbols are this frequent, and fewer buckets are fewer steps to pass over.
constexpr int kSortBuckets = 64;
// At most this many used symbols are sorted by comparison alone.
constexpr int kDirectSortLimit = 32;

// Code lengths of at most `limit` bits for the symbols' frequencies, 0 for an unused symbol.
// At least two symbols must be used, so that the code is complete (what inflaters ask of it).
void BuildLengths(const uint32_t* frequencies, int count, int limit, uint8_t* lengths)
{
    // Each used symbol as one sortable word: its frequency above its number, in ascending
    // order. The used symbols are gathered first without a branch (most symbols of a datagram's
    // code are unused, in no predictable pattern). Their frequencies are mostly small, so a
    // counting sort on them leaves only the few of the last bucket to compare: the order is the
    // same as sorting the words outright, as symbols taken in ascending order keep ties in
    // symbol order.
    std::memset(lengths, 0, static_cast<size_t>(count));
    std::array<uint32_t, kLitLenSymbols> words;
    int n = 0;
    for (int symbol = 0; symbol < count; ++symbol)
    {
        const uint32_t frequency = frequencies[symbol];
        words[static_cast<size_t>(n)] = (frequency << kSymbolBits) | static_cast<uint32_t>(symbol);
        n += frequency != 0 ? 1 : 0;
    }
    std::array<uint32_t, kLitLenSymbols> used;
    if (n < 2)
    {
        if (n == 1)
            lengths[words[0] & kSymbolMask] = 1;
        return;
    }
    if (n <= kDirectSortLimit)
    {
        // Few symbols (the distance code, the precode, a short datagram's literals): sorting
        // them outright is cheaper than passing over every bucket.
        std::copy(words.begin(), words.begin() + n, used.begin());
        std::sort(used.begin(), used.begin() + n);
    }
    else
    {
        std::array<uint16_t, kSortBuckets + 1> starts{};
        for (int i = 0; i < n; ++i)
            ++starts[std::min<uint32_t>(words[static_cast<size_t>(i)] >> kSymbolBits, kSortBuckets - 1) + 1];
        for (int bucket = 1; bucket <= kSortBuckets; ++bucket)
            starts[static_cast<size_t>(bucket)] += starts[static_cast<size_t>(bucket - 1)];
        const int lastBucketStart = starts[kSortBuckets - 1];
        for (int i = 0; i < n; ++i)
        {
            const uint32_t word = words[static_cast<size_t>(i)];
            used[starts[std::min<uint32_t>(word >> kSymbolBits, kSortBuckets - 1)]++] = word;
        }
        std::sort(used.begin() + lastBucketStart, used.begin() + n);
    }

    // Minimum-redundancy lengths in place (Moffat and Katajainen): the sorted weights become
    // parent pointers, then internal depths, then leaf depths, longest first.
    // Each step takes the lighter of the next tree and the next leaf twice, chosen by selection
    // rather than by branches (which way goes is data, and guessed wrong half the time): past the
    // leaves sits a weight no tree reaches, and a parent pointer not to be written goes to a
    // spare slot after it.
    std::array<uint32_t, kLitLenSymbols + 2> a;
    for (int i = 0; i < n; ++i)
        a[static_cast<size_t>(i)] = used[static_cast<size_t>(i)] >> kSymbolBits;
    constexpr uint32_t kNoWeight = UINT32_MAX;
    const size_t spare = static_cast<size_t>(n) + 1;
    a[static_cast<size_t>(n)] = kNoWeight;
    a[0] += a[1];
    size_t tree = 0;
    size_t leaf = 2;
    for (size_t next = 1; next + 1 < static_cast<size_t>(n); ++next)
    {
        const uint32_t firstTree = a[tree];
        const uint32_t firstLeaf = a[leaf];
        const bool firstIsTree = firstTree < firstLeaf;
        a[next] = firstIsTree ? firstTree : firstLeaf;
        a[firstIsTree ? tree : spare] = static_cast<uint32_t>(next);
        tree += firstIsTree ? 1 : 0;
        leaf += firstIsTree ? 0 : 1;
        const uint32_t secondTree = tree < next ? a[tree] : kNoWeight;
        const uint32_t secondLeaf = a[leaf];
        const bool secondIsTree = secondTree < secondLeaf;
        a[next] += secondIsTree ? secondTree : secondLeaf;
        a[secondIsTree ? tree : spare] = static_cast<uint32_t>(next);
        tree += secondIsTree ? 1 : 0;
        leaf += secondIsTree ? 0 : 1;
    }
    a[n - 2] = 0;
    for (int next = n - 3; next >= 0; --next)
        a[next] = a[a[next]] + 1;
    // The leaves at each depth are counted as they are found (longest codes last in `used`'s
    // order, shortest first); codes deeper than the limit are counted at it.
    std::array<int, 32> perLength{};
    int available = 1;
    int internal = 0;
    uint32_t depth = 0;
    int root = n - 2;
    while (available > 0)
    {
        while (root >= 0 && a[static_cast<size_t>(root)] == depth)
        {
            ++internal;
            --root;
        }
        perLength[std::min<uint32_t>(depth, static_cast<uint32_t>(limit))] += available - internal;
        available = 2 * internal;
        ++depth;
        internal = 0;
    }

    // The code is now over-full where codes were cut to the limit: each step takes one code off
    // the deepest level and splits a shallower one, one unit at a time.
    uint32_t total = 0;
    for (int length = 1; length <= limit; ++length)
        total += static_cast<uint32_t>(perLength[length]) << (limit - length);
    while (total > (1u << limit))
    {
        --perLength[limit];
        for (int length = limit - 1; length > 0; --length)
            if (perLength[length] != 0)
            {
                --perLength[length];
                perLength[length + 1] += 2;
                break;
            }
        --total;
    }
    // The most frequent symbols take the shortest codes.
    int symbolIndex = n - 1;
    for (int length = 1; length <= limit; ++length)
        for (int k = 0; k < perLength[length]; ++k)
            lengths[used[static_cast<size_t>(symbolIndex--)] & kSymbolMask] = static_cast<uint8_t>(length);
}

constexpr std::array<uint8_t, 256> MakeByteReversal()
{
    std::array<uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value)
    {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            reversed |= ((value >> bit) & 1) << (7 - bit);
        table[static_cast<size_t>(value)] = static_cast<uint8_t>(reversed);
    }
    return table;
}

constexpr std::array<uint8_t, 256> kReversedBytes = MakeByteReversal();

// Canonical codes for the lengths, bit-reversed: a stream's bits go out lowest first while a
// code is read from its top bit.
void BuildCodes(const uint8_t* lengths, int count, uint16_t* codes)
{
    std::array<uint16_t, kMaxCodeLength + 2> perLength{};
    for (int symbol = 0; symbol < count; ++symbol)
        ++perLength[lengths[symbol]];
    perLength[0] = 0;
    std::array<uint16_t, kMaxCodeLength + 2> next{};
    uint16_t code = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length)
    {
        code = static_cast<uint16_t>((code + perLength[length - 1]) << 1);
        next[length] = code;
    }
    // Unused symbols (length 0) run through the same steps without a branch: their count in
    // `next[0]` is never read, and a shift by 16 leaves them the code 0.
    for (int symbol = 0; symbol < count; ++symbol)
    {
        const int length = lengths[symbol];
        const uint32_t value = next[length]++;
        const uint32_t reversed = (static_cast<uint32_t>(kReversedBytes[value & 0xFF]) << 8) | kReversedBytes[value >> 8];
        codes[symbol] = static_cast<uint16_t>(reversed >> (16 - length));
    }
}

// Codes with their lengths, one word a symbol as the block's writer reads them: the code's bits
// below, its length from bit 16 (0 for an unused symbol). Only the used symbols are visited,
// gathered first without a branch: a datagram's code leaves most symbols unused, in no
// predictable pattern.
void BuildEntries(const uint8_t* lengths, int count, uint32_t* entries)
{
    std::array<uint16_t, 288> used;
    int n = 0;
    for (int symbol = 0; symbol < count; ++symbol)
    {
        used[static_cast<size_t>(n)] = static_cast<uint16_t>(symbol);
        n += lengths[symbol] != 0 ? 1 : 0;
    }
    // Two banks of counts, so that symbols of one length in a row do not wait on each other.
    std::array<std::array<uint16_t, kMaxCodeLength + 1>, 2> banks{};
    for (int i = 0; i < n; ++i)
        ++banks[static_cast<size_t>(i & 1)][lengths[used[static_cast<size_t>(i)]]];
    std::array<uint16_t, kMaxCodeLength + 1> next{};
    uint16_t code = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length)
    {
        const size_t previous = static_cast<size_t>(length - 1);
        const int shorter = length == 1 ? 0 : banks[0][previous] + banks[1][previous];
        code = static_cast<uint16_t>((code + shorter) << 1);
        next[static_cast<size_t>(length)] = code;
    }
    std::fill(entries, entries + count, 0u);
    for (int i = 0; i < n; ++i)
    {
        const int symbol = used[static_cast<size_t>(i)];
        const int length = lengths[symbol];
        const uint32_t value = next[static_cast<size_t>(length)]++;
        const uint32_t reversed = (static_cast<uint32_t>(kReversedBytes[value & 0xFF]) << 8) | kReversedBytes[(value >> 8) & 0xFF];
        entries[symbol] = (reversed >> (16 - length)) | (static_cast<uint32_t>(length) << 16);
    }
}

// Bits lowest first into a buffer whose room was checked beforehand.
class BitWriter
{
public:
    explicit BitWriter(uint8_t* out) : out(out) {}

    // At most 32 bits.
    void Put(uint32_t value, int count)
    {
        bits |= static_cast<uint64_t>(value) << filled;
        filled += count;
        if (filled >= 32)
        {
            // A whole word at once: byte stores one by one would make the compiler reload the
            // members after each (a byte may alias them).
            const uint8_t word[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                     static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
            std::memcpy(out + written, word, 4);
            written += 4;
            bits >>= 32;
            filled -= 32;
        }
    }
    // Pads to a whole byte with zero bits.
    void Align()
    {
        while (filled > 0)
        {
            out[written++] = static_cast<uint8_t>(bits);
            bits >>= 8;
            filled = std::max(0, filled - 8);
        }
    }
    void PutBytes(const uint8_t* bytes, size_t count)
    {
        std::memcpy(out + written, bytes, count);
        written += count;
    }
    size_t Written() const { return written; }
    uint64_t BitCount() const { return 8 * static_cast<uint64_t>(written) + static_cast<uint64_t>(filled); }
    // Bits written before by another writer, lowest first, `count` of them.
    void PutBits(const uint8_t* bytes, uint64_t count)
    {
        const size_t whole = static_cast<size_t>(count / 8);
        if (filled % 8 == 0)
        {
            Align();
            PutBytes(bytes, whole);
        }
        else
            for (size_t i = 0; i < whole; ++i)
                Put(bytes[i], 8);
        if (const int rest = static_cast<int>(count % 8))
            Put(bytes[whole] & ((1u << rest) - 1), rest);
    }

private:
    template <bool kNearRoomEnd>
    friend class BodyWriterOf;

    uint8_t* out;
    size_t written = 0;
    uint64_t bits = 0;
    int filled = 0;
};

// The block's codes, the bulk of a stream: bits gather in a register and leave eight bytes at a
// time, of which only the whole bytes count. Up to 56 bits may be added after the writer is made
// and after each flush. The writer works on its own copy of the bit writer's state, which the
// compiler then keeps in registers (after a store through a byte pointer it would reload the
// bit writer's members), and hands it back when it ends. One made with `kNearRoomEnd` false is
// promised eight bytes of room past its last bits and checks none.
template <bool kNearRoomEnd>
class BodyWriterOf
{
public:
    BodyWriterOf(BitWriter& writer, size_t capacity)
        : writer(writer), out(writer.out), written(writer.written), room(capacity), bits(writer.bits),
          filled(writer.filled)
    {
        Flush();
    }
    ~BodyWriterOf()
    {
        Flush();
        writer.written = written;
        writer.bits = bits;
        writer.filled = filled;
    }
    BodyWriterOf(const BodyWriterOf&) = delete;
    BodyWriterOf& operator=(const BodyWriterOf&) = delete;

    void Add(uint32_t value, int count)
    {
        bits |= static_cast<uint64_t>(value) << filled;
        filled += count;
    }
    // A code as the tables hold it: its bits below, its length from bit 16.
    void AddCode(uint32_t entry) { Add(entry & 0xFFFF, static_cast<int>(entry >> 16)); }
    // Leaves fewer than eight bits waiting. The eight-byte store stays inside the room: near
    // its end the bytes go one by one.
    void Flush()
    {
        if (!kNearRoomEnd || room - written >= 8)
        {
            uint8_t word[8];
            for (int i = 0; i < 8; ++i)
                word[i] = static_cast<uint8_t>(bits >> (8 * i));
            std::memcpy(out + written, word, 8);
            written += static_cast<size_t>(filled >> 3);
            bits >>= filled & ~7;
            filled &= 7;
            return;
        }
        while (filled >= 8)
        {
            out[written++] = static_cast<uint8_t>(bits);
            bits >>= 8;
            filled -= 8;
        }
    }

private:
    BitWriter& writer;
    uint8_t* const out;
    size_t written;
    const size_t room;
    uint64_t bits;
    int filled;
};

using BodyWriter = BodyWriterOf<true>;

struct Precode
{
    // Two more than the lengths: a run's last lengths are stored two at a time.
    std::array<uint8_t, kLitLenSymbols + kDistanceSymbols + 2> symbols;
    std::array<uint8_t, kLitLenSymbols + kDistanceSymbols + 2> extra;
    int items = 0;
    std::array<uint32_t, kPrecodeSymbols> frequencies{};
    std::array<uint8_t, kPrecodeSymbols> lengths{};
    std::array<uint16_t, kPrecodeSymbols> codes{};
    int sentLengths = 0; // HCLEN + 4

    void Add(int symbol, int extraBits)
    {
        symbols[static_cast<size_t>(items)] = static_cast<uint8_t>(symbol);
        extra[static_cast<size_t>(items++)] = static_cast<uint8_t>(extraBits);
        ++frequencies[static_cast<size_t>(symbol)];
    }

    // Bytes after the lengths that Build reads, and a value there that no length has.
    static constexpr int kPadding = 8;
    static constexpr uint8_t kPad = 0xFF;

    // The run-length form of the two codes' lengths, one after the other; `all` holds kPadding
    // bytes of kPad after them.
    void Build(const uint8_t* all, int count)
    {
        for (int i = 0; i < count;)
        {
            const uint8_t length = all[i];
            // Eight lengths compared at once: runs are short and irregular, and a loop over
            // single lengths would guess its end wrong at nearly every run.
            int run = 1;
            for (;;)
            {
                const uint64_t differs = Load64(all + i + run) ^ (0x0101010101010101ull * length);
                if (differs != 0)
                {
                    run += __builtin_ctzll(differs) / 8;
                    break;
                }
                run += 8;
            }
            i += run;
            if (length == 0)
            {
                for (; run >= 11; run -= std::min(run, 138))
                    Add(18, std::min(run, 138) - 11);
                if (run >= 3)
                {
                    Add(17, run - 3);
                    run = 0;
                }
            }
            else
            {
                Add(length, 0);
                --run;
                for (; run >= 3; run -= std::min(run, 6))
                    Add(16, std::min(run, 6) - 3);
            }
            // What is left of the run (at most two lengths) goes out as it is, without a loop
            // whose count changes from run to run.
            symbols[static_cast<size_t>(items)] = length;
            symbols[static_cast<size_t>(items) + 1] = length;
            extra[static_cast<size_t>(items)] = 0;
            extra[static_cast<size_t>(items) + 1] = 0;
            items += run;
            frequencies[length] += static_cast<uint32_t>(run);
        }
        std::array<uint32_t, kPrecodeSymbols> forLengths = frequencies;
        int usedSymbols = 0;
        for (uint32_t frequency : forLengths)
            usedSymbols += frequency != 0 ? 1 : 0;
        for (int symbol = 0; usedSymbols < 2; ++symbol)
            if (forLengths[static_cast<size_t>(symbol)] == 0)
            {
                forLengths[static_cast<size_t>(symbol)] = 1;
                ++usedSymbols;
            }
        BuildLengths(forLengths.data(), kPrecodeSymbols, kMaxPrecodeLength, lengths.data());
        BuildCodes(lengths.data(), kPrecodeSymbols, codes.data());
        sentLengths = kPrecodeSymbols;
        while (sentLengths > 4 && lengths[kPrecodeOrder[sentLengths - 1]] == 0)
            --sentLengths;
    }

    void Write(BodyWriter& writer) const
    {
        writer.Add(static_cast<uint32_t>(sentLengths - 4), 4);
        for (int i = 0; i < sentLengths; ++i)
        {
            writer.Add(lengths[kPrecodeOrder[i]], 3);
            writer.Flush();
        }
        for (int i = 0; i < items; ++i)
        {
            const uint8_t symbol = symbols[static_cast<size_t>(i)];
            // A symbol without extra bits has 0 in `extra`; at most 14 bits together.
            writer.Add(codes[symbol] | (static_cast<uint32_t>(extra[static_cast<size_t>(i)]) << lengths[symbol]),
                       lengths[symbol] + ExtraBits(symbol));
            writer.Flush();
        }
    }

    // Extra bits after a symbol: only the three repeat codes have any (a table: the symbols come
    // in no predictable order).
    static int ExtraBits(int symbol)
    {
        static constexpr uint8_t kExtra[kPrecodeSymbols] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
        return kExtra[symbol];
    }
};

// The fixed code's lengths (RFC 1951, 3.2.6), and its codes.
struct FixedCode
{
    std::array<uint8_t, 288> litLenLengths;
    std::array<uint32_t, 288> litLenEntries;
    std::array<uint8_t, kDistanceSymbols> distanceLengths;
    std::array<uint32_t, kDistanceSymbols> distanceEntries;

    FixedCode()
    {
        for (int symbol = 0; symbol < 288; ++symbol)
            litLenLengths[static_cast<size_t>(symbol)] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
        distanceLengths.fill(5);
        BuildEntries(litLenLengths.data(), 288, litLenEntries.data());
        BuildEntries(distanceLengths.data(), kDistanceSymbols, distanceEntries.data());
    }
};

// A dynamic block's code: the lengths, the block's header (type, code sizes, the run-length
// coded lengths) as written, to be copied in front of the block once its size shows that the
// dynamic block is the one to send, and then the codes.
struct DynamicCode
{
    // The header's bound: 17 bits of counts, 19 precode lengths of 3 bits, and at most 14 bits
    // for each of the 316 lengths.
    static constexpr size_t kMaxHeaderBytes = (17 + 19 * 3 + 14 * (kLitLenSymbols + kDistanceSymbols) + 7) / 8;

    std::array<uint8_t, kLitLenSymbols + kDistanceSymbols> lengths;
    std::array<uint32_t, kLitLenSymbols> litLenEntries;
    std::array<uint32_t, kDistanceSymbols> distanceEntries;
    // With room for the eight-byte stores of its writer.
    std::array<uint8_t, kMaxHeaderBytes + 8> header;
    uint64_t headerBits = 0;

    void Build(const uint8_t* newLengths)
    {
        std::copy(newLengths, newLengths + lengths.size(), lengths.begin());
        const uint8_t* litLenLengths = lengths.data();
        const uint8_t* distanceLengths = lengths.data() + kLitLenSymbols;
        int litLenSent = kLitLenSymbols;
        while (litLenSent > 257 && litLenLengths[litLenSent - 1] == 0)
            --litLenSent;
        int distanceSent = kDistanceSymbols;
        while (distanceSent > 1 && distanceLengths[distanceSent - 1] == 0)
            --distanceSent;
        // The two codes' lengths are sent as one sequence.
        std::array<uint8_t, kLitLenSymbols + kDistanceSymbols + Precode::kPadding> sentLengths;
        std::copy(litLenLengths, litLenLengths + litLenSent, sentLengths.begin());
        std::copy(distanceLengths, distanceLengths + distanceSent, sentLengths.begin() + litLenSent);
        std::fill_n(sentLengths.begin() + litLenSent + distanceSent, Precode::kPadding, Precode::kPad);
        Precode precode;
        precode.Build(sentLengths.data(), litLenSent + distanceSent);
        BitWriter writer(header.data());
        writer.Put(1 | (2 << 1), 3);
        writer.Put(static_cast<uint32_t>(litLenSent - 257), 5);
        writer.Put(static_cast<uint32_t>(distanceSent - 1), 5);
        {
            BodyWriter lengthsWriter(writer, header.size());
            precode.Write(lengthsWriter);
        }
        headerBits = writer.BitCount();
        writer.Align();
    }

    // The codes themselves, needed only once the dynamic block is the one sent.
    void BuildCodeEntries()
    {
        BuildEntries(lengths.data(), kLitLenSymbols, litLenEntries.data());
        BuildEntries(lengths.data() + kLitLenSymbols, kDistanceSymbols, distanceEntries.data());
    }
};

const FixedCode& Fixed()
{
    static const FixedCode code;
    return code;
}

// The bytes of `length` input bytes as stored blocks, each block's header included.
size_t StoredBlockBytes(size_t length)
{
    return length + 5 * std::max<size_t>(1, (length + kMaxStoredBlock - 1) / kMaxStoredBlock);
}

void WriteStored(BitWriter& writer, const uint8_t* in, size_t length)
{
    const size_t blocks = std::max<size_t>(1, (length + kMaxStoredBlock - 1) / kMaxStoredBlock);
    size_t done = 0;
    for (size_t block = 0; block < blocks; ++block)
    {
        const size_t size = std::min(kMaxStoredBlock, length - done);
        writer.Put(block + 1 == blocks ? 1 : 0, 3);
        writer.Align();
        writer.Put(static_cast<uint32_t>(size) | (static_cast<uint32_t>(~size & 0xFFFF) << 16), 32);
        if (size != 0)
            writer.PutBytes(in + done, size);
        done += size;
    }
}

// The zlib header: a 32 KiB window, no dictionary, the fastest compression level's mark.
void WriteHeader(BitWriter& writer)
{
    writer.Put(0x78, 8);
    writer.Put(0x01, 8);
}

void WriteCheck(BitWriter& writer, const uint8_t* in, size_t length)
{
    const uint32_t check = Adler32(in, length);
    for (int shift = 24; shift >= 0; shift -= 8)
        writer.Put((check >> shift) & 0xFF, 8);
    writer.Align();
}

// The block's literals and matches, then its end code.
template <bool kNearRoomEnd>
void WriteBlockBody(BitWriter& writer, size_t capacity, const uint8_t* in, const Sequence* sequences,
                    size_t sequenceCount, const uint32_t* litLenEntries, const uint32_t* distanceEntries)
{
    BodyWriterOf<kNearRoomEnd> body(writer, capacity);
    const uint8_t* next = in;
    for (size_t i = 0; i < sequenceCount; ++i)
    {
        const Sequence& sequence = sequences[i];
        // Four literals of at most 14 bits each fit between two flushes.
        const uint8_t* const runEnd = next + sequence.literals;
        for (; runEnd - next >= 4; next += 4)
        {
            body.AddCode(litLenEntries[next[0]]);
            body.AddCode(litLenEntries[next[1]]);
            body.AddCode(litLenEntries[next[2]]);
            body.AddCode(litLenEntries[next[3]]);
            body.Flush();
        }
        for (; next < runEnd; ++next)
            body.AddCode(litLenEntries[*next]);
        body.Flush();
        if (sequence.length == 0)
            continue;
        // A match's codes and extra bits: at most 48.
        const int matched = sequence.length;
        const uint32_t distance = static_cast<uint32_t>(sequence.distance) + 1;
        const int lengthIndex = LengthIndex(matched);
        const uint32_t lengthEntry = litLenEntries[257 + lengthIndex];
        const int lengthBits = static_cast<int>(lengthEntry >> 16);
        body.Add((lengthEntry & 0xFFFF) | (static_cast<uint32_t>(matched - kLengthBase[lengthIndex]) << lengthBits),
                 lengthBits + kLengthExtra[lengthIndex]);
        const int distanceIndex = DistanceIndex(distance);
        const uint32_t distanceEntry = distanceEntries[distanceIndex];
        const int distanceBits = static_cast<int>(distanceEntry >> 16);
        body.Add((distanceEntry & 0xFFFF) | ((distance - kDistanceBase[distanceIndex]) << distanceBits),
                 distanceBits + kDistanceExtra[distanceIndex]);
        body.Flush();
        next += matched;
    }
    body.AddCode(litLenEntries[kEndOfBlock]);
}

} // namespace

struct DatagramDeflater::State
{
    // Each entry holds `base` plus the position of the last four bytes that hashed to it; an
    // entry below `base` was left by an earlier call. `base` moves past every call's positions,
    // so the table is cleared only when it would wrap.
    std::vector<uint32_t> table = std::vector<uint32_t>(size_t{1} << kHashBits, 0);
    uint32_t base = 1;
    // The matches in order, each after the literals before it; grown to the most an input so
    // far could need (a datagram's size as a rule), never cleared.
    std::unique_ptr<Sequence[]> sequences;
    size_t sequenceRoom = 0;
    std::array<uint32_t, kLitLenSymbols> litLenFrequencies;
    std::array<uint32_t, kDistanceSymbols> distanceFrequencies;
    uint64_t extraBits = 0;
};

DatagramDeflater::DatagramDeflater() : state(std::make_unique<State>()) {}

void DatagramDeflater::BuildCodeLengths(const uint32_t* frequencies, int count, int limit, uint8_t* lengths)
{
    if (count > 0 && count <= kLitLenSymbols && limit > 0 && limit <= kMaxCodeLength)
        BuildLengths(frequencies, count, limit, lengths);
}

DatagramDeflater::~DatagramDeflater() = default;

size_t DatagramDeflater::Compress(const uint8_t* in, size_t length, uint8_t* out, size_t capacity)
{
    if (length > kMaxInput || (in == nullptr && length != 0) || out == nullptr)
        return 0;
    State& s = *state;
    if (s.base > UINT32_MAX - 2 * kMaxInput)
    {
        std::fill(s.table.begin(), s.table.end(), 0);
        s.base = 1;
    }
    // A match is at least kMinMatch bytes long; the run after the last one takes one more.
    const size_t mostSequences = length / kMinMatch + 1;
    if (s.sequenceRoom < mostSequences)
    {
        s.sequences = std::make_unique_for_overwrite<Sequence[]>(mostSequences);
        s.sequenceRoom = mostSequences;
    }
    const uint32_t base = s.base;
    s.base += static_cast<uint32_t>(length) + 1;

    // Greedy matching, one candidate a probed position.
    s.litLenFrequencies.fill(0);
    s.distanceFrequencies.fill(0);
    s.extraBits = 0;
    uint32_t* const litLenFrequencies = s.litLenFrequencies.data();
    Sequence* const sequences = s.sequences.get();
    size_t sequenceCount = 0;
    size_t runStart = 0;
    size_t at = 0;
    size_t misses = 0;
    const size_t lastProbe = length >= kMinMatch ? length - kMinMatch : 0;
    while (length >= kMinMatch && at <= lastProbe)
    {
        const uint32_t here = Load32(in + at);
        uint32_t& entry = s.table[Hash(here)];
        const uint32_t candidate = entry;
        entry = base + static_cast<uint32_t>(at);
        if (candidate >= base)
        {
            const size_t from = candidate - base;
            const size_t distance = at - from;
            if (distance <= kMaxDistance && Load32(in + from) == here)
            {
                const size_t longest = std::min<size_t>(kMaxMatch, length - at);
                size_t matched = kMinMatch;
                while (matched < longest && in[from + matched] == in[at + matched])
                    ++matched;
                // Four bytes from far back cost more bits than four literals do.
                if (matched == kMinMatch && distance > kShortMatchReach)
                    goto literal;
                CountLiterals(in + runStart, at - runStart, litLenFrequencies);
                sequences[sequenceCount++] = {static_cast<uint32_t>(at - runStart), static_cast<uint16_t>(matched),
                                              static_cast<uint16_t>(distance - 1)};
                const int lengthIndex = LengthIndex(static_cast<int>(matched));
                const int distanceIndex = DistanceIndex(static_cast<uint32_t>(distance));
                ++litLenFrequencies[257 + lengthIndex];
                ++s.distanceFrequencies[static_cast<size_t>(distanceIndex)];
                s.extraBits += kLengthExtra[lengthIndex] + kDistanceExtra[distanceIndex];
                // The matched positions are entered too, so that a repeat of them is found.
                const size_t end = std::min(at + matched, lastProbe + 1);
                for (size_t inner = at + 1; inner < end; ++inner)
                    s.table[Hash(Load32(in + inner))] = base + static_cast<uint32_t>(inner);
                at += matched;
                runStart = at;
                misses = 0;
                continue;
            }
        }
    literal:
        // A stretch without matches is probed ever more sparsely (one more byte skipped every 8
        // misses): game data seldom matches far back, the probes' unpredictable branches cost
        // more than the rare match saves (the short ones found in such a stretch save next to
        // nothing), and a match found starts over. The literals are counted a whole run at a
        // time, when it ends.
        at = std::min(at + 1 + (misses++ >> 3), length);
    }
    CountLiterals(in + runStart, length - runStart, litLenFrequencies);
    sequences[sequenceCount++] = {static_cast<uint32_t>(length - runStart), 0, 0};
    s.litLenFrequencies[kEndOfBlock] = 1;

    // The lengths of this datagram's own code, built from frequencies that use at least two
    // symbols of each code.
    std::array<uint32_t, kLitLenSymbols> litLenForLengths = s.litLenFrequencies;
    std::array<uint32_t, kDistanceSymbols> distanceForLengths = s.distanceFrequencies;
    const auto atLeastTwo = [](uint32_t* frequencies, int count) {
        int usedSymbols = 0;
        for (int symbol = 0; symbol < count; ++symbol)
            usedSymbols += frequencies[symbol] != 0 ? 1 : 0;
        for (int symbol = 0; usedSymbols < 2; ++symbol)
            if (frequencies[symbol] == 0)
            {
                frequencies[symbol] = 1;
                ++usedSymbols;
            }
    };
    atLeastTwo(litLenForLengths.data(), kLitLenSymbols);
    atLeastTwo(distanceForLengths.data(), kDistanceSymbols);
    std::array<uint8_t, kLitLenSymbols + kDistanceSymbols> lengths;
    BuildLengths(litLenForLengths.data(), kLitLenSymbols, kMaxLiteralCodeLength, lengths.data());
    BuildLengths(distanceForLengths.data(), kDistanceSymbols, kMaxCodeLength, lengths.data() + kLitLenSymbols);

    // The block's bits under the datagram's own code and under the fixed code.
    const FixedCode& fixed = Fixed();
    uint64_t dynamicBits = s.extraBits;
    uint64_t fixedBits = 3 + s.extraBits;
    for (int symbol = 0; symbol < kLitLenSymbols; ++symbol)
    {
        const uint64_t frequency = s.litLenFrequencies[static_cast<size_t>(symbol)];
        dynamicBits += frequency * lengths[static_cast<size_t>(symbol)];
        fixedBits += frequency * fixed.litLenLengths[static_cast<size_t>(symbol)];
    }
    for (int symbol = 0; symbol < kDistanceSymbols; ++symbol)
    {
        const uint64_t frequency = s.distanceFrequencies[static_cast<size_t>(symbol)];
        dynamicBits += frequency * lengths[static_cast<size_t>(kLitLenSymbols + symbol)];
        fixedBits += frequency * fixed.distanceLengths[static_cast<size_t>(symbol)];
    }
    DynamicCode code;
    code.Build(lengths.data());
    dynamicBits += code.headerBits;

    const size_t storedBytes = StoredBlockBytes(length);
    const size_t dynamicBytes = static_cast<size_t>((dynamicBits + 7) / 8);
    const size_t fixedBytes = static_cast<size_t>((fixedBits + 7) / 8);
    // Codes must save at least a 32nd of the stored bytes: below that the few bytes saved are
    // not worth their decoding, which costs the reader many times the copy of stored bytes (and
    // the writer the pass that writes the codes).
    const size_t codedBytes = std::min(dynamicBytes, fixedBytes);
    const size_t blockBytes = codedBytes + storedBytes / kLeastCodedSaving <= storedBytes ? codedBytes : storedBytes;
    // The zlib header and the Adler-32 check around the block.
    const size_t total = 2 + blockBytes + 4;
    if (total > capacity)
        return 0;

    BitWriter writer(out);
    WriteHeader(writer);
    if (blockBytes == storedBytes)
        WriteStored(writer, in, length);
    else
    {
        const bool dynamic = blockBytes == dynamicBytes;
        const uint32_t* litLenEntries = fixed.litLenEntries.data();
        const uint32_t* distanceEntries = fixed.distanceEntries.data();
        if (dynamic)
        {
            code.BuildCodeEntries();
            writer.PutBits(code.header.data(), code.headerBits);
            litLenEntries = code.litLenEntries.data();
            distanceEntries = code.distanceEntries.data();
        }
        else
            writer.Put(1 | (1 << 1), 3);
        // The check and the stream's end come after the block: with eight bytes to spare
        // beyond them (as a datagram's work buffer has), the writer need not watch its room.
        if (capacity - total >= 8)
            WriteBlockBody<false>(writer, capacity, in, sequences, sequenceCount, litLenEntries, distanceEntries);
        else
            WriteBlockBody<true>(writer, capacity, in, sequences, sequenceCount, litLenEntries, distanceEntries);
        writer.Align();
    }
    WriteCheck(writer, in, length);
    return writer.Written();
}

size_t DatagramDeflater::Store(const uint8_t* in, size_t length, uint8_t* out, size_t capacity)
{
    if (length > kMaxInput || (in == nullptr && length != 0) || out == nullptr ||
        2 + StoredBlockBytes(length) + 4 > capacity)
        return 0;
    BitWriter writer(out);
    WriteHeader(writer);
    WriteStored(writer, in, length);
    WriteCheck(writer, in, length);
    return writer.Written();
}

} // namespace GAME
