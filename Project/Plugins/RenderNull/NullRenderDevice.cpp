#include "RenderNull/NullRenderDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>

#include "Engine/Framework/Engine.h"
#include "RenderCommon/DdsImage.h"
#include "RenderCommon/FontData.h"
#include "RenderNull/NullDeviceControl.h"
#include "RenderNull/NullRenderObjects.h"

namespace GAME {

namespace {

constexpr unsigned kDefaultVideoMemory = 256u * 1024u * 1024u;
// Limit for each side of a surface or texture, applied by IsValidSize; 16384 itself is accepted.
constexpr int kMaxTextureSize = 16384;

// A failure counter: -1 fails every call, n > 0 the next n, 0 none.
bool TakeFailure(int& counter)
{
    if (counter == 0)
        return false;
    // A negative counter is left as it is and so fails without end. A counter of 2 fails two
    // calls, reaches 0 and lets the third pass.
    if (counter > 0)
        --counter;
    return true;
}

// The state behind the module's control interface. `lock` guards every field except `recording`,
// which is atomic so that calls can skip the log without locking. The mutex is not recursive: no
// method that locks may be called by code already holding it. The object and byte totals live
// outside this class, in counters shared with the render objects.
class ModuleControl final : public NullDeviceControl
{
public:
    // Leaves `liveDevices` and `lastDevice` alone, because they describe devices that still exist
    // after a reset; clearing them would make the later DestroyRenderDevice calls count below
    // zero.
    void Reset() override
    {
        std::lock_guard<std::mutex> guard(lock);
        createMode = CreateNew;
        createdDevices = 0;
        initializeResult = true;
        primarySurfaceFailures = textureSurfaceFailures = textureFailures = bufferFailures = 0;
        lost = false;
        generation = RenderGenerationGeForce6;
        deviceId = 0;
        totalVideoMemory = kDefaultVideoMemory;
        reducedSizeAnswer = -1;
        calls.clear();
    }

    void SetCreateMode(CreateMode mode) override { Set(createMode, mode); }
    int GetCreatedDeviceCount() const override { return Get(createdDevices); }
    int GetLiveDeviceCount() const override { return Get(liveDevices); }
    void SetInitializeResult(bool result) override { Set(initializeResult, result); }
    void FailPrimarySurfaces(int count) override { Set(primarySurfaceFailures, count); }
    void FailTextureSurfaces(int count) override { Set(textureSurfaceFailures, count); }
    void FailTextures(int count) override { Set(textureFailures, count); }
    void FailBuffers(int count) override { Set(bufferFailures, count); }
    void SetLost(bool value) override { Set(lost, value); }
    void SetGenerationId(RenderGenerationId id) override { Set(generation, id); }
    void SetDeviceId(int id) override { Set(deviceId, id); }
    void SetTotalVideoMemory(unsigned bytes) override { Set(totalVideoMemory, bytes); }
    unsigned GetHeldVideoMemory() const override
    {
        // The counter is signed, so a negative value is raised to 0 before the cast; otherwise it
        // would read as a huge unsigned number.
        return static_cast<unsigned>(std::max<int64_t>(0, GetNullHeldBytes().load()));
    }
    void SetReducedSizeAnswer(int bytes) override { Set(reducedSizeAnswer, bytes); }
    int GetLiveObjectCount() const override { return GetNullLiveObjects().load(); }
    int64_t GetMadeTextureAndRingBytes() const override { return GetNullMadeBytes().load(); }

    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // recording.
    std::vector<NullDeviceCall> GetCalls() const override
    {
        std::lock_guard<std::mutex> guard(lock);
        return calls;
    }
    std::vector<NullDeviceCall> GetCalls(const std::string& name) const override
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<NullDeviceCall> found;
        // Names must match exactly, and the calls found keep the order in which they were
        // received.
        for (const NullDeviceCall& call : calls)
        {
            if (call.name == name)
                found.push_back(call);
        }
        return found;
    }
    void ClearCalls() override
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.clear();
    }
    // Relaxed order is enough, since the flag publishes no other data; the log itself is guarded
    // by the mutex. A call running on another thread during the switch may or may not be kept.
    void SetRecording(bool value) override { recording.store(value, std::memory_order_relaxed); }
    bool IsRecording() const override { return recording.load(std::memory_order_relaxed); }

    // The simple form for numbers and text. It passes through RecordValues to RecordCall, which
    // does the locking and the append.
    void Record(const char* name, std::initializer_list<double> values, std::u16string text = std::u16string())
    {
        RecordValues(name, std::vector<double>(values), std::move(text));
    }
    void RecordValues(const char* name, std::vector<double> values, std::u16string text = std::u16string())
    {
        if (!IsRecording())
            return;
        NullDeviceCall call;
        call.name = name;
        call.values = std::move(values);
        call.text = std::move(text);
        RecordCall(std::move(call));
    }
    void RecordCall(NullDeviceCall call)
    {
        // Tested here as well because DrawIndexedPrimitives and SetCursor build their calls
        // themselves and come straight to this method.
        if (!IsRecording())
            return;
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(std::move(call));
    }

    // T is deduced from both arguments, so the value must have exactly the field's type.
    template <typename T>
    void Set(T& field, T value)
    {
        std::lock_guard<std::mutex> guard(lock);
        field = value;
    }
    // Takes the field by reference and copies it under the lock. Callers outside the class name
    // the field without reading it first, as in Get(Control().lost).
    template <typename T>
    T Get(const T& field) const
    {
        std::lock_guard<std::mutex> guard(lock);
        return field;
    }
    // Takes one failure of the counter; lost devices fail every creation.
    bool Fails(int& counter)
    {
        std::lock_guard<std::mutex> guard(lock);
        // `lost` is tested first, so a lost device does not use up injected failures: a counter of
        // 2 is still 2 once the device is back.
        return lost || TakeFailure(counter);
    }

