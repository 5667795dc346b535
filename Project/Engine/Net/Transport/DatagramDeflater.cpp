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
constexpr int kMaxPrecodeLength = 7;
constexpr int kMinMatch = 4; // what one table probe compares
constexpr int kMaxMatch = 258;
constexpr uint32_t kMaxDistance = 32768;
constexpr size_t kMaxStoredBlock = 65535;
constexpr int kHashBits = 13;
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

// A match is kept as one item: the top bit set, its length and its distance less one.
constexpr uint32_t kMatchFlag = 0x80000000u;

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

uint32_t Hash(uint32_t fourBytes) { return (fourBytes * 2654435761u) >> (32 - kHashBits); }

// libdeflate sums the check with vector instructions, several times faster than a byte loop.
uint32_t Adler32(const uint8_t* bytes, size_t length)
{
    return libdeflate_adler32(1, bytes, length);
}

constexpr int kSymbolBits = 9;
constexpr uint32_t kSymbolMask = (1u << kSymbolBits) - 1;
// Frequencies below this are sorted by counting; the rest by comparison.
constexpr int kSortBuckets = 256;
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
    std::array<uint32_t, kLitLenSymbols> a;
    for (int i = 0; i < n; ++i)
        a[static_cast<size_t>(i)] = used[static_cast<size_t>(i)] >> kSymbolBits;
    a[0] += a[1];
    int root = 0;
    int leaf = 2;
    for (int next = 1; next < n - 1; ++next)
    {
        if (leaf >= n || a[root] < a[leaf])
        {
            a[next] = a[root];
            a[root++] = static_cast<uint32_t>(next);
        }
        else
            a[next] = a[leaf++];
        if (leaf >= n || (root < next && a[root] < a[leaf]))
        {
            a[next] += a[root];
            a[root++] = static_cast<uint32_t>(next);
        }
        else
            a[next] += a[leaf++];
    }
    a[n - 2] = 0;
    for (int next = n - 3; next >= 0; --next)
        a[next] = a[a[next]] + 1;
    int available = 1;
    int internal = 0;
    uint32_t depth = 0;
    root = n - 2;
    int next = n - 1;
    while (available > 0)
    {
        while (root >= 0 && a[root] == depth)
        {
            ++internal;
            --root;
        }
        while (available > internal)
        {
            a[next--] = depth;
            --available;
        }
        available = 2 * internal;
        ++depth;
        internal = 0;
    }

    // Codes deeper than the limit move up to it; the code is then over-full, and each step
    // takes one code off the deepest level and splits a shallower one, one unit at a time.
    std::array<int, 32> perLength{};
    for (int i = 0; i < n; ++i)
        ++perLength[std::min<uint32_t>(a[i], static_cast<uint32_t>(limit))];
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

private:
    uint8_t* out;
    size_t written = 0;
    uint64_t bits = 0;
    int filled = 0;
};

struct Precode
{
    std::array<uint8_t, kLitLenSymbols + kDistanceSymbols> symbols;
    std::array<uint8_t, kLitLenSymbols + kDistanceSymbols> extra;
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

