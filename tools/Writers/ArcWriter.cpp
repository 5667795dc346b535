/*
 * Collects a data area and a list of records, then lays them out as one archive in memory. Adding
 * data returns offsets already counted from the start of the file, so a record can point at its
 * bytes before the rest of the layout is known. GetBytes places the tables behind the data and
 * fills in the header last; it changes nothing in the writer, so it can be called again after more
 * additions. Two free functions use the raw calls to build archives that declare far more real
 * bytes than they store.
 */
#include "Writers/ArcWriter.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>

namespace GAME {
namespace {

constexpr uint32_t kHeaderSize = 2048;
constexpr uint32_t kBlockSize = 0x40000;

void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Overwrites four bytes in place, lowest byte first, and needs them to exist already: the index is
// not checked and the vector does not grow.
void SetWord(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

std::vector<uint8_t> CompressBlock(const std::vector<uint8_t>& bytes, int level)
{
    // compressBound gives the worst-case length, so the buffer cannot be too small. `size` goes in
    // as the capacity and comes back as the length used, which the resize below cuts to.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), level);
    packed.resize(size);
    return packed;
}

uint32_t Adler32Of(const std::vector<uint8_t>& bytes)
{
    // Adler-32 starts from 1, so empty input gives 1, the same as a Record's default checksum.
    return static_cast<uint32_t>(adler32(1, bytes.data(), static_cast<uInt>(bytes.size())));
}

uint32_t ArcWriter::AddData(const std::vector<uint8_t>& bytes)
{
    // Taken before the insert, so it names the first new byte. The header's 2048 bytes are counted
    // in: the first append returns 2048.
    const uint32_t offset = kHeaderSize + static_cast<uint32_t>(data.size());
    data.insert(data.end(), bytes.begin(), bytes.end());
    return offset;
}

void ArcWriter::AddRecord(const Record& record)
{
    records.push_back(record);
}

ArcWriter::Record& ArcWriter::AddStored(const std::string& name, const std::vector<uint8_t>& bytes)
{
    Record record;
    record.flags = 1;
    record.offset = AddData(bytes);
    record.storedSize = record.realSize = static_cast<uint32_t>(bytes.size());
    record.checksum = Adler32Of(bytes);
    record.name = name;
    records.push_back(record);
    // The reference points into the vector, so adding another record may leave it dangling; finish
    // changing the record before the next add.
    return records.back();
}

ArcWriter::Record& ArcWriter::AddCompressed(const std::string& name, const std::vector<uint8_t>& bytes,
                                            uint32_t gap, bool reversed, int level)
{
    Record record;
    record.flags = 3;
    record.realSize = static_cast<uint32_t>(bytes.size());
    record.checksum = Adler32Of(bytes);
    record.name = name;
    std::vector<std::vector<uint8_t>> streams;
    // 600,000 bytes become blocks of 262,144, 262,144 and 75,712. Empty input makes no block at
    // all, and the record is still added.
    for (size_t start = 0; start < bytes.size(); start += kBlockSize) {
        const size_t end = std::min(bytes.size(), start + kBlockSize);
        streams.push_back(CompressBlock(std::vector<uint8_t>(bytes.begin() + start, bytes.begin() + end), level));
        // The offset stays 0 until the layout loop below sets it. Entries are kept in content
        // order even when the streams are stored in another order.
        record.blocks.push_back({0, static_cast<uint32_t>(streams.back().size()), static_cast<uint32_t>(end - start)});
    }
    // Read before the first gap is added, so the record's range starts with the filler and not
    // with the first stream.
    record.offset = kHeaderSize + static_cast<uint32_t>(data.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        // With three streams reversed, i = 0, 1, 2 stores blocks 2, 1, 0; each offset goes to the
        // entry of the block it belongs to.
        const size_t block = reversed ? streams.size() - 1 - i : i;
        AddData(std::vector<uint8_t>(gap, 0xA5));
        record.blocks[block].offset = AddData(streams[block]);
    }
    // The distance from the record's start to the end of the data area, so the gaps count as
    // stored bytes too.
    record.storedSize = kHeaderSize + static_cast<uint32_t>(data.size()) - record.offset;
    records.push_back(record);
    return records.back();
}

std::vector<uint8_t> ArcWriter::GetBytes() const
{
    // The header is only reserved as zeros here, because the counts and sizes it holds are known
    // after the tables have been written.
    std::vector<uint8_t> out(kHeaderSize + data.size(), 0);
    std::copy(data.begin(), data.end(), out.begin() + kHeaderSize);
    const uint32_t tableOffset = static_cast<uint32_t>(out.size());
    uint32_t blockCount = 0;
    for (const Record& record : records) {
        for (const Block& block : record.blocks) {
            PutWord(out, block.offset);
            PutWord(out, block.compressedSize);
            PutWord(out, block.realSize);
            ++blockCount;
        }
    }
    uint32_t nameAreaSize = 0;
    for (const Record& record : records) {
        // A nameless record adds nothing, not even a closing zero. The name offsets below skip on
        // the same condition; the two must agree or later records would point at the wrong name.
        if (record.name.empty())
            continue;
        out.insert(out.end(), record.name.begin(), record.name.end());
        out.push_back(0);
        nameAreaSize += static_cast<uint32_t>(record.name.size()) + 1;
    }
    uint32_t firstBlock = 0;
    uint32_t nameOffset = 0;
    for (const Record& record : records) {
        // Eleven words, 44 bytes a record, in file order. `firstBlock` is a running index into the
        // shared block table: records with 2, 0 and 3 blocks get 0, 2 and 2.
        for (uint32_t word : {record.flags, record.offset, record.storedSize, record.realSize, record.checksum,
                              record.timeLow, record.timeHigh, static_cast<uint32_t>(record.blocks.size()),
                              firstBlock, static_cast<uint32_t>(record.name.size()), nameOffset})
            PutWord(out, word);
        firstBlock += static_cast<uint32_t>(record.blocks.size());
        if (!record.name.empty())
            nameOffset += static_cast<uint32_t>(record.name.size()) + 1;
    }
    out[0] = 'A';
    out[1] = 'R';
    out[2] = 'C';
    SetWord(out, 4, 1);
    SetWord(out, 8, static_cast<uint32_t>(records.size()));
    SetWord(out, 12, blockCount);
    // The block table's size in bytes: each entry is three words.
    SetWord(out, 16, blockCount * 12);
    SetWord(out, 20, nameAreaSize);
    SetWord(out, 24, tableOffset);
    return out;
}

bool ArcWriter::WriteTo(const std::string& path) const
{
    const std::vector<uint8_t> bytes = GetBytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends as false, since writing to a stream that did not open leaves its
    // error state set.
    return static_cast<bool>(out);
}

std::vector<uint8_t> MakeArchiveBomb()
{
    constexpr uint32_t kBlocks = 16384;
    // 16,384 blocks of 0x40000 bytes would be 0x100000000, one more than a 32-bit size can state,
    // so the last block is a byte short.
    constexpr uint32_t kLastSize = kBlockSize - 1; // 16,383 full blocks and this make 0xFFFFFFFF
    const std::vector<uint8_t> fullZeros(kBlockSize, 0);
    const std::vector<uint8_t> lastZeros(kLastSize, 0);
    ArcWriter writer;
    const std::vector<uint8_t> full = CompressBlock(fullZeros);
    const std::vector<uint8_t> last = CompressBlock(lastZeros);
    ArcWriter::Record record;
    record.flags = 3;
    record.offset = writer.AddData(full);
    const uint32_t lastOffset = writer.AddData(last);
    record.storedSize = static_cast<uint32_t>(full.size() + last.size());
    record.realSize = 0xFFFFFFFFu;
    // The checksum of 4 GiB of zeros, put together block by block.
    const uLong fullCheck = adler32(1, fullZeros.data(), kBlockSize);
    uLong check = fullCheck;
    // The first block is already in `check` and the last has another length, so this adds the
    // 16,382 full blocks between them. Combining needs only both checksums and the second length,
    // not a 4 GiB buffer.
    for (uint32_t b = 1; b + 1 < kBlocks; ++b)
        check = adler32_combine(check, fullCheck, kBlockSize);
    check = adler32_combine(check, adler32(1, lastZeros.data(), kLastSize), kLastSize);
    record.checksum = static_cast<uint32_t>(check);
    for (uint32_t b = 0; b + 1 < kBlocks; ++b)
        record.blocks.push_back({record.offset, static_cast<uint32_t>(full.size()), kBlockSize});
    record.blocks.push_back({lastOffset, static_cast<uint32_t>(last.size()), kLastSize});
    record.name = "bomb.bin";
    writer.AddRecord(record);
    return writer.GetBytes();
}

std::vector<uint8_t> MakeOverExpandingArchive()
{
    constexpr uint32_t kBlocks = 16384;
    constexpr uint32_t kStored = 16;
    ArcWriter writer;
    ArcWriter::Record record;
    record.flags = 3;
    std::vector<uint8_t> stored(kStored);
    for (uint32_t b = 0; b < kBlocks; ++b) {
        for (uint32_t i = 0; i < kStored; ++i)
            stored[i] = static_cast<uint8_t>(b * 31 + i);
        const uint32_t offset = writer.AddData(stored);
        if (b == 0)
            record.offset = offset;
        record.blocks.push_back({offset, kStored, b + 1 < kBlocks ? kBlockSize : kBlockSize - 1});
    }
    record.storedSize = kBlocks * kStored;
    record.realSize = 0xFFFFFFFFu;
    record.name = "bomb.bin";
    writer.AddRecord(record);
    return writer.GetBytes();
}

} // namespace GAME
