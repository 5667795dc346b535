/*
 * Turns the bytes of a texture file into device textures, one per frame, and picks the frame to
 * show from the game time. GetDataLength prepares a load: it leaves the mip reduction and a
 * possible shortened length in members that CreateFrame and Initialize use afterwards. Initialize
 * lets FindImages split the data into spans and passes them to CreateFrame in order, while
 * InitializeDefault puts an engine stand-by texture into the same list. The frame getters call
 * EnsureAvailable before they read that list, and Destroy empties it without deleting what belongs
 * to the engine.
 */
#include "Engine/Graphics/GraphicsTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Files/File.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"

namespace GAME {

namespace {

// The size is compared first, so memcmp does not read past data shorter than the magic.
bool StartsWith(const void* data, size_t size, const char* magic, size_t length)
{
    return size >= length && std::memcmp(data, magic, length) == 0;
}

} // namespace

GraphicsTexture::GraphicsTexture(BaseResourceManager* manager, const std::string& fileName, GraphicsEngine* graphics)
    : Resource(manager, fileName, ResourceTypeTexture), graphics(graphics)
{
}

GraphicsTexture::~GraphicsTexture() { Destroy(); }

GraphicsEngine* GraphicsTexture::GetGraphicsEngine() const
{
    if (graphics != nullptr)
        return graphics;
    // The result can still be null when there is no global engine, so callers must check it.
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

// Compares by pointer with both stand-by textures. Without an engine the answer is false, but
// Destroy then has no device and deletes nothing either.
bool GraphicsTexture::IsEngineTexture(const RenderTexture* texture) const
{
    const GraphicsEngine* engine = GetGraphicsEngine();
    return engine != nullptr && (texture == engine->GetDefaultTexture() || texture == engine->GetEmptyTexture());
}

unsigned GraphicsTexture::GetDataLength(File* file)
{
    GraphicsEngine* engine = GetGraphicsEngine();
    reduction = engine != nullptr ? engine->GetTextureReduction(GetFileName()) : 0;
    // Cleared before any early return, so a cut from a previous load cannot carry over to this
    // one.
    cutLength = 0;
    if (file == nullptr)
        return 0;
    const unsigned size = file->GetLength();
    RenderDevice* device = engine != nullptr ? engine->GetRenderDevice() : nullptr;
    // A file of 256 bytes or less is read whole, which also guarantees that the probe below lies
    // inside the file.
    if (reduction <= 0 || size <= kProbeBytes || device == nullptr)
        return size;

    const unsigned char* head = file->Lock(0, kProbeBytes);
    if (head == nullptr)
        return size;
    unsigned result = size;
    if (StartsWith(head, kProbeBytes, "TEX", 3))
    {
        BinaryReader reader(head, kProbeBytes);
        reader.SetPosition(kHeaderBytes);
        // The first image starts at byte 12, after the 8-byte header and its own 4-byte length.
        // With a length of 19988 it ends at 20000, so a 20000-byte file holds just that frame. The
        // sum is 64-bit because a length near the 32-bit limit would otherwise wrap to a small
        // value.
        const uint64_t firstFrameEnd = 12ull + reader.ReadUInt32();
        // Only a file that holds a single frame can be cut short.
        if (firstFrameEnd >= size)
        {
            // The device measures the image alone, so the 12 bytes before it are added back: a
            // reduced size of 5000 gives a read of 5012. The minimum keeps the result from
            // exceeding the file.
            const int reduced = device->GetReducedTextureSize(head + 12, kProbeBytes - 12, reduction);
            if (reduced > 0)
                result = static_cast<unsigned>(std::min<uint64_t>(12ull + static_cast<unsigned>(reduced), size));
        }
    }
    file->Unlock();
    // Set only for a real cut, because FindImages takes 0 to mean that every stated length must
    // fit the data.
    if (result < size)
        cutLength = result;
    return result;
}

Resource::InitResult GraphicsTexture::CreateFrame(const unsigned char* bytes, uint32_t size)
{
    GraphicsEngine* engine = GetGraphicsEngine();
    RenderDevice* device = engine != nullptr ? engine->GetRenderDevice() : nullptr;
    if (device == nullptr)
        return InitResultDeviceUnavailable;
    RenderTexture* texture = device->CreateTextureFromFile(bytes, static_cast<int>(size), reduction);
    // A lost device is reported as out of memory, the case for which InitializeDefault picks the
    // empty texture rather than the default one.
    if (texture == nullptr)
        return device->WasDeviceLost() ? InitResultOutOfMemory : InitResultFailed;
    frames.push_back(texture);
    return InitResultSuccess;
}

bool GraphicsTexture::FindImages(const void* data, uint32_t size, uint32_t cutLength, float& frameRate,
                                 std::vector<ImageSpan>& images)
{
    images.clear();
    // Set ahead of the checks, so a DDS image gets this rate. A ".tex" file rejected later for a
    // bad length has already replaced it with its own.
    frameRate = kDefaultFrameRate;
    if (data == nullptr)
        return false;
    if (StartsWith(data, size, "DDS ", 4))
    {
        images.push_back(ImageSpan{0, size});
        return true;
    }
    if (size < kHeaderBytes || !StartsWith(data, size, "TEX", 3))
        return false;
    BinaryReader reader(data, size);
    // Skips the magic and the version byte, which is not checked.
    reader.SetPosition(4);
    frameRate = static_cast<float>(reader.ReadInt32());
    // A file that ends right after the header is accepted with no images; GetTexture then returns
    // null.
    while (!reader.IsAtEnd())
    {
        const uint32_t length = reader.ReadUInt32();
        if (!reader.IsValid())
        {
            images.clear();
            return false;
        }
        ImageSpan image{reader.GetPosition(), length};
        if (length > reader.GetRemaining())
        {
            // Only the single frame of a file cut to its reduced size may run
            // past the data; anywhere else the length is a lie.
            if (image.offset != 12 || cutLength == 0 || size != cutLength)
            {
                images.clear();
                return false;
            }
            // In the 5012-byte cut above, the frame states 19988 bytes but 5000 remain, so the
            // span becomes offset 12, length 5000.
            image.length = reader.GetRemaining();
        }
        images.push_back(image);
        reader.Skip(image.length);
    }
    return true;
}

Resource::InitResult GraphicsTexture::Initialize(const void* data, int size)
{
    // CreateFrame appends, so frames of an earlier load must go first or the new ones would follow
    // them.
    if (!frames.empty())
        Destroy();
    // Taken and cleared in one go: the cut applies to one load, and a later call with other data
    // must not inherit its leniency.
    const uint32_t expectedCut = cutLength;
    cutLength = 0;
    std::vector<ImageSpan> images;
    // The whole file is checked before the device sees any of it, so bad
    // data makes no frames at all.
    if (size < 0 || !FindImages(data, static_cast<uint32_t>(size), expectedCut, frameRate, images))
        return InitResultFailed;

    GraphicsEngine* engine = GetGraphicsEngine();
    RenderDevice* device = engine != nullptr ? engine->GetRenderDevice() : nullptr;
    // Tested after the data, so bad bytes report a failure even while the device is away.
    if (device == nullptr || device->DeviceLost())
        return InitResultDeviceUnavailable;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (const ImageSpan& image : images)
    {
        // Frames made before a failure stay until the texture is destroyed.
        const InitResult result = CreateFrame(bytes + image.offset, image.length);
        if (result != InitResultSuccess)
            return result;
    }
    return InitResultSuccess;
}

void GraphicsTexture::InitializeDefault()
{
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine == nullptr)
        return;
    // The engine's stand-by textures are never destroyed through a texture.
    switch (GetInitResult())
    {
    case InitResultOutOfMemory:
        if (engine->GetEmptyTexture() != nullptr)
            frames.push_back(const_cast<RenderTexture*>(engine->GetEmptyTexture()));
        break;
    // The list gets no stand-by here, since there is no device to show one.
    case InitResultDeviceUnavailable:
        break;
    default:
        if (engine->GetDefaultTexture() != nullptr)
            frames.push_back(const_cast<RenderTexture*>(engine->GetDefaultTexture()));
        break;
    }
}

// The list is cleared even without a device, so a repeated call, such as the one from the
// destructor, finds nothing left to delete.
void GraphicsTexture::Destroy()
{
    GraphicsEngine* engine = GetGraphicsEngine();
    RenderDevice* device = engine != nullptr ? engine->GetRenderDevice() : nullptr;
    for (RenderTexture*& frame : frames)
    {
        if (device != nullptr && !IsEngineTexture(frame))
            device->DestroyTexture(frame);
    }
    frames.clear();
}

// At 15 frames a second, 500 ms is 7.5 frames, floored to 7, which in a list of 4 gives index 3.
// At -100 ms, -1.5 floors to -2 and wraps to index 2.
int GraphicsTexture::GetFrameIndex(int gameTime, float frameRate, int frameCount)
{
    if (frameCount <= 0)
        return -1;
    const double elapsed = std::floor(static_cast<double>(gameTime) * static_cast<double>(frameRate) * 0.001);
    // A rate that is infinite or not a number would make the later cast to int undefined.
    if (!std::isfinite(elapsed))
        return 0;
    // Exact for every double, however large, and never negative.
    double index = std::fmod(elapsed, static_cast<double>(frameCount));
    // fmod keeps the sign of its first argument, so a negative remainder is moved up by one full
    // cycle.
    if (index < 0.0)
        index += frameCount;
    return std::clamp(static_cast<int>(index), 0, frameCount - 1);
}

const RenderTexture* GraphicsTexture::GetTexture() const
{
    EnsureAvailable();
    if (frames.empty())
        return nullptr;
    // A still image needs no game time. Past this point the list has at least two frames, so
    // GetFrameIndex cannot return -1.
    if (frames.size() == 1)
        return frames.front();
    return frames[static_cast<size_t>(GetFrameIndex(GetGameTime(), frameRate, static_cast<int>(frames.size())))];
}

const RenderTexture* GraphicsTexture::GetTexture(int index) const
{
    EnsureAvailable();
    if (index < 0 || static_cast<size_t>(index) >= frames.size())
        return nullptr;
    return frames[static_cast<size_t>(index)];
}

int GraphicsTexture::GetNumFrames() const
{
    EnsureAvailable();
    return static_cast<int>(frames.size());
}

float GraphicsTexture::GetFrameRate() const
{
    EnsureAvailable();
    return frameRate;
}

unsigned GraphicsTexture::GetWidth() const
{
    const RenderTexture* texture = GetTexture();
    // The size is that of the frame shown now, so it may change during an animation. A negative
    // width becomes 0 instead of wrapping to a huge unsigned value.
    return texture != nullptr ? static_cast<unsigned>(std::max(texture->GetWidth(), 0)) : 0;
}

unsigned GraphicsTexture::GetHeight() const
{
    const RenderTexture* texture = GetTexture();
    return texture != nullptr ? static_cast<unsigned>(std::max(texture->GetHeight(), 0)) : 0;
}

Rect GraphicsTexture::GetRect() const
{
    const RenderTexture* texture = GetTexture();
    if (texture == nullptr)
        return Rect(0.0f, 0.0f, 0.0f, 0.0f);
    return Rect(0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
}

bool GraphicsTexture::GetIsReadyToUse() const
{
    if (GetLoadedState() != LoadStateLoaded)
        return false;
    MarkAsTouched();
    return true;
}

unsigned GraphicsTexture::GetSystemMemoryUsage() const
{
    unsigned total = Resource::GetSystemMemoryUsage() + 24;
    for (const RenderTexture* frame : frames)
        total += frame->GetSystemMemoryUsage();
    return total;
}

unsigned GraphicsTexture::GetVideoMemoryUsage() const
{
    // The frames are walked between Lock and Unlock; an early return added here would leave the
    // resource locked.
    Lock();
    unsigned total = 0;
    for (const RenderTexture* frame : frames)
        total += frame->GetVideoMemoryUsage();
    Unlock();
    return total;
}

std::string GraphicsTexture::GetDebugInfo() const
{
    // Adding 512 rounds to the nearest KiB: 1535 bytes give 1 and 1536 give 2. The sum is 64-bit
    // so it cannot wrap near the 32-bit limit.
    return std::to_string((static_cast<uint64_t>(GetVideoMemoryUsage()) + 512) / 1024) + " kb";
}

} // namespace GAME
