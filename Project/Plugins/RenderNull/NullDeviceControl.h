#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Graphics/RenderDeviceTypes.h"

namespace GAME {

class RenderDevice;

// One call the headless device received: its operation name and its numeric
// arguments in order. A font's text calls ("Font::DrawText", "Font::DrawTextW")
// also keep the text they were given (8-bit text as UTF-16), "CreateFont" the
// font's name. An indexed draw from the dynamic buffers also keeps what it
// read: the bytes of its vertices (vertex count × stride from the start of
// the last vertex lock) and the indices of its primitives. "SetCursor" keeps
// the bytes of the cursor image.
struct NullDeviceCall
{
    std::string name;
    std::vector<double> values;
    std::u16string text;
    std::vector<uint8_t> vertexBytes;
    int vertexStride = 0;
    std::vector<uint32_t> indices;
    std::vector<uint8_t> bytes;
};

// What the headless device module offers tests besides the device: failure
// injection, the answers it gives and the calls it received. Reached through
// the module's export "GetNullDeviceControl"; shared by every device the
// module makes. Reset() restores the defaults and forgets the calls.
// Calls are recorded only while recording is on (SetRecording): off by
// default, so that a headless program does not keep every call of every
// frame; the tests' accessor turns it on.
class NullDeviceControl
{
public:
    // What "CreateRenderDevice" gives.
    enum CreateMode
    {
        CreateNew = 0,
        // Null, as a module that cannot make a device.
        CreateNull = 1,
        // The device made last, again (a new one when none lives).
        CreateSame = 2,
    };

    virtual void Reset() = 0;

    virtual void SetCreateMode(CreateMode mode) = 0;
    // Since the last Reset.
    virtual int GetCreatedDeviceCount() const = 0;
    virtual int GetLiveDeviceCount() const = 0;

    // Failure injection. The count forms fail the next `count` calls, -1 for
    // every call until set again.
    virtual void SetInitializeResult(bool result) = 0;
    virtual void FailPrimarySurfaces(int count) = 0;
    virtual void FailTextureSurfaces(int count) = 0;
    virtual void FailTextures(int count) = 0;
    virtual void FailBuffers(int count) = 0;
    // Lost: DeviceLost and WasDeviceLost answer true, and creation fails.
    virtual void SetLost(bool lost) = 0;

    // Answers.
    virtual void SetGenerationId(RenderGenerationId id) = 0;
    virtual void SetDeviceId(int id) = 0;
    virtual void SetTotalVideoMemory(unsigned bytes) = 0;
    // Bytes held by the device's live objects (free = total − held).
    virtual unsigned GetHeldVideoMemory() const = 0;
    // -1 (the default) computes GetReducedTextureSize from the data.
    virtual void SetReducedSizeAnswer(int bytes) = 0;

    // Live objects of every device of the module.
    virtual int GetLiveObjectCount() const = 0;
    // Bytes of memory the live textures and dynamic buffers have made so far:
    // a texture made without texels, and the part of a dynamic buffer no lock
    // has reached, make none until written or read.
    virtual int64_t GetMadeTextureAndRingBytes() const = 0;

    // Whether calls are kept; Reset leaves it as it is.
    virtual void SetRecording(bool recording) = 0;
    virtual bool IsRecording() const = 0;
    // The calls received while recording, oldest first.
    virtual std::vector<NullDeviceCall> GetCalls() const = 0;
    // The calls of that operation name.
    virtual std::vector<NullDeviceCall> GetCalls(const std::string& name) const = 0;
    virtual void ClearCalls() = 0;

protected:
    ~NullDeviceControl() = default;
};

extern "C" {
using GetNullDeviceControlFunction = NullDeviceControl* (*)();
}
constexpr const char* kGetNullDeviceControlExport = "GetNullDeviceControl";

} // namespace GAME