    // Mutable so that the const getters can lock. CreateRenderDevice and DestroyRenderDevice also
    // lock it directly, to change several fields in one step.
    mutable std::mutex lock;
    CreateMode createMode = CreateNew;
    int createdDevices = 0;
    int liveDevices = 0;
    // Not owned. DestroyRenderDevice clears it when that device goes, so CreateSame never hands
    // out a deleted device.
    RenderDevice* lastDevice = nullptr;
    bool initializeResult = true;
    // Each failure counter follows TakeFailure's rule. `bufferFailures` also covers vertex
    // declarations and shaders, and `textureFailures` also covers fonts.
    int primarySurfaceFailures = 0;
    int textureSurfaceFailures = 0;
    int textureFailures = 0;
    int bufferFailures = 0;
    bool lost = false;
    RenderGenerationId generation = RenderGenerationGeForce6;
    int deviceId = 0;
    unsigned totalVideoMemory = kDefaultVideoMemory;
    // Any value from 0 up is returned as it stands by GetReducedTextureSize; a negative one has
    // the size computed.
    int reducedSizeAnswer = -1;
    std::vector<NullDeviceCall> calls;
    std::atomic<bool> recording{false};
};

ModuleControl& Control()
{
    // Built on first use, and only once even when several threads arrive together. Every device
    // and the exported accessor reach this same object.
    static ModuleControl control;
    return control;
}

void Record(const char* name, std::initializer_list<double> values = {}) { Control().Record(name, values); }

// The recorded values are the first register, the register count, then four floats a register. Two
// registers from register 10 give 10, 2 and eight floats; null values give just the first two
// numbers.
void RecordConstants(const char* name, int firstRegister, const float* values, int registerCount)
{
    std::vector<double> recorded = {static_cast<double>(firstRegister), static_cast<double>(registerCount)};
    // The limit bounds how many floats are copied from the caller, whatever count was passed; the
    // count in the log stays as given.
    if (values != nullptr)
        for (int i = 0; i < registerCount * 4 && i < 4 * kRenderVertexRegisterCount; ++i)
            recorded.push_back(values[i]);
    Control().RecordValues(name, std::move(recorded));
}

// Unpacks the 32-bit ARGB value into separate bytes with alpha last: 0x80FF4020 becomes FF, 40,
// 20, 80.
Pixel ToPixel(const Color& color)
{
    const uint32_t argb = ColorToArgb(color);
    return Pixel{static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
                 static_cast<uint8_t>(argb >> 24)};
}

bool IsValidSize(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxTextureSize && height <= kMaxTextureSize;
}

// Triangles a draw of that kind and primitive count puts on screen.
int TrianglesOf(int kind, int primitiveCount)
{
    switch (kind)
    {
    case RenderPrimitiveTriangleList:
    case RenderPrimitiveTriangleStrip:
    // For these kinds the primitive count is already the number of triangles; a negative count is
    // taken as none. Lines and points add no faces.
    case RenderPrimitiveTriangleFan: return std::max(0, primitiveCount);
    default: return 0;
    }
}

// The indices a draw of that kind reads.
int IndicesOf(int kind, int primitiveCount)
{
    // Without this test a strip of 0 primitives would ask for 2 indices, and a negative count
    // could give a negative number.
    if (primitiveCount <= 0)
        return 0;
    // Strips and fans share vertices between neighbours: 4 triangles need 12 indices as a list but
    // 6 as a strip or fan. A kind not listed reads none.
    switch (kind)
    {
    case RenderPrimitiveTriangleList: return primitiveCount * 3;
    case RenderPrimitiveTriangleStrip:
    case RenderPrimitiveTriangleFan: return primitiveCount + 2;
    case RenderPrimitiveLineList: return primitiveCount * 2;
    case RenderPrimitiveLineStrip: return primitiveCount + 1;
    case RenderPrimitivePointList: return primitiveCount;
    default: return 0;
    }
}

} // namespace

// Stands outside the unnamed namespace so that other source files can add text calls to the log
// without access to ModuleControl.
void RecordNullTextCall(const char* name, std::u16string text, std::initializer_list<double> values)
{
    Control().Record(name, values, std::move(text));
}

// Must not record or query the control: CreateRenderDevice runs this constructor while holding the
// control's lock, and locking it again would deadlock.
NullRenderDevice::NullRenderDevice(Engine* engine) : engine(engine) {}

// The primary surface is the only object the device owns. `target` is borrowed, and whatever else
// it created is released through the matching Destroy method.
NullRenderDevice::~NullRenderDevice() { delete primary; }

bool NullRenderDevice::Initialize()
{
    Record("Initialize");
    return Control().Get(Control().initializeResult);
}

void NullRenderDevice::GetSupportedDisplayModes(std::vector<RenderDisplayMode>& modes)
{
    Record("GetSupportedDisplayModes");
    // The modes are appended; entries already in the caller's vector stay.
    for (const RenderDisplayMode mode : {RenderDisplayMode{800, 600, RenderTextureFormatRGBA},
                                         RenderDisplayMode{1024, 768, RenderTextureFormatRGBA},
                                         RenderDisplayMode{1280, 1024, RenderTextureFormatRGBA}})
        modes.push_back(mode);
}

