// Cursor files: whatever the bytes, the image is the whole of a DDS file, the
// rest of a texture file after its head, or nothing.
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "Main/App/UICursorSet.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image = {1, 2, 3};
    const bool found = UICursorSet::ExtractImage(data, size, image);
    FUZZ_CHECK(found == !image.empty());
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        FUZZ_CHECK(image.size() == size && std::memcmp(image.data(), data, size) == 0);
    else if (size >= 3 && std::memcmp(data, "TEX", 3) == 0 && size > UICursorSet::kTextureHeadSize)
        FUZZ_CHECK(image.size() == size - UICursorSet::kTextureHeadSize &&
                   std::memcmp(image.data(), data + UICursorSet::kTextureHeadSize, image.size()) == 0);
    else
        FUZZ_CHECK(!found);
    return 0;
}
