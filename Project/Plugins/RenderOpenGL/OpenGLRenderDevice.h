#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/Graphics/RenderDevice.h"
#include "RenderOpenGL/GlFunctions.h"
#include "RenderOpenGL/GlPrograms.h"

namespace GAME {

class GlBufferStore;
class GlObject;
class GlPixelShader;
class GlShader;
class GlSurface;
class GlTexture;
class GlVertexDeclaration;
class GlVertexShader;

// The device "OpenGL": OpenGL 3.3 core on an SDL GL context of the program's
// window, made by CreatePrimarySurface on the calling thread, the context's
// thread. The picture is drawn into a framebuffer object (RGBA8 with D24,
// multisampled with anti-aliasing) that PresentSurface shows in the window
// through the gamma ramp. Every target holds its top row first.
//
// OpenGL is called on the context's thread only. Objects may be made on any
// thread (the resource loader's): they keep their bytes until the context's
// thread first uses them; those destroyed elsewhere are deleted at the next
// BeginFrame. Everything else is for the context's thread. The device is
// destroyed before its window.
//
// The alpha test applies to the colour the engine's pixel shaders write as
// to the device's own program. Not drawn by this device: fog (render states
// 20 and 22 are kept only); anisotropy is left at the driver's default.
class OpenGLRenderDevice final : public RenderDevice
{
public:
    explicit OpenGLRenderDevice(Engine* engine);
    ~OpenGLRenderDevice() override;

    // Whether DXT images go to OpenGL compressed when the driver offers S3TC
    // (the default) or are always decoded first. Before the first texture.
    void SetCompressedTexturesAllowed(bool allowed) { compressionAllowed = allowed; }
    // Whether DXT images are kept compressed; known once the context exists.
    bool UsesCompressedTextures() const { return compressionAllowed && compressionOffered; }