// Replaces the primary surface and with it the device's settings and viewport. When it returns
// null, the earlier surface, settings, viewport and target all remain in use.
RenderSurface* NullRenderDevice::CreatePrimarySurface(void* /*window*/, const RenderDeviceSettings& newSettings)
{
    Record("CreatePrimarySurface", {static_cast<double>(newSettings.width), static_cast<double>(newSettings.height),
                                    static_cast<double>(newSettings.flags),
                                    static_cast<double>(newSettings.antiAliasing)});
    // The failure is taken before the size is looked at, so a call with a bad size uses up one
    // injected failure too.
    if (Control().Fails(Control().primarySurfaceFailures) || !IsValidSize(newSettings.width, newSettings.height))
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(lock);
    // A pointer returned by an earlier call is dead from here on.
    delete primary;
    primary = new NullSurface(newSettings.width, newSettings.height, nullptr, nullptr);
    settings = newSettings;
    viewport = Viewport(0, 0, newSettings.width, newSettings.height);
    // The target may have been the surface just deleted, so it is dropped; Clear then falls back
    // to the new primary.
    target = nullptr;
    return primary;
}

RenderSurface* NullRenderDevice::CreateTextureSurface(int width, int height, const RenderTexture* colorTexture,
                                                      RenderTextureFormat depth)
{
    Record("CreateTextureSurface", {static_cast<double>(width), static_cast<double>(height),
                                    static_cast<double>(depth)});
    // The arguments are tested first, so a call refused for them leaves the failure counter
    // untouched. Most creation methods below keep this order.
    if (colorTexture == nullptr || !IsValidSize(width, height) || Control().Fails(Control().textureSurfaceFailures))
        return nullptr;
    return new NullSurface(width, height, nullptr, colorTexture);
}

RenderSurface* NullRenderDevice::CreateTextureSurface(int width, int height, RenderTextureFormat color,
                                                      RenderTextureFormat depth)
{
    Record("CreateTextureSurface", {static_cast<double>(width), static_cast<double>(height),
                                    static_cast<double>(color), static_cast<double>(depth)});
    if (!IsValidSize(width, height) || Control().Fails(Control().textureSurfaceFailures))
        return nullptr;
    // With no colour format the surface gets no texture. Otherwise one is made at 4 bytes a texel
    // without any texel data, and only the surface receives its pointer.
    NullTexture* texture =
        color == RenderTextureFormatNone ? nullptr : new NullTexture(width, height, 4, nullptr);
    return new NullSurface(width, height, texture, nullptr);
}

// Forgets the surface as primary and as target before deleting it, so that Clear, ReadFrameBuffer
// and the destructor do not touch freed memory. The caller's pointer is set to null; passing a
// null one is harmless.
void NullRenderDevice::DestroySurface(RenderSurface*& surface)
{
    Record("DestroySurface");
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (surface == primary)
        primary = nullptr;
    if (surface == target)
        target = nullptr;
    delete surface;
    surface = nullptr;
}

void NullRenderDevice::SetGamma(float brightness, float contrast, float gamma)
{
    Record("SetGamma", {brightness, contrast, gamma});
}

void NullRenderDevice::UnregisterVertexDeclaration(RenderVertexDeclaration* /*declaration*/)
{
    Record("UnregisterVertexDeclaration");
}

// Shares `target` with SetRenderTarget, so the later call of either wins. The surface is not
// owned, and null sends Clear back to the primary.
void NullRenderDevice::SetTargetSurface(int index, RenderSurface* surface)
{
    Record("SetTargetSurface", {static_cast<double>(index)});
    std::lock_guard<std::recursive_mutex> guard(lock);
    target = surface;
}

void NullRenderDevice::SetRenderTarget(int index, RenderSurface* surface)
{
    Record("SetRenderTarget", {static_cast<double>(index)});
    std::lock_guard<std::recursive_mutex> guard(lock);
    target = surface;
}

void NullRenderDevice::SetDepthTarget(RenderSurface* /*surface*/) { Record("SetDepthTarget"); }

int NullRenderDevice::GetWidth()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return settings.width;
}

int NullRenderDevice::GetHeight()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return settings.height;
}

// Starts the frame's face and draw call counts from zero, even when it then answers false because
// the device is lost or has no primary surface.
bool NullRenderDevice::BeginFrame()
{
    Record("BeginFrame");
    std::lock_guard<std::recursive_mutex> guard(lock);
    faces = 0;
    drawCalls = 0;
    return !Control().Get(Control().lost) && primary != nullptr;
}

void NullRenderDevice::EndFrame() { Record("EndFrame"); }

void NullRenderDevice::PresentSurface(RenderSurface* /*surface*/) { Record("PresentSurface"); }

// Stored as given, without clamping to the surface. CreatePrimarySurface and a successful
// ResetDevice set it back to the full size.
void NullRenderDevice::SetViewport(const Viewport& newViewport)
{
    Record("SetViewport", {static_cast<double>(newViewport.x), static_cast<double>(newViewport.y),
                           static_cast<double>(newViewport.width), static_cast<double>(newViewport.height)});
    std::lock_guard<std::recursive_mutex> guard(lock);
    viewport = newViewport;
}

const Viewport& NullRenderDevice::GetViewport()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return viewport;
}

void NullRenderDevice::SetClippingRect(const Rect& rect)
{
    Record("SetClippingRect", {rect.x, rect.y, rect.width, rect.height});
}