    // The run-length form of the two codes' lengths, one after the other.
    void Build(const uint8_t* all, int count)
    {
        for (int i = 0; i < count;)
        {
            const uint8_t length = all[i];
            int run = 1;
            while (i + run < count && all[i + run] == length)
                ++run;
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
            for (; run > 0; --run)
                Add(length, 0);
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

    uint64_t Bits() const
    {
        uint64_t bits = 4 + 3 * static_cast<uint64_t>(sentLengths);
        for (int i = 0; i < items; ++i)
            bits += lengths[symbols[static_cast<size_t>(i)]] + ExtraBits(symbols[static_cast<size_t>(i)]);
        return bits;
    }

    void Write(BitWriter& writer) const
    {
        writer.Put(static_cast<uint32_t>(sentLengths - 4), 4);
        for (int i = 0; i < sentLengths; ++i)
            writer.Put(lengths[kPrecodeOrder[i]], 3);
        for (int i = 0; i < items; ++i)
        {
            const uint8_t symbol = symbols[static_cast<size_t>(i)];
            writer.Put(codes[symbol], lengths[symbol]);
            if (const int bits = ExtraBits(symbol))
                writer.Put(extra[static_cast<size_t>(i)], bits);
        }
    }

    static int ExtraBits(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }
};

// The fixed code's lengths (RFC 1951, 3.2.6), and its codes.
struct FixedCode
{
    std::array<uint8_t, 288> litLenLengths;
    std::array<uint16_t, 288> litLenCodes;
    std::array<uint8_t, kDistanceSymbols> distanceLengths;
    std::array<uint16_t, kDistanceSymbols> distanceCodes;

    FixedCode()
    {
        for (int symbol = 0; symbol < 288; ++symbol)
            litLenLengths[static_cast<size_t>(symbol)] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
        distanceLengths.fill(5);
        BuildCodes(litLenLengths.data(), 288, litLenCodes.data());
        BuildCodes(distanceLengths.data(), kDistanceSymbols, distanceCodes.data());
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

} // namespace

struct DatagramDeflater::State
{
    // Each entry holds `base` plus the position of the last four bytes that hashed to it; an
    // entry below `base` was left by an earlier call. `base` moves past every call's positions,
    // so the table is cleared only when it would wrap.
    std::vector<uint32_t> table = std::vector<uint32_t>(size_t{1} << kHashBits, 0);
    uint32_t base = 1;
    // Literals and matches in order; grown to the largest input so far (a datagram's size as a
    // rule), never cleared.
    std::unique_ptr<uint32_t[]> items;
    size_t itemRoom = 0;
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
    if (s.itemRoom < length)
    {
        s.items = std::make_unique_for_overwrite<uint32_t[]>(length);
        s.itemRoom = length;
    }
    const uint32_t base = s.base;
    s.base += static_cast<uint32_t>(length) + 1;

    // Greedy matching, one candidate a probed position.
    s.litLenFrequencies.fill(0);
    s.distanceFrequencies.fill(0);
    s.extraBits = 0;
    size_t items = 0;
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
                s.items[items++] = kMatchFlag | (static_cast<uint32_t>(matched) << 16) |
                                   static_cast<uint32_t>(distance - 1);
                const int lengthIndex = LengthIndex(static_cast<int>(matched));
                const int distanceIndex = DistanceIndex(static_cast<uint32_t>(distance));
                ++s.litLenFrequencies[static_cast<size_t>(257 + lengthIndex)];
                ++s.distanceFrequencies[static_cast<size_t>(distanceIndex)];
                s.extraBits += kLengthExtra[lengthIndex] + kDistanceExtra[distanceIndex];
                // The matched positions are entered too, so that a repeat of them is found.
                const size_t end = std::min(at + matched, lastProbe + 1);
                for (size_t inner = at + 1; inner < end; ++inner)
                    s.table[Hash(Load32(in + inner))] = base + static_cast<uint32_t>(inner);
                at += matched;
                misses = 0;
                continue;
            }
        }
    literal:
        {
            // A stretch without matches is probed ever more sparsely (one more byte skipped
            // every 16 misses): game data seldom matches far back, the probes' unpredictable
            // branches cost more than the rare match saves, and a match found starts over.
            const size_t step = 1 + (misses++ >> 4);
            const size_t stop = std::min(at + step, length);
            for (; at < stop; ++at)
            {
                s.items[items++] = in[at];
                ++s.litLenFrequencies[in[at]];
            }
        }
    }
    for (; at < length; ++at)
    {
        s.items[items++] = in[at];
        ++s.litLenFrequencies[in[at]];
    }
    s.litLenFrequencies[kEndOfBlock] = 1;