    bool Initialize() override;
    void GetSupportedDisplayModes(std::vector<RenderDisplayMode>& modes) override;
    RenderSurface* CreatePrimarySurface(void* window, const RenderDeviceSettings& settings) override;
    RenderSurface* CreateTextureSurface(int width, int height, const RenderTexture* colorTexture,
                                        RenderTextureFormat depth) override;
    RenderSurface* CreateTextureSurface(int width, int height, RenderTextureFormat color,
                                        RenderTextureFormat depth) override;
    void DestroySurface(RenderSurface*& surface) override;
    void SetGamma(float brightness, float contrast, float gamma) override;
    void UnregisterVertexDeclaration(RenderVertexDeclaration* declaration) override;
    bool SupportsDepthRenderTargets() const override { return true; }
    bool Supports16bitColorWithDepth() const override { return true; }
    void SetTargetSurface(int index, RenderSurface* surface) override;
    void SetRenderTarget(int index, RenderSurface* surface) override;
    void SetDepthTarget(RenderSurface* surface) override;
    const char* GetDescription() override { return description.c_str(); }
    int GetWidth() override;
    int GetHeight() override;
    bool BeginFrame() override;
    void EndFrame() override;
    void PresentSurface(RenderSurface* surface) override;
    void SetViewport(const Viewport& viewport) override;
    const Viewport& GetViewport() override { return viewport; }
    void SetClippingRect(const Rect& rect) override;
    void SetClearColor(const Color& color) override { clearColor = color; }
    void Clear(unsigned flags, float depth) override;
    RenderVertexBuffer* CreateVertexBuffer(int usage, int bytes) override;
    void DestroyVertexBuffer(RenderVertexBuffer*& buffer) override;
    RenderDynamicVertexBuffer* CreateDynamicVertexBuffer(int bytes) override;
    void DestroyDynamicVertexBuffer(RenderDynamicVertexBuffer*& buffer) override;
    RenderDynamicIndexBuffer* CreateDynamicIndexBuffer(int bytes) override;
    void DestroyDynamicIndexBuffer(RenderDynamicIndexBuffer*& buffer) override;
    RenderVertexDeclaration* CreateVertexDeclaration(const RenderVertexElement* elements, int count) override;
    void DestroyVertexDeclaration(RenderVertexDeclaration*& declaration) override;
    RenderIndexBuffer* CreateIndexBuffer(int indexCount, int bytesPerIndex) override;
    void DestroyIndexBuffer(RenderIndexBuffer*& buffer) override;
    RenderVertexShader* CreateVertexShader(const void* code, int bytes) override;
    void DestroyVertexShader(RenderVertexShader*& shader) override;
    RenderPixelShader* CreatePixelShader(const void* code, int bytes) override;
    void DestroyPixelShader(RenderPixelShader*& shader) override;
    int GetReducedTextureSize(const void* ddsData, int bytes, int reduction) override;
    RenderTexture* CreateTextureFromFile(const void* ddsData, int bytes, int reduction) override;
    RenderTexture* CreateTexture(int width, int height, const void* texels, bool filter, bool dynamic) override;
    RenderTexture* CreateTextureRGBA(int width, int height, const void* texels, bool mipmaps, bool dynamic) override;
    RenderTexture* CreateEmptyTexture(int width, int height, bool filter, bool dynamic) override;
    void DestroyTexture(RenderTexture*& texture) override;
    bool WasDeviceLost() override { return false; }
    RenderFont* CreateFont(const char* fontName, const void* data, int bytes) override;
    void DestroyFont(RenderFont*& font) override;
    void SetVertexShader(RenderVertexShader* shader) override;
    void SetVertexShaderConstants(int firstRegister, const float* values, int registerCount) override;
    void SetPixelShader(RenderPixelShader* shader) override;
    void SetPixelShaderConstants(int firstRegister, const float* values, int registerCount) override;
    void SetTexture(int stage, const RenderTexture* texture) override;
    void SetClippingPlane(int index, const Plane& plane) override;
    void ClearClippingPlane(int index) override;
    void DrawIndexedPrimitives(int kind, int startIndex, int vertexCount, int primitiveCount, int baseVertex,
                               int reserved) override;
    void DrawRect(const Rect& rect, const Color& color, float depth) override;
    void DrawTexturedRect(const Rect& texCoords, const Rect& destination, const Color& color, float depth) override;
    void DrawTriangleFan(const std::vector<Vec2>& points, const Color& color) override;
    void EnableVerticalSync(bool enable) override;
    void EnableWireframe(bool enable) override;
    void SetDepthTestFunction(RenderTestFunction function) override;
    void SetAlphaTestFunction(RenderTestFunction function) override { alphaFunction = function; }
    void SetAlphaTestReference(float reference) override { alphaReference = reference; }
    void SetShaderRenderState18(int value) override;
    void SetColorWriteMode(RenderWriteMode mode) override;
    void SetAlphaWriteMode(RenderWriteMode mode) override;
    void SetDepthWriteMode(RenderWriteMode mode) override;
    void SetShaderRenderState20(int value) override { fogEnabled = value != 0; }
    void SetShaderRenderState21(int value) override;
    void SetSourceBlendFactor(RenderBlendFactor factor) override;
    RenderBlendFactor GetSourceBlendFactor() override { return sourceBlend; }
    void SetDestBlendFactor(RenderBlendFactor factor) override;
    RenderBlendFactor GetDestBlendFactor() override { return destBlend; }
    void SetShaderRenderState22(float red, float green, float blue, float alpha) override;
    void SetShaderRenderState23(int value) override;
    void SetSamplerState(int sampler, int state, int value) override;
    void SetVertexBuffer(int stream, RenderVertexBuffer* buffer, int offset, int stride) override;
    void SetVertexDeclaration(RenderVertexDeclaration* declaration) override;
    void SetIndexBuffer(RenderIndexBuffer* buffer) override;
    void SetCursor(int hotSpotX, int hotSpotY, const RenderCursorImage* image) override;
    bool ShowCursor(bool show) override;
    int GetFaceCount() override { return faceCount; }
    int GetDrawCallCount() override { return drawCallCount; }
    void SetDrawCallLimit(int limit) override { drawCallLimit = limit; }
    void SetDebugAlpha(bool enable) override { debugAlpha = enable; }
    void SetDebugPixelShaders(bool enable) override { debugPixelShaders = enable; }
    void SetDebugTextures(bool enable) override { debugTextures = enable; }
    void SetDebugCullPixels(bool enable) override { debugCullPixels = enable; }
    unsigned GetFreeVideoMemory() override;
    unsigned GetTotalVideoMemory() override;
    void SetDebugShaderInfo(const char* shaderFile, const char* styleName, const char* objectName) override;
    const char* GetDebugShaderName() override { return debugShaderName.c_str(); }
    const char* GetDebugStyleName() override { return debugStyleName.c_str(); }
    const char* GetDebugObjectName() override { return debugObjectName.c_str(); }
    int GetDebugLineCount() override;
    const char* GetDebugLine(int index) override;
    void SetDebugCullPrimitives(bool enable) override { debugCullPrimitives = enable; }
    RenderGenerationId GetGenerationId() override { return RenderGenerationGeForce6; }
    int GetDeviceId() override { return 0; }
    bool DeviceLost() override { return false; }
    bool ResetDevice(const RenderDeviceSettings& settings) override;
    bool ReadFrameBuffer(Pixel* pixels, int width, int height) const override;

