#pragma once

#include <vector>

#include "Engine/Display/Viewport.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Plane.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Graphics/RenderDeviceTypes.h"

namespace GAME {

class Engine;

// All drawing goes through this interface, implemented by a device module
// ("<name>.so" beside the engine library) that the engine loads by name. The
// order of the virtual operations is part of the module interface: a slot
// marked reserved is not called and keeps its place.
//
// Pointer-reference arguments of the Destroy operations are cleared.
// Creation calls may come from the resource loader thread while the main
// thread draws; everything else comes from the main thread.
class RenderDevice
{
public:
    // Module binding. At most this many modules are bound at once.
    static constexpr int kMaxLibraries = 32;

    // Loads the module of the device name from the engine library's folder
    // and asks it for a device; null when the name is unsafe (a '/' or
    // ".."), the table is full, the module or its export is missing, or the
    // export gives null (the module is then unloaded again).
    static RenderDevice* Create(const char* name);
    // Hands the device back to the module that made it; the pointer is
    // cleared in every case.
    static void Destroy(RenderDevice*& device);
    // Unloads every module no device of which is alive. Devices still alive
    // are not destroyed: each keeps its module (and its entry) until it is,
    // and the module is unloaded then.
    static void UnloadLibraries();
    // Index of the module entry holding the device; -1 for none.
    static int FindDeviceLibrary(RenderDevice* device);
    // "Unknown", "GeForce3" ... "R200"; "Unknown" outside 0 to 6.
    static const char* GetNameForGeneration(RenderGenerationId id);
    // Exact, case-sensitive match; 0 for an unknown name.
    static RenderGenerationId GetGenerationForName(const char* name);
    // "None", "RGB", "RGBA", ... "D32"; "Unknown" for any other value.
    static const char* GetTextureFormatName(int format);