    // The dynamic code, built from frequencies that use at least two symbols of each code.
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
    uint8_t* litLenLengths = lengths.data();
    uint8_t* distanceLengths = lengths.data() + kLitLenSymbols;
    BuildLengths(litLenForLengths.data(), kLitLenSymbols, kMaxCodeLength, litLenLengths);
    BuildLengths(distanceForLengths.data(), kDistanceSymbols, kMaxCodeLength, distanceLengths);
    int litLenSent = kLitLenSymbols;
    while (litLenSent > 257 && litLenLengths[litLenSent - 1] == 0)
        --litLenSent;
    int distanceSent = kDistanceSymbols;
    while (distanceSent > 1 && distanceLengths[distanceSent - 1] == 0)
        --distanceSent;
    // The two codes' lengths are sent as one sequence.
    std::array<uint8_t, kLitLenSymbols + kDistanceSymbols> sentLengths;
    std::copy(litLenLengths, litLenLengths + litLenSent, sentLengths.begin());
    std::copy(distanceLengths, distanceLengths + distanceSent, sentLengths.begin() + litLenSent);
    Precode precode;
    precode.Build(sentLengths.data(), litLenSent + distanceSent);

    uint64_t dynamicBits = 3 + 5 + 5 + precode.Bits() + s.extraBits;
    uint64_t fixedBits = 3 + s.extraBits;
    const FixedCode& fixed = Fixed();
    for (int symbol = 0; symbol < kLitLenSymbols; ++symbol)
    {
        dynamicBits += static_cast<uint64_t>(s.litLenFrequencies[symbol]) * litLenLengths[symbol];
        fixedBits += static_cast<uint64_t>(s.litLenFrequencies[symbol]) * fixed.litLenLengths[symbol];
    }
    for (int symbol = 0; symbol < kDistanceSymbols; ++symbol)
    {
        dynamicBits += static_cast<uint64_t>(s.distanceFrequencies[symbol]) * distanceLengths[symbol];
        fixedBits += static_cast<uint64_t>(s.distanceFrequencies[symbol]) * fixed.distanceLengths[symbol];
    }
    const size_t storedBytes = StoredBlockBytes(length);
    const size_t dynamicBytes = static_cast<size_t>((dynamicBits + 7) / 8);
    const size_t fixedBytes = static_cast<size_t>((fixedBits + 7) / 8);
    const size_t blockBytes = std::min({storedBytes, dynamicBytes, fixedBytes});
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
        std::array<uint16_t, kLitLenSymbols> dynamicLitLenCodes;
        std::array<uint16_t, kDistanceSymbols> dynamicDistanceCodes;
        const uint8_t* litLenLength = fixed.litLenLengths.data();
        const uint16_t* litLenCode = fixed.litLenCodes.data();
        const uint8_t* distanceLength = fixed.distanceLengths.data();
        const uint16_t* distanceCode = fixed.distanceCodes.data();
        if (dynamic)
        {
            BuildCodes(litLenLengths, kLitLenSymbols, dynamicLitLenCodes.data());
            BuildCodes(distanceLengths, kDistanceSymbols, dynamicDistanceCodes.data());
            litLenLength = litLenLengths;
            litLenCode = dynamicLitLenCodes.data();
            distanceLength = distanceLengths;
            distanceCode = dynamicDistanceCodes.data();
            writer.Put(1 | (2 << 1), 3);
            writer.Put(static_cast<uint32_t>(litLenSent - 257), 5);
            writer.Put(static_cast<uint32_t>(distanceSent - 1), 5);
            precode.Write(writer);
        }
        else
            writer.Put(1 | (1 << 1), 3);
        for (size_t i = 0; i < items; ++i)
        {
            const uint32_t item = s.items[i];
            if ((item & kMatchFlag) == 0)
            {
                writer.Put(litLenCode[item], litLenLength[item]);
                continue;
            }
            const int matched = static_cast<int>((item >> 16) & 0x1FF);
            const uint32_t distance = (item & 0xFFFF) + 1;
            const int lengthIndex = LengthIndex(matched);
            const int symbol = 257 + lengthIndex;
            writer.Put(litLenCode[symbol] | (static_cast<uint32_t>(matched - kLengthBase[lengthIndex])
                                             << litLenLength[symbol]),
                       litLenLength[symbol] + kLengthExtra[lengthIndex]);
            const int distanceIndex = DistanceIndex(distance);
            writer.Put(distanceCode[distanceIndex] | ((distance - kDistanceBase[distanceIndex])
                                                      << distanceLength[distanceIndex]),
                       distanceLength[distanceIndex] + kDistanceExtra[distanceIndex]);
        }
        writer.Put(litLenCode[kEndOfBlock], litLenLength[kEndOfBlock]);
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
