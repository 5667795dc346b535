// The DDS reader of the render devices: untrusted bytes either fail with no
// levels, or give levels that lie inside the bytes, shrink from the top and
// decode to width × height texels.
#include "FuzzSupport.h"
#include "RenderCommon/DdsImage.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    DdsImage image;
    if (!ReadDds(data, static_cast<int>(size), image)) {
        FUZZ_CHECK(image.levels.empty());
        return 0;
    }
    FUZZ_CHECK(!image.levels.empty());
    int64_t total = 0;
    for (size_t i = 0; i < image.levels.size(); ++i) {
        const DdsLevel& level = image.levels[i];
        FUZZ_CHECK(level.data >= data && level.bytes > 0);
        FUZZ_CHECK(level.data + level.bytes <= data + size);
        FUZZ_CHECK(level.bytes == GetDdsLevelSize(image.format, level.width, level.height));
        if (i > 0)
            FUZZ_CHECK(level.width <= image.levels[i - 1].width && level.height <= image.levels[i - 1].height);
        total += level.bytes;
    }
    FUZZ_CHECK(GetDdsReducedSize(image, 0) == total);
    FUZZ_CHECK(GetDdsReducedSize(image, 100) == image.levels.back().bytes);
    // The smallest level only: the largest could be big.
    std::vector<uint8_t> rgba;
    const int last = static_cast<int>(image.levels.size()) - 1;
    FUZZ_CHECK(DecodeDdsLevel(image, last, rgba));
    FUZZ_CHECK(rgba.size() == static_cast<size_t>(image.levels.back().width) * image.levels.back().height * 4);
    FUZZ_CHECK(!DecodeDdsLevel(image, last + 1, rgba));
    return 0;
}
