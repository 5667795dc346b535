// The texture file split: untrusted bytes either fail with no images, or give
// images that lie inside the bytes one after the other, each right after its
// length word, covering the file to its end.
#include "FuzzSupport.h"
#include "Engine/Graphics/GraphicsTexture.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    // The last byte says whether the file was cut to its reduced size.
    const bool cut = (data[size - 1] & 1) != 0;
    const uint32_t bytes = static_cast<uint32_t>(size - 1);
    float frameRate = 0.0f;
    std::vector<GraphicsTexture::ImageSpan> images;
    if (!GraphicsTexture::FindImages(data, bytes, cut ? bytes : 0, frameRate, images)) {
        FUZZ_CHECK(images.empty());
        return 0;
    }
    if (bytes >= 4 && std::memcmp(data, "DDS ", 4) == 0) {
        FUZZ_CHECK(images.size() == 1 && images[0].offset == 0 && images[0].length == bytes);
        FUZZ_CHECK(frameRate == GraphicsTexture::kDefaultFrameRate);
        return 0;
    }
    uint64_t position = GraphicsTexture::kHeaderBytes;
    for (const GraphicsTexture::ImageSpan& image : images) {
        FUZZ_CHECK(image.offset == position + 4);
        FUZZ_CHECK(static_cast<uint64_t>(image.offset) + image.length <= bytes);
        uint32_t stated = 0;
        std::memcpy(&stated, data + image.offset - 4, 4);
        FUZZ_CHECK(stated == image.length || (cut && images.size() == 1 && stated > image.length));
        position = static_cast<uint64_t>(image.offset) + image.length;
    }
    FUZZ_CHECK(position == bytes);
    return 0;
}
