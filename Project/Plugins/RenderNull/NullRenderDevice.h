#pragma once

#include <mutex>
#include <string>

#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

class Engine;
class NullDynamicIndexBuffer;
class NullDynamicVertexBuffer;
class NullSurface;

// The headless device "Null": keeps every object it makes with its bytes,
// records the calls it receives (through NullDeviceControl), counts faces
// and draw calls, and reads back the colour the primary surface was last
// cleared to. Safe to call from several threads.
class NullRenderDevice final : public RenderDevice
{
public:
    explicit NullRenderDevice(Engine* engine);
    ~NullRenderDevice() override;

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
    const char* GetDescription() override { return "Null render device (GeForce6)"; }
    int GetWidth() override;
    int GetHeight() override;
    bool BeginFrame() override;
    void EndFrame() override;
    void PresentSurface(RenderSurface* surface) override;
    void SetViewport(const Viewport& viewport) override;
    const Viewport& GetViewport() override;
    void SetClippingRect(const Rect& rect) override;
    void SetClearColor(const Color& color) override;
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
    bool WasDeviceLost() override;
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
    void SetAlphaTestFunction(RenderTestFunction function) override;
    void SetAlphaTestReference(float reference) override;
    void SetShaderRenderState18(int value) override;
    void SetColorWriteMode(RenderWriteMode mode) override;
    void SetAlphaWriteMode(RenderWriteMode mode) override;
    void SetDepthWriteMode(RenderWriteMode mode) override;
    void SetShaderRenderState20(int value) override;
    void SetShaderRenderState21(int value) override;
    void SetSourceBlendFactor(RenderBlendFactor factor) override;
    RenderBlendFactor GetSourceBlendFactor() override;
    void SetDestBlendFactor(RenderBlendFactor factor) override;
    RenderBlendFactor GetDestBlendFactor() override;
    void SetShaderRenderState22(float red, float green, float blue, float alpha) override;
    void SetShaderRenderState23(int value) override;
    void SetSamplerState(int sampler, int state, int value) override;
    void SetVertexBuffer(int stream, RenderVertexBuffer* buffer, int offset, int stride) override;
    void SetVertexDeclaration(RenderVertexDeclaration* declaration) override;
    void SetIndexBuffer(RenderIndexBuffer* buffer) override;
    void SetCursor(int hotSpotX, int hotSpotY, const RenderCursorImage* image) override;
    bool ShowCursor(bool show) override;
    int GetFaceCount() override;
    int GetDrawCallCount() override;
    void SetDrawCallLimit(int limit) override;
    void SetDebugAlpha(bool enable) override;
    void SetDebugPixelShaders(bool enable) override;
    void SetDebugTextures(bool enable) override;
    void SetDebugCullPixels(bool enable) override;
    unsigned GetFreeVideoMemory() override;
    unsigned GetTotalVideoMemory() override;
    void SetDebugShaderInfo(const char* shaderFile, const char* styleName, const char* objectName) override;
    const char* GetDebugShaderName() override;
    const char* GetDebugStyleName() override;
    const char* GetDebugObjectName() override;
    int GetDebugLineCount() override { return 0; }
    const char* GetDebugLine(int /*index*/) override { return nullptr; }
    void SetDebugCullPrimitives(bool enable) override;
    RenderGenerationId GetGenerationId() override;
    int GetDeviceId() override;
    bool DeviceLost() override;
    bool ResetDevice(const RenderDeviceSettings& settings) override;
    void SetResolution(int width, int height) override;
    bool ReadFrameBuffer(Pixel* pixels, int width, int height) const override;

    // The dynamic buffers a following indexed draw reads (called by their
    // Bind); a plain buffer set on the same slot replaces them.
    void BindDynamicVertices(NullDynamicVertexBuffer* buffer, int stream, int stride);
    void BindDynamicIndices(NullDynamicIndexBuffer* buffer);

private:
    // A draw call: counted, and its faces too while within the limit.
    void CountDraw(int faces);

    Engine* engine;
    mutable std::recursive_mutex lock;
    NullSurface* primary = nullptr;
    RenderSurface* target = nullptr;
    RenderDeviceSettings settings;
    Viewport viewport;
    Color clearColor;
    RenderBlendFactor sourceBlend = RenderBlendOne;
    RenderBlendFactor destBlend = RenderBlendZero;
    NullDynamicVertexBuffer* boundVertices = nullptr;
    int boundStride = 0;
    NullDynamicIndexBuffer* boundIndices = nullptr;
    int faces = 0;
    int drawCalls = 0;
    int drawCallLimit = -1;
    bool cursorShown = true;
    std::string debugShader;
    std::string debugStyle;
    std::string debugObject;
};

} // namespace GAME