// Changes no pixels; the colour is used by the next Clear that includes the colour flag.
void NullRenderDevice::SetClearColor(const Color& color)
{
    Record("SetClearColor", {color.red, color.green, color.blue, color.alpha});
    std::lock_guard<std::recursive_mutex> guard(lock);
    clearColor = color;
}

void NullRenderDevice::Clear(unsigned flags, float depth)
{
    Record("Clear", {static_cast<double>(flags), depth});
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Surfaces here remember colour only, so clearing other planes ends with the log entry.
    if (!(flags & RenderClearColor))
        return;
    // The cast is unchecked: a target must be a surface made by this module.
    if (target != nullptr)
        static_cast<NullSurface*>(target)->SetColor(ToPixel(clearColor));
    else if (primary != nullptr)
        primary->SetColor(ToPixel(clearColor));
}

// Sizes below 1 are refused. Buffers, vertex declarations and shaders all draw on
// `bufferFailures`, so one injected failure hits whichever of them is created next.
RenderVertexBuffer* NullRenderDevice::CreateVertexBuffer(int usage, int bytes)
{
    Record("CreateVertexBuffer", {static_cast<double>(usage), static_cast<double>(bytes)});
    if (bytes <= 0 || Control().Fails(Control().bufferFailures))
        return nullptr;
    return new NullVertexBuffer(bytes);
}

void NullRenderDevice::DestroyVertexBuffer(RenderVertexBuffer*& buffer)
{
    Record("DestroyVertexBuffer");
    delete buffer;
    buffer = nullptr;
}

RenderDynamicVertexBuffer* NullRenderDevice::CreateDynamicVertexBuffer(int bytes)
{
    Record("CreateDynamicVertexBuffer", {static_cast<double>(bytes)});
    if (bytes <= 0 || Control().Fails(Control().bufferFailures))
        return nullptr;
    // The dynamic buffers receive the device itself, unlike the static ones, because their
    // contents are read back through the device's current bindings.
    return new NullDynamicVertexBuffer(bytes, this);
}

void NullRenderDevice::DestroyDynamicVertexBuffer(RenderDynamicVertexBuffer*& buffer)
{
    Record("DestroyDynamicVertexBuffer");
    // Unbinds the buffer before it is deleted; otherwise the next recorded DrawIndexedPrimitives
    // would read freed memory.
    if (buffer != nullptr && buffer == boundVertices)
        boundVertices = nullptr;
    delete buffer;
    buffer = nullptr;
}

RenderDynamicIndexBuffer* NullRenderDevice::CreateDynamicIndexBuffer(int bytes)
{
    Record("CreateDynamicIndexBuffer", {static_cast<double>(bytes)});
    if (bytes < 4 || Control().Fails(Control().bufferFailures))
        return nullptr;
    // An index takes 4 bytes here and a remainder is dropped: 10 bytes make room for 2 indices.
    // The test above refuses sizes that hold none.
    return new NullDynamicIndexBuffer(bytes / 4, this);
}

void NullRenderDevice::DestroyDynamicIndexBuffer(RenderDynamicIndexBuffer*& buffer)
{
    Record("DestroyDynamicIndexBuffer");
    // The same precaution as for dynamic vertices: a recorded draw must not find a deleted index
    // buffer.
    if (buffer != nullptr && buffer == boundIndices)
        boundIndices = nullptr;
    delete buffer;
    buffer = nullptr;
}

RenderVertexDeclaration* NullRenderDevice::CreateVertexDeclaration(const RenderVertexElement* elements, int count)
{
    Record("CreateVertexDeclaration", {static_cast<double>(count)});
    // The elements are examined only after the failure check, so a declaration with a bad element
    // can still use up an injected failure.
    if (elements == nullptr || count <= 0 || Control().Fails(Control().bufferFailures))
        return nullptr;
    int vertexSize = 0;
    for (int i = 0; i < count; ++i)
    {
        const int size = GetRenderVertexDataTypeSize(elements[i].dataType);
        // One element of unknown type or with a usage out of range refuses the whole declaration.
        if (size == 0 || elements[i].usage < 0 || elements[i].usage >= RenderVertexUsageCount)
            return nullptr;
        // Only stream 0 counts toward the vertex size: elements of 12 and 8 bytes in stream 0 and
        // 12 in stream 1 give 20.
        if (elements[i].stream == 0)
            vertexSize += size;
    }
    return new NullVertexDeclaration(elements, count, vertexSize);
}

void NullRenderDevice::DestroyVertexDeclaration(RenderVertexDeclaration*& declaration)
{
    Record("DestroyVertexDeclaration");
    delete declaration;
    declaration = nullptr;
}

RenderIndexBuffer* NullRenderDevice::CreateIndexBuffer(int indexCount, int bytesPerIndex)
{
    Record("CreateIndexBuffer", {static_cast<double>(indexCount), static_cast<double>(bytesPerIndex)});
    // Static indices are 16-bit only, while the dynamic index buffers above use 4 bytes each.
    if (indexCount <= 0 || bytesPerIndex != 2 || Control().Fails(Control().bufferFailures))
        return nullptr;
    return new NullIndexBuffer(indexCount);
}

void NullRenderDevice::DestroyIndexBuffer(RenderIndexBuffer*& buffer)
{
    Record("DestroyIndexBuffer");
    delete buffer;
    buffer = nullptr;
}

RenderVertexShader* NullRenderDevice::CreateVertexShader(const void* code, int bytes)
{
    Record("CreateVertexShader", {static_cast<double>(bytes)});
    // The code is not examined, so any non-empty block makes a shader. Its length later identifies
    // the shader in the log.
    if (code == nullptr || bytes <= 0 || Control().Fails(Control().bufferFailures))
        return nullptr;
    return new NullVertexShader(code, bytes);
}

