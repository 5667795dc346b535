#pragma once

#include <cstdint>

namespace GAME {

// Values and codes that cross the render-device interface. Every device module
// maps them to its graphics API; the numbers are fixed here once so that the
// engine, its data and every device agree.

enum RenderTextureFormat : int
{
    RenderTextureFormatNone = 0,
    RenderTextureFormatRGB = 1,
    RenderTextureFormatRGBA = 2,
    // A second 32-bit colour format with alpha; devices treat it as RGBA.
    RenderTextureFormatRGBA2 = 3,
    RenderTextureFormatDsDt = 4,
    RenderTextureFormatR16F = 5,
    RenderTextureFormatR32F = 6,
    RenderTextureFormatD16 = 7,
    RenderTextureFormatD24 = 8,
    RenderTextureFormatD32 = 9,
    // 16-bit colour (5, 6, 5 bits); the colour of shadow maps when the device
    // supports 16-bit colour with depth.
    RenderTextureFormatRGB565 = 10,
};

// The card family a device reports; picks shader styles and defaults.
enum RenderGenerationId : int
{
    RenderGenerationUnknown = 0,
    RenderGenerationGeForce3 = 1,
    RenderGenerationGeForce4 = 2,
    RenderGenerationGeForce5 = 3,
    RenderGenerationGeForce6 = 4,
    RenderGenerationRadeon9000 = 5,
    RenderGenerationR200 = 6,
    RenderGenerationCount = 7,
};

enum RenderWriteMode : int
{
    RenderWriteModeOff = 0,
    RenderWriteModeOn = 1,
};

// Depth and alpha comparisons: a fragment passes when "new OP stored" (depth)
// or "alpha OP reference" (alpha) holds.
enum RenderTestFunction : int
{
    RenderTestNever = 0,
    RenderTestLess = 1,
    RenderTestEqual = 2,
    // The default depth test.
    RenderTestLessEqual = 3,
    // The alpha test used with reference 0.05.
    RenderTestGreater = 4,
    RenderTestNotEqual = 5,
    RenderTestGreaterEqual = 6,
    RenderTestAlways = 7,
};

// Blend factors; the result is source × source factor + destination ×
// destination factor. One/Zero is the opaque default, SourceAlpha /
// InverseSourceAlpha alpha blending.
enum RenderBlendFactor : int
{
    RenderBlendOne = 0,
    RenderBlendZero = 1,
    RenderBlendSourceColor = 2,
    RenderBlendInverseSourceColor = 3,
    RenderBlendDestAlpha = 4,
    RenderBlendInverseDestAlpha = 5,
    RenderBlendSourceAlpha = 6,
    RenderBlendInverseDestColor = 7,
    RenderBlendInverseSourceAlpha = 8,
    RenderBlendDestColor = 9,
};

// Flags of RenderDevice::Clear.
enum RenderClearFlags : unsigned
{
    RenderClearColor = 1,
    RenderClearDepth = 32,
};

enum RenderFontStyle : int
{
    RenderFontStyleNormal = 0,
    RenderFontStyleBold = 1,
    RenderFontStyleItalic = 2,
    RenderFontStyleBoldItalic = 3,
};

// Format flags of RenderFont::DrawText: the first draws, the second only
// measures and returns the advance.
enum RenderFontFormat : unsigned
{
    RenderFontFormatDraw = 0x120,
    RenderFontFormatMeasure = 0x520,
};

// Usage of RenderDevice::CreateVertexBuffer.
enum RenderVertexBufferUsage : int
{
    // Filled once after creation.
    RenderVertexBufferStatic = 0,
    // Refilled while in use.
    RenderVertexBufferDynamic = 1,
};

// Flags of RenderVertexBuffer::Lock.
enum RenderLockFlags : unsigned
{
    // The old contents of the buffer are not needed any more.
    RenderLockDiscard = 1,
};

// Kinds of RenderDevice::DrawIndexedPrimitives.
enum RenderPrimitiveKind : int
{
    RenderPrimitiveTriangleList = 0,
    RenderPrimitiveTriangleStrip = 1,
    RenderPrimitiveTriangleFan = 2,
    RenderPrimitiveLineList = 3,
    RenderPrimitiveLineStrip = 4,
    RenderPrimitivePointList = 5,
};

// Usage codes of vertex elements: the element kinds of the mesh format,
// handed on unchanged. A device binds an element to the input of that number.
enum RenderVertexUsage : int
{
    RenderVertexUsagePosition = 0,
    RenderVertexUsageNormal = 1,
    RenderVertexUsageTangent = 2,
    RenderVertexUsageBinormal = 3,
    RenderVertexUsageTexCoord0 = 4,
    RenderVertexUsageBlendWeights = 5,
    // Four palette indices, one plain byte each.
    RenderVertexUsageBlendIndices = 6,
    // Further texture coordinates, 7 to 13.
    RenderVertexUsageTexCoord1 = 7,
    RenderVertexUsageTexCoord7 = 13,
    // A packed 0xAARRGGBB colour: four bytes B, G, R, A in memory, normalised.
    RenderVertexUsageColor = 14,
    RenderVertexUsageCount = 15,
};

// Data types of vertex elements.
enum RenderVertexDataType : int
{
    RenderVertexFloat2 = 1,
    RenderVertexFloat3 = 2,
    RenderVertexFloat4 = 3,
    RenderVertexBytes4 = 4,
};

// Bytes of one element of the type; 0 for an unknown type.
constexpr int GetRenderVertexDataTypeSize(int dataType)
{
    switch (dataType)
    {
    case RenderVertexFloat2: return 8;
    case RenderVertexFloat3: return 12;
    case RenderVertexFloat4: return 16;
    case RenderVertexBytes4: return 4;
    default: return 0;
    }
}

// Sampler states of RenderDevice::SetSamplerState and their values.
enum RenderSamplerState : int
{
    // Values RenderFilter*.
    RenderSamplerMinFilter = 0,
    RenderSamplerMagFilter = 1,
    // 1 (none) to 16.
    RenderSamplerMaxAnisotropy = 2,
    // Values RenderAddress*.
    RenderSamplerAddressU = 3,
    RenderSamplerAddressV = 4,
    // Values RenderMipFilter*.
    RenderSamplerMipFilter = 5,
    RenderSamplerStateCount = 6,
};

enum RenderFilter : int
{
    RenderFilterPoint = 0,
    RenderFilterLinear = 1,
};

enum RenderAddress : int
{
    RenderAddressWrap = 0,
    RenderAddressClamp = 1,
    RenderAddressMirror = 2,
};

enum RenderMipFilter : int
{
    RenderMipFilterNone = 0,
    RenderMipFilterPoint = 1,
    RenderMipFilterLinear = 2,
};

constexpr int kRenderSamplerCount = 16;
constexpr int kRenderTextureStageCount = 8;
constexpr int kRenderClippingPlaneCount = 6;
// Four floats each.
constexpr int kRenderVertexRegisterCount = 256;
constexpr int kRenderPixelRegisterCount = 224;

// Values of the render states a shader pass sets.
// State 18: which faces are culled.
enum RenderCullMode : int
{
    RenderCullNone = 0,
    // Faces whose corners run clockwise on screen.
    RenderCullClockwise = 1,
    RenderCullCounterClockwise = 2,
};
// State 20: fog on (1) or off (0). State 21: depth bias in units of the
// depth buffer's resolution, added to every fragment's depth. State 22: fog
// colour, four floats. State 23: how source and destination are combined,
// RenderBlendOperation.
enum RenderBlendOperation : int
{
    RenderBlendOperationAdd = 0,
    RenderBlendOperationSubtract = 1,
    RenderBlendOperationReverseSubtract = 2,
    RenderBlendOperationMin = 3,
    RenderBlendOperationMax = 4,
};

// Flags of RenderDeviceSettings::flags.
enum RenderDeviceFlags : uint32_t
{
    RenderDeviceFullScreen = 1u << 0,
    RenderDeviceVerticalSync = 1u << 1,
    RenderDeviceTripleBuffering = 1u << 2,
    RenderDeviceDetailObjects = 1u << 4,
    RenderDeviceAdvancedEffects = 1u << 5,
};

// Passed to primary-surface creation and to RenderDevice::ResetDevice.
struct RenderDeviceSettings
{
    int32_t width = 0;
    int32_t height = 0;
    // The engine sets RGBA and D24.
    int32_t colorFormat = RenderTextureFormatRGBA;
    int32_t depthFormat = RenderTextureFormatD24;
    uint32_t flags = 0;
    // 1 when anti-aliasing is wanted.
    int32_t antiAliasing = 0;
};

// One display mode the adapter offers.
struct RenderDisplayMode
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = RenderTextureFormatRGBA;
};

// One pixel read back from a surface.
struct Pixel
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
};
static_assert(sizeof(Pixel) == 4);

// One input of a vertex declaration.
struct RenderVertexElement
{
    int32_t stream = 0;
    // RenderVertexUsage.
    int32_t usage = 0;
    // RenderVertexDataType.
    int32_t dataType = 0;
};

// A hardware cursor image: the bytes of a DDS image (32-bit with alpha, or
// any format the device reads) and their count.
struct RenderCursorImage
{
    const void* data = nullptr;
    int bytes = 0;
};

// The pixel formats of RenderSurface::ReadPixels.
enum RenderPixelFormat : int
{
    // Four bytes a pixel: red, green, blue, alpha; rows from the top.
    RenderPixelFormatRGBA = 2,
};

} // namespace GAME
