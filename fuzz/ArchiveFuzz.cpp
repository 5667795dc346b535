// Archive files (".arc"): open the bytes read-only, look every record up by
// name, extract it and read it whole and in ranges. A range read agrees with
// the whole read; the run's allocation limit (scripts/fuzz) catches a record that asks for far
// more memory than its stored bytes can hold.
#include "Engine/Files/Archive.h"
#include "FuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Fuzz::ScratchFolder& folder = Fuzz::ScratchFolder::Get();
    folder.Clear();
    folder.Write("input.arc", data, size);
    const std::string path = folder.Path("input.arc");

    Archive archive;
    if (!archive.Open(path.c_str(), Archive::FileMode::Read))
        return 0;
    for (unsigned i = 0; i < archive.GetNumFiles(); ++i) {
        const Archive::FileEntry& entry = archive.GetFileEntry(static_cast<int>(i));
        archive.FindFile(std::string(archive.GetFileName(static_cast<int>(i))).c_str());
        if (!entry.IsInUse())
            continue;
        // The engine's own allocations: a record that claims more than its
        // stored bytes can expand to trips the run's allocation limit here.
        archive.ExtractFileToDisk(static_cast<int>(i), folder.Path("out").c_str());
        if (entry.realSize > (1u << 20))
            continue;
        std::vector<unsigned char> whole(entry.realSize + 1u);
        const bool read = archive.ExtractFileToMemory(static_cast<int>(i), whole.data(), entry.realSize);
        unsigned char piece[64];
        const unsigned offset = entry.realSize / 2;
        if (archive.ReadFromFile(static_cast<int>(i), piece, offset, sizeof piece, nullptr) && read &&
            entry.realSize - offset >= sizeof piece)
            FUZZ_CHECK(std::memcmp(piece, whole.data() + offset, sizeof piece) == 0);
    }
    return 0;
}