void NullRenderDevice::DestroyVertexShader(RenderVertexShader*& shader)
{
    Record("DestroyVertexShader");
    delete shader;
    shader = nullptr;
}

RenderPixelShader* NullRenderDevice::CreatePixelShader(const void* code, int bytes)
{
    Record("CreatePixelShader", {static_cast<double>(bytes)});
    if (code == nullptr || bytes <= 0 || Control().Fails(Control().bufferFailures))
        return nullptr;
    return new NullPixelShader(code, bytes);
}

void NullRenderDevice::DestroyPixelShader(RenderPixelShader*& shader)
{
    Record("DestroyPixelShader");
    delete shader;
    shader = nullptr;
}

int NullRenderDevice::GetReducedTextureSize(const void* ddsData, int bytes, int reduction)
{
    Record("GetReducedTextureSize", {static_cast<double>(bytes), static_cast<double>(reduction)});
    const int answer = Control().Get(Control().reducedSizeAnswer);
    // A preset answer wins before the data is looked at, so it is returned even for bytes that are
    // no DDS image.
    if (answer >= 0)
        return answer;
    DdsImage image;
    if (!ReadDds(ddsData, bytes, image))
        return 0;
    return GetDdsReducedSize(image, reduction);
}

RenderTexture* NullRenderDevice::CreateTextureFromFile(const void* ddsData, int bytes, int reduction)
{
    Record("CreateTextureFromFile", {static_cast<double>(bytes), static_cast<double>(reduction)});
    DdsImage image;
    // The image is read first, so bad data fails without using up an injected texture failure.
    if (!ReadDds(ddsData, bytes, image) || Control().Fails(Control().textureFailures))
        return nullptr;
    // GetDdsReduction never drops the last level, so this index is always inside `levels`, however
    // large the wanted reduction.
    const size_t first = static_cast<size_t>(GetDdsReduction(image, reduction));
    const DdsLevel& top = image.levels[first];
    const DdsLevel& last = image.levels.back();
    // Copies from the first kept level to the end of the last in one block, which relies on the
    // levels lying one after another, largest first. A Dxt1 image of 8×8 has levels of 32, 8, 8
    // and 8 bytes; a reduction of 1 keeps the last 24. The copy is needed because the levels point
    // into the caller's data.
    std::vector<uint8_t> kept(top.data, last.data + last.bytes);
    return new NullTexture(top.width, top.height, std::move(kept));
}

// Keeps 1 byte a texel, where CreateTextureRGBA and CreateEmptyTexture keep 4. The filter, mipmap
// and dynamic flags of the three reach only the log.
RenderTexture* NullRenderDevice::CreateTexture(int width, int height, const void* texels, bool filter, bool dynamic)
{
    Record("CreateTexture", {static_cast<double>(width), static_cast<double>(height), static_cast<double>(filter),
                             static_cast<double>(dynamic)});
    if (!IsValidSize(width, height) || Control().Fails(Control().textureFailures))
        return nullptr;
    return new NullTexture(width, height, 1, texels);
}

RenderTexture* NullRenderDevice::CreateTextureRGBA(int width, int height, const void* texels, bool mipmaps,
                                                   bool dynamic)
{
    Record("CreateTextureRGBA", {static_cast<double>(width), static_cast<double>(height),
                                 static_cast<double>(mipmaps), static_cast<double>(dynamic)});
    if (!IsValidSize(width, height) || Control().Fails(Control().textureFailures))
        return nullptr;
    return new NullTexture(width, height, 4, texels);
}

RenderTexture* NullRenderDevice::CreateEmptyTexture(int width, int height, bool filter, bool dynamic)
{
    Record("CreateEmptyTexture", {static_cast<double>(width), static_cast<double>(height),
                                  static_cast<double>(filter), static_cast<double>(dynamic)});
    if (!IsValidSize(width, height) || Control().Fails(Control().textureFailures))
        return nullptr;
    // Null texels: the texture has its size at once, but makes no memory for them until they are
    // written or read.
    return new NullTexture(width, height, 4, nullptr);
}

void NullRenderDevice::DestroyTexture(RenderTexture*& texture)
{
    Record("DestroyTexture");
    delete texture;
    texture = nullptr;
}

// Asking does not clear the state: it stays true until the control's SetLost(false) or Reset.
// DeviceLost gives the same answer, and neither is recorded.
bool NullRenderDevice::WasDeviceLost() { return Control().Get(Control().lost); }

RenderFont* NullRenderDevice::CreateFont(const char* fontName, const void* data, int bytes)
{
    // The name as text: ASCII names read the same in either width.
    std::u16string name;
    // A null name gives empty text. The cast to unsigned keeps bytes above 127 from being
    // sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
    for (const char* c = fontName; c != nullptr && *c != '\0'; ++c)
        name.push_back(static_cast<unsigned char>(*c));
    Control().Record("CreateFont", {static_cast<double>(bytes)}, std::move(name));
    FontData font;
    // Null data with 0 bytes succeeds with the built-in font. Unreadable data is refused before an
    // injected failure is taken.
    if (bytes < 0 || !ReadFontData(data, bytes, font) || Control().Fails(Control().textureFailures))
        return nullptr;
    return new NullFont(std::move(font));
}

void NullRenderDevice::DestroyFont(RenderFont*& font)
{
    Record("DestroyFont");
    delete font;
    font = nullptr;
}

