#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace GAME {

// Writes one zlib stream (RFC 1950 around RFC 1951) for a buffer of at most 64 KiB: what every
// datagram of a link is. General compressors pay a fixed cost per call (clearing match tables
// sized for megabytes, weighing block splits) that dwarfs a 1 KiB datagram; this one keeps a
// small match table that needs no clearing between calls, finds matches greedily (probing long
// stretches without a match ever more sparsely) and writes a single block, dynamic or fixed,
// whichever is shorter, or stored when neither saves a 32nd of the bytes (the reader then copies
// them in place of decoding them). Any zlib inflater reads the result; only the bytes differ
// from what zlib would write.
//
// One thread at a time: the match table is reused from call to call.
class DatagramDeflater
{
public:
    // The largest input: the distances and the match table's positions are made for it.
    static constexpr size_t kMaxInput = 65536;

    DatagramDeflater();
    ~DatagramDeflater();
    DatagramDeflater(const DatagramDeflater&) = delete;
    DatagramDeflater& operator=(const DatagramDeflater&) = delete;

    // The stream's length in `out`, or 0 when the input is larger than kMaxInput or the stream
    // would not fit `capacity` bytes (nothing useful is then left in `out`).
    size_t Compress(const uint8_t* in, size_t length, uint8_t* out, size_t capacity);
    // The same stream with the bytes stored as they are (no search, no codes), on the same terms.
    static size_t Store(const uint8_t* in, size_t length, uint8_t* out, size_t capacity);

    // Lengths of a complete prefix code of at most `limit` bits for the frequencies (0 for an
    // unused symbol; at least two must be used), as the stream's codes are built.
    static void BuildCodeLengths(const uint32_t* frequencies, int count, int limit, uint8_t* lengths);

private:
    struct State;
    std::unique_ptr<State> state;
};

} // namespace GAME
