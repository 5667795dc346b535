// The caravan storage file ("winsys.dxg"): whatever the bytes, nothing is
// read past them, a file that is accepted holds a sack of sensible size with
// every item on it, and written back for the same path it reads into the
// same content.
#include <cmath>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Main/Windows/CaravanStorageFile.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the bytes: a read past them is a fault the sanitizer sees.
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string path = "/saves/Main/_Ava/winsys.dxg";
    CaravanStorageContent content;
    if (!CaravanStorageFile::Parse(bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()), path,
                                   content)) {
        FUZZ_CHECK(content.items.empty());
        return 0;
    }
    FUZZ_CHECK(content.columns >= 1 && content.columns <= CaravanStorageFile::kMaxCells);
    FUZZ_CHECK(content.rows >= 1 && content.rows <= CaravanStorageFile::kMaxCells);
    FUZZ_CHECK(content.items.size() <= bytes.size());
    for (const CaravanStoredItem& item : content.items) {
        FUZZ_CHECK(std::isfinite(item.column) && item.column >= 0.0f && item.column < content.columns);
        FUZZ_CHECK(std::isfinite(item.row) && item.row >= 0.0f && item.row < content.rows);
        FUZZ_CHECK(item.replica.baseName.size() <= bytes.size());
    }

    const std::vector<uint8_t> once = CaravanStorageFile::Encode(path, content);
    CaravanStorageContent again;
    FUZZ_CHECK(CaravanStorageFile::Parse(once.data(), static_cast<uint32_t>(once.size()), path, again));
    FUZZ_CHECK(CaravanStorageFile::Encode(path, again) == once);
    return 0;
}