// Shaders are told apart by their code's length (0 for none), textures by
// their width (0 for none); constants carry their register values after the
// first register and the count.
void NullRenderDevice::SetVertexShader(RenderVertexShader* shader)
{
    // The unchecked cast requires a shader made by this module.
    const auto* held = static_cast<const NullVertexShader*>(shader);
    Record("SetVertexShader", {held != nullptr ? static_cast<double>(held->GetCode().size()) : 0.0});
}

void NullRenderDevice::SetVertexShaderConstants(int firstRegister, const float* values, int registerCount)
{
    RecordConstants("SetVertexShaderConstants", firstRegister, values, registerCount);
}

void NullRenderDevice::SetPixelShader(RenderPixelShader* shader)
{
    const auto* held = static_cast<const NullPixelShader*>(shader);
    Record("SetPixelShader", {held != nullptr ? static_cast<double>(held->GetCode().size()) : 0.0});
}

void NullRenderDevice::SetPixelShaderConstants(int firstRegister, const float* values, int registerCount)
{
    RecordConstants("SetPixelShaderConstants", firstRegister, values, registerCount);
}

void NullRenderDevice::SetTexture(int stage, const RenderTexture* texture)
{
    // Textures of equal width look alike in the log, so a test that must tell them apart needs
    // different widths.
    Record("SetTexture", {static_cast<double>(stage), texture != nullptr ? double(texture->GetWidth()) : 0.0});
}

void NullRenderDevice::SetClippingPlane(int index, const Plane& /*plane*/)
{
    Record("SetClippingPlane", {static_cast<double>(index)});
}

void NullRenderDevice::ClearClippingPlane(int index) { Record("ClearClippingPlane", {static_cast<double>(index)}); }

// Every draw method ends up here, whether or not recording is on. With a limit of 2, three draws
// of 2 faces each leave 3 draw calls and 4 faces; a negative limit means no limit.
void NullRenderDevice::CountDraw(int drawnFaces)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Every draw call issued counts; only those within the limit draw faces.
    const bool withinLimit = drawCallLimit < 0 || drawCalls < drawCallLimit;
    // Raised after the comparison above, so a limit of 0 already shuts out the first draw's faces.
    ++drawCalls;
    if (withinLimit)
        faces += drawnFaces;
}

void NullRenderDevice::DrawIndexedPrimitives(int kind, int startIndex, int vertexCount, int primitiveCount,
                                             int baseVertex, int reserved)
{
    // Counted before the recording test, so the frame's figures are right in a program that keeps
    // no log.
    CountDraw(TrianglesOf(kind, primitiveCount));
    // Leaves before the vertices and indices are copied, which would be wasted work on every draw.
    if (!Control().IsRecording())
        return;
    NullDeviceCall call;
    call.name = "DrawIndexedPrimitives";
    call.values = {static_cast<double>(kind),       static_cast<double>(startIndex),
                   static_cast<double>(vertexCount), static_cast<double>(primitiveCount),
                   static_cast<double>(baseVertex),  static_cast<double>(reserved)};
    // Vertex bytes are kept only when both dynamic buffers are bound; a draw over static vertices
    // leaves them empty and the stride 0.
    if (boundVertices != nullptr && boundIndices != nullptr && vertexCount > 0 && boundStride > 0)
    {
        call.vertexStride = boundStride;
        // Starts at the last lock and does not add the base vertex: 100 vertices with a stride of
        // 20 read 2000 bytes from there.
        call.vertexBytes = boundVertices->Read(boundVertices->GetLastOffset(), vertexCount * boundStride);
    }
    // Dynamic indices are kept also over a static vertex buffer (the terrain's ground).
    if (boundIndices != nullptr)
        call.indices = boundIndices->Read(startIndex, IndicesOf(kind, primitiveCount));
    // Hands over a call built by hand, because Record carries only numbers and text, not vertex
    // bytes or indices.
    Control().RecordCall(std::move(call));
}

void NullRenderDevice::DrawRect(const Rect& rect, const Color& color, float depth)
{
    Record("DrawRect", {rect.x, rect.y, rect.width, rect.height, depth, color.red, color.green, color.blue,
                        color.alpha});
    // A rectangle counts as two triangles.
    CountDraw(2);
}

void NullRenderDevice::DrawTexturedRect(const Rect& texCoords, const Rect& destination, const Color& color,
                                        float depth)
{
    // The logged order differs from the parameters: destination, depth, texture coordinates, then
    // colour. Tests that read values by position depend on it.
    Record("DrawTexturedRect", {destination.x, destination.y, destination.width, destination.height, depth,
                                texCoords.x, texCoords.y, texCoords.width, texCoords.height, color.red, color.green,
                                color.blue, color.alpha});
    CountDraw(2);
}

void NullRenderDevice::DrawTriangleFan(const std::vector<Vec2>& points, const Color& color)
{
    // The point count and the colour come first, then x and y of each point, so 3 points give 5 +
    // 6 = 11 values.
    std::vector<double> values{static_cast<double>(points.size()), color.red, color.green, color.blue, color.alpha};
    for (const Vec2& point : points)
        values.insert(values.end(), {point.x, point.y});
    Control().RecordValues("DrawTriangleFan", std::move(values));
    // The size becomes an int before 2 is subtracted; as an unsigned value a single point would
    // wrap to a huge count, while here it gives -1 and so 0 faces.
    CountDraw(std::max(0, static_cast<int>(points.size()) - 2));
}

