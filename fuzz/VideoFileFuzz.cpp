// Movie files through our video layer: whatever the bytes, a movie either
// does not open or opens with a sane size and frame count, its frames decode
// or fail one by one, and copies stay inside the rows they are given.
#include <algorithm>
#include <fstream>
#include <vector>

#include "Engine/Platform/VideoDecoder.h"
#include "FuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Fuzz::ScratchFolder& folder = Fuzz::ScratchFolder::Get();
    folder.Clear();
    const std::string path = folder.Path("movie.bik");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    std::unique_ptr<VideoDecoder> movie = VideoDecoder::Open(path.c_str());
    if (movie == nullptr)
        return 0;
    FUZZ_CHECK(movie->GetWidth() > 0 && movie->GetWidth() <= VideoDecoder::kMaxSide);
    FUZZ_CHECK(movie->GetHeight() > 0 && movie->GetHeight() <= VideoDecoder::kMaxSide);
    FUZZ_CHECK(movie->GetFrameCount() > 0 && movie->GetFrameCount() <= VideoDecoder::kMaxFrames);

    constexpr int kWidth = 16, kHeight = 8, kPitch = kWidth * 4 + 4;
    constexpr uint8_t kGuard = 0xCD;
    std::vector<uint8_t> memory(kPitch * kHeight + 16, kGuard);
    const int frames = std::min(movie->GetFrameCount(), 32);
    for (int frame = 0; frame < frames; ++frame)
    {
        if (movie->DoFrame())
            movie->CopyToBuffer(memory.data(), kPitch, kWidth, kHeight);
        movie->NextFrame();
    }
    for (int y = 0; y < kHeight; ++y)
        for (int pad = kWidth * 4; pad < kPitch; ++pad)
            FUZZ_CHECK(memory[static_cast<size_t>(y * kPitch + pad)] == kGuard);
    for (size_t after = kPitch * kHeight; after < memory.size(); ++after)
        FUZZ_CHECK(memory[after] == kGuard);
    return 0;
}
