/*
 * Tests mapping files into memory and reading memory figures. The fixture writes a patterned file
 * and an empty one; the mapping tests open them, take views by offset and size, and compare what
 * they see with the copy kept in memory. Views are released separately from the file, so the tests
 * hand back each pointer with the offset it was requested at. The last two tests leave mapping
 * aside: one parses a hand-written meminfo text, the other checks how live figures relate.
 */
#include "Engine/Core/MemoryMappedFile.h"
#include "Engine/Core/MemoryStatus.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace GAME {
namespace {

namespace fs = std::filesystem;

// True while the page holding the address is mapped.
bool IsMapped(const void* address)
{
    const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // mincore rejects an address that is not page-aligned. The page size is a power of two, so the
    // mask rounds down: with 4096-byte pages 0x12345 becomes 0x12000.
    void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) & ~(page - 1));
    unsigned char residency = 0;
    // The call fails if the page is unmapped, so the address is never touched. The residency byte
    // is ignored: a mapped page that is not in memory still counts.
    return ::mincore(start, 1, &residency) == 0;
}

class MemoryMappedFileTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        // A byte pattern that tells every offset apart within 251 bytes.
        bytes.resize(70100);
        // 251 shares no factor with page sizes, so a view that begins at the wrong boundary shows:
        // offset 70000 holds 222, offset 65536 holds 25.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i % 251);
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a test opens it.
        std::ofstream(root / "data.arz", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(root / "empty.arz", std::ios::binary);
    }
    std::string bytes;
};

TEST_F(MemoryMappedFileTest, OpenRefusesWhatCannotBeMapped)
{
    MemoryMappedFile file;
    // Three different causes: no such file, a file with no bytes, and a folder.
    for (const char* name : {"missing.arz", "empty.arz", "."}) {
        EXPECT_FALSE(file.Open(Path(name))) << name;
        EXPECT_FALSE(file.IsOpen()) << name;
        EXPECT_EQ(file.GetLength(), 0u) << name;
        EXPECT_EQ(file.MapView(0, 1), nullptr) << name;
    }

    // A failed open also closes what was open before.
    ASSERT_TRUE(file.Open(Path("data.arz")));
    EXPECT_EQ(file.GetLength(), bytes.size());
    EXPECT_FALSE(file.Open(Path("missing.arz")));
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST_F(MemoryMappedFileTest, ViewStartsAtTheGranularityBelowTheOffset)
{
    // mmap takes only file offsets that are multiples of the page size, so the granularity must be
    // one too.
    ASSERT_EQ(MemoryMappedFile::GetAllocationGranularity() % static_cast<unsigned>(::sysconf(_SC_PAGESIZE)), 0u);
    const unsigned granularity = MemoryMappedFile::GetAllocationGranularity();
    MemoryMappedFile file;
    ASSERT_TRUE(file.Open(Path("data.arz")));

    const unsigned offset = 70000;
    const auto* view = static_cast<const char*>(file.MapView(offset, 16));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::memcmp(view, bytes.data() + offset, 16), 0);
    // With a granularity of 65536, 70000 % 65536 = 4464 bytes lie between the view's start and the
    // requested byte.
    const char* viewStart = view - offset % granularity;
    if (granularity == 65536u) {
        EXPECT_EQ(view - viewStart, 4464);
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(viewStart) % static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)), 0u);
    // The bytes before the offset down to the view's start are mapped too.
    EXPECT_EQ(viewStart[0], bytes[offset - offset % granularity]);

    // With 4096-byte pages and 64 KiB granularity the start is on an earlier page than the
    // pointer, so releasing just the pointer's page would fail the check below.
    file.UnmapView(view, offset);
    EXPECT_FALSE(IsMapped(viewStart));
}

TEST_F(MemoryMappedFileTest, ViewsOutliveCloseUntilUnmapped)
{
    MemoryMappedFile file;
    ASSERT_TRUE(file.Open(Path("data.arz")));
    const auto* whole = static_cast<const char*>(file.MapView(0, 0));
    // Size 0 maps from the offset to the end of the file, here 70000 bytes.
    const auto* tail = static_cast<const char*>(file.MapView(100, 0));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(tail, nullptr);
    file.Close();
    EXPECT_EQ(file.GetLength(), 0u);

    EXPECT_EQ(std::memcmp(whole, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(std::memcmp(tail, bytes.data() + 100, bytes.size() - 100), 0);

    // An address that is no view of this file is left alone.
    file.UnmapView(whole + 1, 0);
    EXPECT_TRUE(IsMapped(whole));
    file.UnmapView(whole, 0);
    file.UnmapView(tail, 100);
    EXPECT_FALSE(IsMapped(whole));
}

TEST_F(MemoryMappedFileTest, ViewsPastTheEndAreRefused)
{
    MemoryMappedFile file;
    ASSERT_TRUE(file.Open(Path("data.arz")));
    const unsigned length = file.GetLength();
    struct Case { unsigned offset, size; bool mapped; };
    // The file has 70100 bytes: the one at 70099 can be mapped, but not two from there, and at
    // 70100 nothing is left. In the last case the 32-bit sum is 84, which would pass a naive
    // bounds check.
    const Case cases[] = {
        {length - 1, 1, true},
        {length - 1, 2, false},
        {length, 0, false},
        {0, length + 1, false},
        {100, 0xFFFFFFF0u, false}, // offset + size wraps in 32 bits
    };
    for (const Case& c : cases) {
        const void* view = file.MapView(c.offset, c.size);
        EXPECT_EQ(view != nullptr, c.mapped) << c.offset << "+" << c.size;
        if (view != nullptr) {
            EXPECT_EQ(*static_cast<const char*>(view), bytes[c.offset]);
            file.UnmapView(view, c.offset);
        }
    }
}

TEST_F(MemoryMappedFileTest, MemoryFieldsAreReadInBytes)
{
    // MemFreeish stands before MemFree so that a match on the prefix alone would return its 1 kB.
    std::ofstream(root / "meminfo") << "MemTotal:       16318456 kB\n"
                                       "MemFreeish:     1 kB\n"
                                       "MemFree:        8000 kB\n"
                                       "HugePages_Total:       7\n"
                                       "Broken:\n";
    const std::string path = Path("meminfo");
    const struct
    {
        const char* field;
        uint64_t bytes;
    } cases[] = {
        {"MemTotal", 16318456ull * 1024},
        {"MemFree", 8000ull * 1024}, // not the longer field that starts with the same name
        {"HugePages_Total", 7},      // no unit: a plain count
        {"Broken", 0},
        {"Missing", 0},
        {"Mem", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadProcMemoryField(path.c_str(), c.field), c.bytes) << c.field;
    EXPECT_EQ(ReadProcMemoryField(Path("absent").c_str(), "MemTotal"), 0u);
}

TEST(MemoryStatusTest, FiguresOfThisMachineAreConsistent)
{
    const uint32_t totalPhysical = GetTotalPhysicalMemory();
    const uint32_t totalVirtual = GetTotalVirtualMemory();
    EXPECT_GT(totalPhysical, 0u);
    EXPECT_GT(GetAvailPhysicalMemory(), 0u);
    EXPECT_LE(GetAvailPhysicalMemory(), totalPhysical);
    EXPECT_GT(totalVirtual, 0u);
    EXPECT_LE(GetAvailVirtualMemory(), totalVirtual);
    EXPECT_TRUE(IsMemoryValid(nullptr, 0));
}

} // namespace
} // namespace GAME