// These state setters only leave a log entry; no later draw or query here depends on them. The
// blend factors below are also stored, because they have getters.
void NullRenderDevice::EnableVerticalSync(bool enable) { Record("EnableVerticalSync", {double(enable)}); }
void NullRenderDevice::EnableWireframe(bool enable) { Record("EnableWireframe", {double(enable)}); }
void NullRenderDevice::SetDepthTestFunction(RenderTestFunction f) { Record("SetDepthTestFunction", {double(f)}); }
void NullRenderDevice::SetAlphaTestFunction(RenderTestFunction f) { Record("SetAlphaTestFunction", {double(f)}); }
void NullRenderDevice::SetAlphaTestReference(float reference) { Record("SetAlphaTestReference", {reference}); }
void NullRenderDevice::SetShaderRenderState18(int value) { Record("SetShaderRenderState18", {double(value)}); }
void NullRenderDevice::SetColorWriteMode(RenderWriteMode mode) { Record("SetColorWriteMode", {double(mode)}); }
void NullRenderDevice::SetAlphaWriteMode(RenderWriteMode mode) { Record("SetAlphaWriteMode", {double(mode)}); }
void NullRenderDevice::SetDepthWriteMode(RenderWriteMode mode) { Record("SetDepthWriteMode", {double(mode)}); }
void NullRenderDevice::SetShaderRenderState20(int value) { Record("SetShaderRenderState20", {double(value)}); }
void NullRenderDevice::SetShaderRenderState21(int value) { Record("SetShaderRenderState21", {double(value)}); }

void NullRenderDevice::SetSourceBlendFactor(RenderBlendFactor factor)
{
    Record("SetSourceBlendFactor", {double(factor)});
    std::lock_guard<std::recursive_mutex> guard(lock);
    sourceBlend = factor;
}

RenderBlendFactor NullRenderDevice::GetSourceBlendFactor()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return sourceBlend;
}

void NullRenderDevice::SetDestBlendFactor(RenderBlendFactor factor)
{
    Record("SetDestBlendFactor", {double(factor)});
    std::lock_guard<std::recursive_mutex> guard(lock);
    destBlend = factor;
}

RenderBlendFactor NullRenderDevice::GetDestBlendFactor()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return destBlend;
}

void NullRenderDevice::SetShaderRenderState22(float red, float green, float blue, float alpha)
{
    Record("SetShaderRenderState22", {red, green, blue, alpha});
}

void NullRenderDevice::SetShaderRenderState23(int value) { Record("SetShaderRenderState23", {double(value)}); }

void NullRenderDevice::SetSamplerState(int sampler, int state, int value)
{
    Record("SetSamplerState", {double(sampler), double(state), double(value)});
}

void NullRenderDevice::SetVertexBuffer(int stream, RenderVertexBuffer* /*buffer*/, int offset, int stride)
{
    Record("SetVertexBuffer", {double(stream), double(offset), double(stride)});
    // A static buffer on stream 0 replaces the dynamic one, so later indexed draws do not log
    // stale vertices. Other streams leave the binding alone.
    if (stream == 0)
        boundVertices = nullptr;
}

void NullRenderDevice::BindDynamicVertices(NullDynamicVertexBuffer* buffer, int stream, int stride)
{
    Record("BindDynamicVertexBuffer", {double(stream), double(stride)});
    // Only stream 0 is remembered, with its stride, as the source from which DrawIndexedPrimitives
    // copies vertices. The pointer is borrowed; SetVertexBuffer or DestroyDynamicVertexBuffer
    // clears it.
    if (stream == 0)
    {
        boundVertices = buffer;
        boundStride = stride;
    }
}

void NullRenderDevice::BindDynamicIndices(NullDynamicIndexBuffer* buffer)
{
    Record("BindDynamicIndexBuffer");
    // Stays the source of logged indices until SetIndexBuffer binds a static buffer or this one is
    // destroyed.
    boundIndices = buffer;
}

void NullRenderDevice::SetVertexDeclaration(RenderVertexDeclaration* /*declaration*/)
{
    Record("SetVertexDeclaration");
}

void NullRenderDevice::SetIndexBuffer(RenderIndexBuffer* /*buffer*/)
{
    Record("SetIndexBuffer");
    boundIndices = nullptr;
}

void NullRenderDevice::SetCursor(int hotSpotX, int hotSpotY, const RenderCursorImage* image)
{
    // As in DrawIndexedPrimitives, nothing is copied when no log is kept.
    if (!Control().IsRecording())
        return;
    NullDeviceCall call;
    call.name = "SetCursor";
    call.values = {double(hotSpotX), double(hotSpotY), double(image != nullptr ? image->bytes : 0)};
    // A null image still logs the hot spot with a size of 0. The pixels are copied, so the log
    // does not depend on the caller's memory.
    if (image != nullptr && image->data != nullptr && image->bytes > 0)
    {
        const auto* data = static_cast<const uint8_t*>(image->data);
        call.bytes.assign(data, data + image->bytes);
    }
    Control().RecordCall(std::move(call));
}

// Returns whether the cursor was shown before the call, so a caller can restore it.
bool NullRenderDevice::ShowCursor(bool show)
{
    Record("ShowCursor", {double(show)});
    std::lock_guard<std::recursive_mutex> guard(lock);
    const bool before = cursorShown;
    cursorShown = show;
    return before;
}

// The count stays readable after EndFrame, until the next BeginFrame clears it.
int NullRenderDevice::GetFaceCount()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return faces;
}

int NullRenderDevice::GetDrawCallCount()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return drawCalls;
}