    // For the objects of this device.
    const GlFunctions& Gl() const { return gl; }
    bool IsContextThread() const;
    void CountVideoMemory(int64_t bytes) { ownVideoMemory += bytes; }
    // The unit textures are bound to while they upload, away from the stages.
    void UseUploadTextureUnit();
    // A framebuffer for copies; the target is bound again before the next draw.
    GLuint GetCopyFramebuffer();
    void InvalidateFramebuffer() { targetDirty = true; }
    // The streams and index source of dynamic buffers.
    void BindVertexSource(int stream, GlBufferStore* source, int offset, int stride);
    void BindIndexSource(GlBufferStore* source, GLenum type);
    // Draws the built-in program's triangles: x, y, depth, u, v a vertex;
    // `textured` modulates with stage 0. With `enginePixelStage` a pixel
    // shader that is set colours the triangles instead (it reads
    // `vertexTexCoord` and `vertexColor`).
    void DrawBuiltIn(GLenum mode, const float* vertices, int vertexCount, const Color& color, bool textured,
                     bool enginePixelStage = false);
    // Blending and stage 0's sampling for text, put back afterwards.
    void BeginTextState(bool filter);
    void EndTextState();

private:
    struct StreamSource
    {
        GlBufferStore* buffer = nullptr;
        int offset = 0;
        int stride = 0;
    };

    struct ProgramKey
    {
        const GlShader* vertex = nullptr;
        const GlShader* pixel = nullptr;
        bool operator<(const ProgramKey& other) const
        {
            return vertex != other.vertex ? vertex < other.vertex : pixel < other.pixel;
        }
    };

    struct ProgramEntry
    {
        GlProgram program;
        bool failed = false;
    };

    bool HasContext() const { return context != nullptr; }
    bool CreateContextObjects();
    // Forgets what OpenGL state the device believes is set.
    void InvalidateState();
    void OnTargetChanged();
    void ResetViewportToTarget();
    void ApplySampler(int stage);
    // The uniforms of the device's own stages.
    void SetBuiltInUniforms(const GlProgram& program, bool textured);
    // The alpha test of a program whose pixel stage is the engine's.
    void SetAlphaTestUniforms(const GlProgram& program);
    void DestroyContextObjects();
    void Retire(std::unique_ptr<GlObject> object);
    // Clears the caller's pointer and retires the device object behind it.
    template <class GlType, class Interface>
    void RetireAs(Interface*& object)
    {
        GlType* owned = static_cast<GlType*>(object);
        object = nullptr;
        if (owned != nullptr)
            Retire(std::unique_ptr<GlObject>(owned));
    }
    void DeleteRetired();
    void Forget(const GlObject* object);

    // Draw preparation: false when nothing may be drawn.
    bool BeginDraw(int faces);
    bool ApplyTarget();
    void ApplyViewport();
    void ApplyScissor();
    void ApplyBlend();
    void ApplyDepth();
    void ApplyMasks();
    void ApplyRaster();
    void ApplyTextures(bool builtIn);
    // `deviceVertexStage`: the engine's pixel stage behind the device's own
    // vertex stage, whatever vertex shader is set.
    const GlProgram* SelectProgram(bool forceBuiltIn, bool deviceVertexStage = false);
    void UseProgram(const GlProgram* program);
    void UploadRegisters(const GlProgram& program, bool all);
    bool ApplyVertexInputs();
    // Whether every vertex the bound indices reach lies inside its stream.
    bool VerticesCover(int baseVertex, uint32_t maxIndex) const;

    GlSurface* CurrentColorSurface() const;
    void TargetSize(int& width, int& height) const;
    void GetEffectiveViewport(int& x, int& y, int& width, int& height) const;

    Engine* engine;
    GlFunctions gl;
    void* window = nullptr;
    void* context = nullptr;
    std::thread::id contextThread;
    bool videoInitialized = false;
    std::string description = "OpenGL";
    bool compressionAllowed = true;
    bool compressionOffered = false;
    unsigned totalVideoMemory = 512u * 1024u * 1024u;
    std::atomic<int64_t> ownVideoMemory{0};

    GlSurface* primary = nullptr;
    RenderDeviceSettings settings;

