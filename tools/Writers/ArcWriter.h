#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Lays out ".arc" archives of any shape for tests, including shapes the
// engine's own writer never makes: blocks with gaps between them, blocks in
// any order, blocks that share stored bytes, sizes that lie. Data goes into
// the data area in the order it is added; records and block entries are
// written exactly as given.
class ArcWriter
{
public:
    struct Block
    {
        uint32_t offset = 0; // from the start of the file
        uint32_t compressedSize = 0;
        uint32_t realSize = 0;
    };

    struct Record
    {
        uint32_t flags = 1; // 1 stored, 3 compressed, 0 free
        uint32_t offset = 0;
        uint32_t storedSize = 0;
        uint32_t realSize = 0;
        uint32_t checksum = 1;
        uint32_t timeLow = 0;
        uint32_t timeHigh = 0;
        std::vector<Block> blocks;
        std::string name;
    };

    // Appends bytes to the data area; returns their offset in the file.
    uint32_t AddData(const std::vector<uint8_t>& bytes);
    // Appends a record as given.
    void AddRecord(const Record& record);

    // A stored file: its bytes, then its record.
    Record& AddStored(const std::string& name, const std::vector<uint8_t>& data);
    // A compressed file cut into blocks of 256 KiB, each its own zlib stream.
    // `gap` filler bytes go before every block, and with `reversed` the
    // blocks are laid out last first; the record spans all of it.
    Record& AddCompressed(const std::string& name, const std::vector<uint8_t>& data, uint32_t gap = 0,
                          bool reversed = false, int level = 6);

    const std::vector<Record>& GetRecords() const { return records; }
    std::vector<Record>& GetRecords() { return records; }

    // The whole file: header, data area, block table, name area, records.
    std::vector<uint8_t> GetBytes() const;
    bool WriteTo(const std::string& path) const;

private:
    std::vector<uint8_t> data; // the data area
    std::vector<Record> records;
};

// One zlib stream of the bytes, as a compressed block holds it.
std::vector<uint8_t> CompressBlock(const std::vector<uint8_t>& bytes, int level = 9);
uint32_t Adler32Of(const std::vector<uint8_t>& bytes);

// A decompression bomb of about 200 KB: one record that declares 0xFFFFFFFF
// real bytes in 16,384 block entries, every one pointing at the same two
// small zlib streams of zeros (its checksum is right, so nothing but the
// shared bytes gives it away).
std::vector<uint8_t> MakeArchiveBomb();
// The same promise without sharing: 16,384 distinct 16-byte blocks that each
// claim 256 KiB, more than any zlib stream of 16 bytes can expand to.
std::vector<uint8_t> MakeOverExpandingArchive();

} // namespace GAME