    // 1. False makes device creation fail.
    virtual bool Initialize() = 0;
    // 2. Appends the modes of the adapter.
    virtual void GetSupportedDisplayModes(std::vector<RenderDisplayMode>& modes) = 0;
    // 3. The surface shown in the window; null on failure.
    virtual RenderSurface* CreatePrimarySurface(void* window, const RenderDeviceSettings& settings) = 0;
    virtual void ReservedSlot4() {}
    // 5. A target over an existing colour texture.
    virtual RenderSurface* CreateTextureSurface(int width, int height, const RenderTexture* colorTexture,
                                                RenderTextureFormat depth) = 0;
    // 6. A target with a new colour texture (reached through the surface) of
    // the colour format, and a depth target of the depth format (None: none).
    virtual RenderSurface* CreateTextureSurface(int width, int height, RenderTextureFormat color,
                                                RenderTextureFormat depth) = 0;
    // 7.
    virtual void DestroySurface(RenderSurface*& surface) = 0;
    // 8. Each already limited by the engine.
    virtual void SetGamma(float brightness, float contrast, float gamma) = 0;
    // 9.
    virtual void UnregisterVertexDeclaration(RenderVertexDeclaration* declaration) = 0;
    virtual void ReservedSlot10() {}
    // 11.
    virtual bool SupportsDepthRenderTargets() const = 0;
    // 12.
    virtual bool Supports16bitColorWithDepth() const = 0;
    // 13. The surface drawn into; null for the primary surface.
    virtual void SetTargetSurface(int index, RenderSurface* surface) = 0;
    // 14. The colour target only.
    virtual void SetRenderTarget(int index, RenderSurface* surface) = 0;
    // 15. The depth target only; null for none.
    virtual void SetDepthTarget(RenderSurface* surface) = 0;
    // 16.
    virtual const char* GetDescription() = 0;
    // 17, 18. Of the primary surface.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // 19. False: nothing is drawn this frame.
    virtual bool BeginFrame() = 0;
    // 20.
    virtual void EndFrame() = 0;
    // 21. Shows the finished frame.
    virtual void PresentSurface(RenderSurface* surface) = 0;
    // 22, 23.
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual const Viewport& GetViewport() = 0;
    // 24. Scissor rectangle in pixels.
    virtual void SetClippingRect(const Rect& rect) = 0;
    // 25.
    virtual void SetClearColor(const Color& color) = 0;
    virtual void ReservedSlot26() {}
    // 27. RenderClearFlags.
    virtual void Clear(unsigned flags, float depth) = 0;
    // 28 - 37. Null on failure.
    virtual RenderVertexBuffer* CreateVertexBuffer(int usage, int bytes) = 0;
    virtual void DestroyVertexBuffer(RenderVertexBuffer*& buffer) = 0;
    virtual RenderDynamicVertexBuffer* CreateDynamicVertexBuffer(int bytes) = 0;
    virtual void DestroyDynamicVertexBuffer(RenderDynamicVertexBuffer*& buffer) = 0;
    // Holds bytes / 4 indices of 32 bits.
    virtual RenderDynamicIndexBuffer* CreateDynamicIndexBuffer(int bytes) = 0;
    virtual void DestroyDynamicIndexBuffer(RenderDynamicIndexBuffer*& buffer) = 0;
    virtual RenderVertexDeclaration* CreateVertexDeclaration(const RenderVertexElement* elements, int count) = 0;
    virtual void DestroyVertexDeclaration(RenderVertexDeclaration*& declaration) = 0;
    // The engine passes 2 bytes per index.
    virtual RenderIndexBuffer* CreateIndexBuffer(int indexCount, int bytesPerIndex) = 0;
    virtual void DestroyIndexBuffer(RenderIndexBuffer*& buffer) = 0;
    // 38 - 41. Code as stored in a shader file.
    virtual RenderVertexShader* CreateVertexShader(const void* code, int bytes) = 0;
    virtual void DestroyVertexShader(RenderVertexShader*& shader) = 0;
    virtual RenderPixelShader* CreatePixelShader(const void* code, int bytes) = 0;
    virtual void DestroyPixelShader(RenderPixelShader*& shader) = 0;
    // 42. Bytes the texture occupies after dropping `reduction` leading mip
    // levels; 0 when unknown.
    virtual int GetReducedTextureSize(const void* ddsData, int bytes, int reduction) = 0;
    // 43. Drops `reduction` leading mip levels; null on failure, then
    // WasDeviceLost is asked.
    virtual RenderTexture* CreateTextureFromFile(const void* ddsData, int bytes, int reduction) = 0;
    // 44. One byte per texel.
    virtual RenderTexture* CreateTexture(int width, int height, const void* texels, bool filter, bool dynamic) = 0;
    // 45. Four bytes R, G, B, A per texel.
    virtual RenderTexture* CreateTextureRGBA(int width, int height, const void* texels, bool mipmaps,
                                             bool dynamic) = 0;
    // 46. A lockable texture.
    virtual RenderTexture* CreateEmptyTexture(int width, int height, bool filter, bool dynamic) = 0;
    // 47.
    virtual void DestroyTexture(RenderTexture*& texture) = 0;
    // 48. Asked after a failed texture creation: true turns the failure into
    // "retry later".
    virtual bool WasDeviceLost() = 0;
    // 49. Data null and bytes 0 give the built-in font. Null on failure.
    virtual RenderFont* CreateFont(const char* fontName, const void* data, int bytes) = 0;
    // 50.
    virtual void DestroyFont(RenderFont*& font) = 0;
    // 51 - 54. Null shader: the device's own. Four floats per register.
    virtual void SetVertexShader(RenderVertexShader* shader) = 0;
    virtual void SetVertexShaderConstants(int firstRegister, const float* values, int registerCount) = 0;
    virtual void SetPixelShader(RenderPixelShader* shader) = 0;
    virtual void SetPixelShaderConstants(int firstRegister, const float* values, int registerCount) = 0;
    // 55. Stages 0 to 7; null for none.
    virtual void SetTexture(int stage, const RenderTexture* texture) = 0;
    virtual void ReservedSlot56() {}
    // 57, 58. A plane in clip space.
    virtual void SetClippingPlane(int index, const Plane& plane) = 0;
    virtual void ClearClippingPlane(int index) = 0;
    virtual void ReservedSlot59() {}
    virtual void ReservedSlot60() {}
    // 61. RenderPrimitiveKind; the bound vertex buffer, declaration and index
    // buffer; `startIndex` the first index, `baseVertex` added to every index.
    // The last value is 0.
    virtual void DrawIndexedPrimitives(int kind, int startIndex, int vertexCount, int primitiveCount,
                                       int baseVertex, int reserved) = 0;
    // 62. Untextured rectangle in pixels.
    virtual void DrawRect(const Rect& rect, const Color& color, float depth) = 0;
    // 63. Texture coordinates in 0..1, stage 0's texture.
    virtual void DrawTexturedRect(const Rect& texCoords, const Rect& destination, const Color& color,
                                  float depth) = 0;
    // 64. Points in pixels, the first the centre.
    virtual void DrawTriangleFan(const std::vector<Vec2>& points, const Color& color) = 0;
    // 65, 66.
    virtual void EnableVerticalSync(bool enable) = 0;
    virtual void EnableWireframe(bool enable) = 0;
    // 67 - 69.
    virtual void SetDepthTestFunction(RenderTestFunction function) = 0;
    virtual void SetAlphaTestFunction(RenderTestFunction function) = 0;
    virtual void SetAlphaTestReference(float reference) = 0;
    // 70. RenderCullMode.
    virtual void SetShaderRenderState18(int value) = 0;
    // 71 - 73.
    virtual void SetColorWriteMode(RenderWriteMode mode) = 0;
    virtual void SetAlphaWriteMode(RenderWriteMode mode) = 0;
    virtual void SetDepthWriteMode(RenderWriteMode mode) = 0;
    // 74. Fog on or off.
    virtual void SetShaderRenderState20(int value) = 0;
    // 75. Depth bias.
    virtual void SetShaderRenderState21(int value) = 0;
    // 76 - 79.
    virtual void SetSourceBlendFactor(RenderBlendFactor factor) = 0;
    virtual RenderBlendFactor GetSourceBlendFactor() = 0;
    virtual void SetDestBlendFactor(RenderBlendFactor factor) = 0;
    virtual RenderBlendFactor GetDestBlendFactor() = 0;
    // 80. Fog colour.
    virtual void SetShaderRenderState22(float red, float green, float blue, float alpha) = 0;
    // 81. RenderBlendOperation.
    virtual void SetShaderRenderState23(int value) = 0;
    // 82. Samplers 0 to 15, RenderSamplerState.
    virtual void SetSamplerState(int sampler, int state, int value) = 0;
    virtual void ReservedSlot83() {}
    // 84 - 86.
    virtual void SetVertexBuffer(int stream, RenderVertexBuffer* buffer, int offset, int stride) = 0;
    virtual void SetVertexDeclaration(RenderVertexDeclaration* declaration) = 0;
    virtual void SetIndexBuffer(RenderIndexBuffer* buffer) = 0;
    // 87. Null image: the system's cursor.
    virtual void SetCursor(int hotSpotX, int hotSpotY, const RenderCursorImage* image) = 0;
    // 88. Whether the cursor was shown before.
    virtual bool ShowCursor(bool show) = 0;
    // 89, 90. Since the frame began.
    virtual int GetFaceCount() = 0;
    virtual int GetDrawCallCount() = 0;
    // 91. Only the first n draw calls of a frame reach the target; -1 = all.
    virtual void SetDrawCallLimit(int limit) = 0;
    // 92 - 95. Render-debugger switches.
    virtual void SetDebugAlpha(bool enable) = 0;
    virtual void SetDebugPixelShaders(bool enable) = 0;
    virtual void SetDebugTextures(bool enable) = 0;
    virtual void SetDebugCullPixels(bool enable) = 0;
    virtual void ReservedSlot96() {}
    // 97, 98.
    virtual unsigned GetFreeVideoMemory() = 0;
    virtual unsigned GetTotalVideoMemory() = 0;
    // 99 - 102. All three null when a shader ends.
    virtual void SetDebugShaderInfo(const char* shaderFile, const char* styleName, const char* objectName) = 0;
    virtual const char* GetDebugShaderName() = 0;
    virtual const char* GetDebugStyleName() = 0;
    virtual const char* GetDebugObjectName() = 0;
    virtual void ReservedSlot103() {}
    // 104, 105. Null lines are skipped.
    virtual int GetDebugLineCount() = 0;
    virtual const char* GetDebugLine(int index) = 0;
    virtual void ReservedSlot106() {}
    // 107.
    virtual void SetDebugCullPrimitives(bool enable) = 0;
    // 108. 0 when the card is not recognised.
    virtual RenderGenerationId GetGenerationId() = 0;
    // 109. The card model.
    virtual int GetDeviceId() = 0;
    // 110. True while the device is lost.
    virtual bool DeviceLost() { return false; }
    // 111. Re-creates the device objects with the settings between the
    // engine's PreDeviceReset and PostDeviceReset.
    virtual bool ResetDevice(const RenderDeviceSettings& settings)
    {
        (void)settings;
        return false;
    }
    // 112.
    virtual void SetResolution(int width, int height)
    {
        (void)width;
        (void)height;
    }
    // 113. Copies the primary surface, rows from the top; false, with
    // nothing written, when the size is not the surface's.
    virtual bool ReadFrameBuffer(Pixel* pixels, int width, int height) const
    {
        (void)pixels;
        (void)width;
        (void)height;
        return false;
    }
    // 114. Deleted only by the module's "DestroyRenderDevice".
    virtual ~RenderDevice() = default;
};

// The exports of a device module, looked up by these names.
extern "C" {
using CreateRenderDeviceFunction = RenderDevice* (*)(Engine* engine);
using DestroyRenderDeviceFunction = void (*)(RenderDevice* device);
}
constexpr const char* kCreateRenderDeviceExport = "CreateRenderDevice";
constexpr const char* kDestroyRenderDeviceExport = "DestroyRenderDevice";

} // namespace GAME