// Applies from the next draw and is compared with the calls already made in this frame. It is kept
// from frame to frame.
void NullRenderDevice::SetDrawCallLimit(int limit)
{
    Record("SetDrawCallLimit", {double(limit)});
    std::lock_guard<std::recursive_mutex> guard(lock);
    drawCallLimit = limit;
}

void NullRenderDevice::SetDebugAlpha(bool enable) { Record("SetDebugAlpha", {double(enable)}); }
void NullRenderDevice::SetDebugPixelShaders(bool enable) { Record("SetDebugPixelShaders", {double(enable)}); }
void NullRenderDevice::SetDebugTextures(bool enable) { Record("SetDebugTextures", {double(enable)}); }
void NullRenderDevice::SetDebugCullPixels(bool enable) { Record("SetDebugCullPixels", {double(enable)}); }
void NullRenderDevice::SetDebugCullPrimitives(bool enable) { Record("SetDebugCullPrimitives", {double(enable)}); }

unsigned NullRenderDevice::GetFreeVideoMemory()
{
    const unsigned total = GetTotalVideoMemory();
    const unsigned held = Control().GetHeldVideoMemory();
    // Avoids unsigned wraparound: with a total of 100 and 120 held the answer is 0, not
    // 4294967276.
    return held >= total ? 0 : total - held;
}

unsigned NullRenderDevice::GetTotalVideoMemory() { return Control().Get(Control().totalVideoMemory); }

void NullRenderDevice::SetDebugShaderInfo(const char* shaderFile, const char* styleName, const char* objectName)
{
    // 1 when a shader is named, 0 when told none.
    Record("SetDebugShaderInfo", {shaderFile != nullptr ? 1.0 : 0.0});
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The names are copied, so the caller's strings may go afterwards. Null becomes an empty
    // string, because a std::string must not be assigned a null pointer.
    debugShader = shaderFile != nullptr ? shaderFile : "";
    debugStyle = styleName != nullptr ? styleName : "";
    debugObject = objectName != nullptr ? objectName : "";
}

// The pointer belongs to the device and holds only until the next SetDebugShaderInfo; the two
// getters below work the same way.
const char* NullRenderDevice::GetDebugShaderName()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return debugShader.c_str();
}

const char* NullRenderDevice::GetDebugStyleName()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return debugStyle.c_str();
}

const char* NullRenderDevice::GetDebugObjectName()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return debugObject.c_str();
}

RenderGenerationId NullRenderDevice::GetGenerationId() { return Control().Get(Control().generation); }

int NullRenderDevice::GetDeviceId() { return Control().Get(Control().deviceId); }

bool NullRenderDevice::DeviceLost() { return Control().Get(Control().lost); }

bool NullRenderDevice::ResetDevice(const RenderDeviceSettings& newSettings)
{
    Record("ResetDevice", {static_cast<double>(newSettings.width), static_cast<double>(newSettings.height)});
    // The engine's listeners release their device objects before and make
    // them again after, whatever the outcome in between.
    if (engine != nullptr)
        engine->PreDeviceReset();
    // A lost device or a bad size makes the reset fail, and the old settings and viewport then
    // stay.
    bool ok = IsValidSize(newSettings.width, newSettings.height) && !Control().Get(Control().lost);
    if (ok)
    {
        // Held only while the fields change, not during the engine's callbacks. The new size is in
        // place before PostDeviceReset, so listeners that ask for it there see the new values.
        std::lock_guard<std::recursive_mutex> guard(lock);
        settings = newSettings;
        viewport = Viewport(0, 0, newSettings.width, newSettings.height);
    }
    if (engine != nullptr)
        engine->PostDeviceReset();
    return ok;
}

void NullRenderDevice::SetResolution(int width, int height) { Record("SetResolution", {double(width), double(height)}); }

bool NullRenderDevice::ReadFrameBuffer(Pixel* pixels, int width, int height) const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Reads the primary surface whatever the current target is, and fails when there is none.
    if (primary == nullptr)
        return false;
    return primary->ReadPixels(pixels, width, height, RenderPixelFormatRGBA);
}

} // namespace GAME

using namespace GAME;

extern "C" {

// Creates a device, or answers as SetCreateMode asks. The lock is held throughout, so the choice,
// the new pointer and both counts change as one step.
__attribute__((visibility("default"))) RenderDevice* CreateRenderDevice(Engine* engine)
{
    ModuleControl& control = Control();
    std::lock_guard<std::mutex> guard(control.lock);
    if (control.createMode == NullDeviceControl::CreateNull)
        return nullptr;
    // Handing out the same device again raises neither count. With no device left, CreateSame goes
    // on to make a new one.
    if (control.createMode == NullDeviceControl::CreateSame && control.lastDevice != nullptr)
        return control.lastDevice;
    control.lastDevice = new NullRenderDevice(engine);
    ++control.createdDevices;
    ++control.liveDevices;
    return control.lastDevice;
}

__attribute__((visibility("default"))) void DestroyRenderDevice(RenderDevice* device)
{
    if (device == nullptr)
        return;
    {
        ModuleControl& control = Control();
        std::lock_guard<std::mutex> guard(control.lock);
        // Only the newest device is remembered; destroying an older one leaves the pointer as it
        // is.
        if (control.lastDevice == device)
            control.lastDevice = nullptr;
        --control.liveDevices;
    }
    // Deleted after the inner block has released the control's lock, so a destructor that uses the
    // control cannot deadlock on it.
    delete device;
}

// The caller gets a pointer to the module's static object and must not delete it.
__attribute__((visibility("default"))) NullDeviceControl* GetNullDeviceControl() { return &Control(); }

} // extern "C"