    // Destroyed away from the context's thread, deleted at the next frame.
    std::mutex retiredLock;
    std::vector<std::unique_ptr<GlObject>> retired;

    // Context objects of the device itself.
    GLuint vertexArray = 0;
    GLuint builtInArray = 0;
    GLuint presentArray = 0;
    GLuint builtInBuffer = 0;
    GLuint copyFramebuffer = 0;
    GLuint samplers[kRenderTextureStageCount] = {};
    GLuint textSampler = 0;
    GLuint builtInVertex = 0;
    GLuint builtInPixel = 0;
    GLuint boundArray = 0;
    bool genericColorWhite = false;
    GlProgram builtInProgram;
    GlProgram presentProgram;
    std::map<ProgramKey, ProgramEntry> programs;
    ProgramKey lastProgramKey;
    const GlProgram* lastProgram = nullptr;
    const GlProgram* currentProgram = nullptr;
    const GlProgram* registersProgram = nullptr;

    // Targets.
    GlSurface* colorTarget = nullptr;
    GlSurface* depthTarget = nullptr;
    GLuint boundFramebuffer = 0;
    bool targetDirty = true;
    Viewport viewport;
    bool viewportDirty = true;
    Rect clippingRect;
    bool hasClippingRect = false;
    bool scissorDirty = true;

    // Render state.
    Color clearColor;
    RenderTestFunction depthFunction = RenderTestLessEqual;
    bool depthWrite = true;
    bool colorWrite = true;
    bool alphaWrite = true;
    RenderTestFunction alphaFunction = RenderTestAlways;
    float alphaReference = 0.0f;
    RenderBlendFactor sourceBlend = RenderBlendOne;
    RenderBlendFactor destBlend = RenderBlendZero;
    int blendOperation = RenderBlendOperationAdd;
    int cullMode = RenderCullNone;
    int depthBias = 0;
    bool wireframe = false;
    bool fogEnabled = false;
    Color fogColor;
    bool blendDirty = true;
    bool depthDirty = true;
    bool masksDirty = true;
    bool rasterDirty = true;
    Plane clipPlanes[kRenderClippingPlaneCount];
    unsigned clipPlaneMask = 0;
    bool clipPlanesDirty = true;

    // Textures and samplers.
    const GlTexture* stageTextures[kRenderTextureStageCount] = {};
    GLuint boundTextures[kRenderTextureStageCount] = {};
    unsigned dirtyStages = (1u << kRenderTextureStageCount) - 1;
    int samplerStates[kRenderTextureStageCount][RenderSamplerStateCount] = {};
    int activeUnit = -1;

    // Shaders and registers.
    GlVertexShader* vertexShader = nullptr;
    GlPixelShader* pixelShader = nullptr;
    float vertexRegisters[kRenderVertexRegisterCount * 4] = {};
    float pixelRegisters[kRenderPixelRegisterCount * 4] = {};
    int vertexDirtyBegin = 0;
    int vertexDirtyEnd = 0;
    int pixelDirtyBegin = 0;
    int pixelDirtyEnd = 0;

    // Vertex input.
    static constexpr int kStreamCount = 4;
    StreamSource streams[kStreamCount];
    GlVertexDeclaration* declaration = nullptr;
    GlBufferStore* indexSource = nullptr;
    GLenum indexType = GL_UNSIGNED_SHORT;
    bool inputsDirty = true;
    GLuint boundIndexBuffer = 0;
    unsigned enabledLocations = 0;

    // Built-in program uniforms last sent.
    float sentScreenScale[2] = {0.0f, 0.0f};
    int sentTextureMode = -1;
    int sentAlphaFunction = -1;
    float sentAlphaReference = -1.0f;

    // Text state saved by BeginTextState.
    RenderBlendFactor savedSourceBlend = RenderBlendOne;
    RenderBlendFactor savedDestBlend = RenderBlendZero;
    const GlTexture* savedStageTexture = nullptr;

    // Frame.
    int faceCount = 0;
    int drawCallCount = 0;
    int drawCallLimit = -1;
    float gamma[3] = {0.5f, 0.5f, 1.0f};

    // Cursor: an SDL_Cursor.
    void* cursor = nullptr;

    // Debugger.
    bool debugAlpha = false;
    bool debugPixelShaders = false;
    bool debugTextures = false;
    bool debugCullPixels = false;
    bool debugCullPrimitives = false;
    std::string debugShaderName;
    std::string debugStyleName;
    std::string debugObjectName;
    std::vector<std::string> debugLines;
};

} // namespace GAME
