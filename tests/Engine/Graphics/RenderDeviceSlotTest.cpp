#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Engine/Graphics/RenderDevice.h"

namespace GAME {
namespace {

// Device modules are built apart from the engine, so the place of every
// virtual operation in the table is part of the interface: a moved slot makes
// the engine call the wrong operation of a module. On this ABI a pointer to a
// virtual member holds 1 + its byte offset in the table.
template <typename MemberPointer>
int SlotOf(MemberPointer member)
{
    static_assert(sizeof(MemberPointer) == 2 * sizeof(uintptr_t));
    uintptr_t words[2];
    std::memcpy(words, &member, sizeof(words));
    if ((words[0] & 1) == 0)
        return -1; // not virtual
    return static_cast<int>((words[0] - 1) / sizeof(void*));
}

struct SlotCase
{
    int slot;
    const char* name;
    int actual;
};

void ExpectSlots(const std::vector<SlotCase>& cases)
{
    for (const SlotCase& c : cases)
        EXPECT_EQ(c.actual, c.slot) << c.name;
}

TEST(RenderDeviceInterface, OperationsKeepTheirNumberedPlaces)
{
    // Operation n sits in slot n - 1; the destructor takes the last two.
    std::vector<SlotCase> cases = {
        {1, "Initialize", SlotOf(&RenderDevice::Initialize)},
        {2, "GetSupportedDisplayModes", SlotOf(&RenderDevice::GetSupportedDisplayModes)},
        {3, "CreatePrimarySurface", SlotOf(&RenderDevice::CreatePrimarySurface)},
        {4, "ReservedSlot4", SlotOf(&RenderDevice::ReservedSlot4)},
        {5, "CreateTextureSurface(texture)", SlotOf(static_cast<RenderSurface* (RenderDevice::*)(int, int, const RenderTexture*, RenderTextureFormat)>(&RenderDevice::CreateTextureSurface))},
        {6, "CreateTextureSurface(formats)", SlotOf(static_cast<RenderSurface* (RenderDevice::*)(int, int, RenderTextureFormat, RenderTextureFormat)>(&RenderDevice::CreateTextureSurface))},
        {7, "DestroySurface", SlotOf(&RenderDevice::DestroySurface)},
        {8, "SetGamma", SlotOf(&RenderDevice::SetGamma)},
        {9, "UnregisterVertexDeclaration", SlotOf(&RenderDevice::UnregisterVertexDeclaration)},
        {10, "ReservedSlot10", SlotOf(&RenderDevice::ReservedSlot10)},
        {11, "SupportsDepthRenderTargets", SlotOf(&RenderDevice::SupportsDepthRenderTargets)},
        {12, "Supports16bitColorWithDepth", SlotOf(&RenderDevice::Supports16bitColorWithDepth)},
        {13, "SetTargetSurface", SlotOf(&RenderDevice::SetTargetSurface)},
        {14, "SetRenderTarget", SlotOf(&RenderDevice::SetRenderTarget)},
        {15, "SetDepthTarget", SlotOf(&RenderDevice::SetDepthTarget)},
        {16, "GetDescription", SlotOf(&RenderDevice::GetDescription)},
        {17, "GetWidth", SlotOf(&RenderDevice::GetWidth)},
        {18, "GetHeight", SlotOf(&RenderDevice::GetHeight)},
        {19, "BeginFrame", SlotOf(&RenderDevice::BeginFrame)},
        {20, "EndFrame", SlotOf(&RenderDevice::EndFrame)},
        {21, "PresentSurface", SlotOf(&RenderDevice::PresentSurface)},
        {22, "SetViewport", SlotOf(&RenderDevice::SetViewport)},
        {23, "GetViewport", SlotOf(&RenderDevice::GetViewport)},
        {24, "SetClippingRect", SlotOf(&RenderDevice::SetClippingRect)},
        {25, "SetClearColor", SlotOf(&RenderDevice::SetClearColor)},
        {26, "ReservedSlot26", SlotOf(&RenderDevice::ReservedSlot26)},
        {27, "Clear", SlotOf(&RenderDevice::Clear)},
        {28, "CreateVertexBuffer", SlotOf(&RenderDevice::CreateVertexBuffer)},
        {29, "DestroyVertexBuffer", SlotOf(&RenderDevice::DestroyVertexBuffer)},
        {30, "CreateDynamicVertexBuffer", SlotOf(&RenderDevice::CreateDynamicVertexBuffer)},
        {31, "DestroyDynamicVertexBuffer", SlotOf(&RenderDevice::DestroyDynamicVertexBuffer)},
        {32, "CreateDynamicIndexBuffer", SlotOf(&RenderDevice::CreateDynamicIndexBuffer)},
        {33, "DestroyDynamicIndexBuffer", SlotOf(&RenderDevice::DestroyDynamicIndexBuffer)},
        {34, "CreateVertexDeclaration", SlotOf(&RenderDevice::CreateVertexDeclaration)},
        {35, "DestroyVertexDeclaration", SlotOf(&RenderDevice::DestroyVertexDeclaration)},
        {36, "CreateIndexBuffer", SlotOf(&RenderDevice::CreateIndexBuffer)},
        {37, "DestroyIndexBuffer", SlotOf(&RenderDevice::DestroyIndexBuffer)},
        {38, "CreateVertexShader", SlotOf(&RenderDevice::CreateVertexShader)},
        {39, "DestroyVertexShader", SlotOf(&RenderDevice::DestroyVertexShader)},
        {40, "CreatePixelShader", SlotOf(&RenderDevice::CreatePixelShader)},
        {41, "DestroyPixelShader", SlotOf(&RenderDevice::DestroyPixelShader)},
        {42, "GetReducedTextureSize", SlotOf(&RenderDevice::GetReducedTextureSize)},
        {43, "CreateTextureFromFile", SlotOf(&RenderDevice::CreateTextureFromFile)},
        {44, "CreateTexture", SlotOf(&RenderDevice::CreateTexture)},
        {45, "CreateTextureRGBA", SlotOf(&RenderDevice::CreateTextureRGBA)},
        {46, "CreateEmptyTexture", SlotOf(&RenderDevice::CreateEmptyTexture)},
        {47, "DestroyTexture", SlotOf(&RenderDevice::DestroyTexture)},
        {48, "WasDeviceLost", SlotOf(&RenderDevice::WasDeviceLost)},
        {49, "CreateFont", SlotOf(&RenderDevice::CreateFont)},
        {50, "DestroyFont", SlotOf(&RenderDevice::DestroyFont)},
        {51, "SetVertexShader", SlotOf(&RenderDevice::SetVertexShader)},
        {52, "SetVertexShaderConstants", SlotOf(&RenderDevice::SetVertexShaderConstants)},
        {53, "SetPixelShader", SlotOf(&RenderDevice::SetPixelShader)},
        {54, "SetPixelShaderConstants", SlotOf(&RenderDevice::SetPixelShaderConstants)},
        {55, "SetTexture", SlotOf(&RenderDevice::SetTexture)},
        {56, "ReservedSlot56", SlotOf(&RenderDevice::ReservedSlot56)},
        {57, "SetClippingPlane", SlotOf(&RenderDevice::SetClippingPlane)},
        {58, "ClearClippingPlane", SlotOf(&RenderDevice::ClearClippingPlane)},
        {59, "ReservedSlot59", SlotOf(&RenderDevice::ReservedSlot59)},
        {60, "ReservedSlot60", SlotOf(&RenderDevice::ReservedSlot60)},
        {61, "DrawIndexedPrimitives", SlotOf(&RenderDevice::DrawIndexedPrimitives)},
        {62, "DrawRect", SlotOf(&RenderDevice::DrawRect)},
        {63, "DrawTexturedRect", SlotOf(&RenderDevice::DrawTexturedRect)},
        {64, "DrawTriangleFan", SlotOf(&RenderDevice::DrawTriangleFan)},
        {65, "EnableVerticalSync", SlotOf(&RenderDevice::EnableVerticalSync)},
        {66, "EnableWireframe", SlotOf(&RenderDevice::EnableWireframe)},
        {67, "SetDepthTestFunction", SlotOf(&RenderDevice::SetDepthTestFunction)},
        {68, "SetAlphaTestFunction", SlotOf(&RenderDevice::SetAlphaTestFunction)},
        {69, "SetAlphaTestReference", SlotOf(&RenderDevice::SetAlphaTestReference)},
        {70, "SetShaderRenderState18", SlotOf(&RenderDevice::SetShaderRenderState18)},
        {71, "SetColorWriteMode", SlotOf(&RenderDevice::SetColorWriteMode)},
        {72, "SetAlphaWriteMode", SlotOf(&RenderDevice::SetAlphaWriteMode)},
        {73, "SetDepthWriteMode", SlotOf(&RenderDevice::SetDepthWriteMode)},
        {74, "SetShaderRenderState20", SlotOf(&RenderDevice::SetShaderRenderState20)},
        {75, "SetShaderRenderState21", SlotOf(&RenderDevice::SetShaderRenderState21)},
        {76, "SetSourceBlendFactor", SlotOf(&RenderDevice::SetSourceBlendFactor)},
        {77, "GetSourceBlendFactor", SlotOf(&RenderDevice::GetSourceBlendFactor)},
        {78, "SetDestBlendFactor", SlotOf(&RenderDevice::SetDestBlendFactor)},
        {79, "GetDestBlendFactor", SlotOf(&RenderDevice::GetDestBlendFactor)},
        {80, "SetShaderRenderState22", SlotOf(&RenderDevice::SetShaderRenderState22)},
        {81, "SetShaderRenderState23", SlotOf(&RenderDevice::SetShaderRenderState23)},
        {82, "SetSamplerState", SlotOf(&RenderDevice::SetSamplerState)},
        {83, "ReservedSlot83", SlotOf(&RenderDevice::ReservedSlot83)},
        {84, "SetVertexBuffer", SlotOf(&RenderDevice::SetVertexBuffer)},
        {85, "SetVertexDeclaration", SlotOf(&RenderDevice::SetVertexDeclaration)},
        {86, "SetIndexBuffer", SlotOf(&RenderDevice::SetIndexBuffer)},
        {87, "SetCursor", SlotOf(&RenderDevice::SetCursor)},
        {88, "ShowCursor", SlotOf(&RenderDevice::ShowCursor)},
        {89, "GetFaceCount", SlotOf(&RenderDevice::GetFaceCount)},
        {90, "GetDrawCallCount", SlotOf(&RenderDevice::GetDrawCallCount)},
        {91, "SetDrawCallLimit", SlotOf(&RenderDevice::SetDrawCallLimit)},
        {92, "SetDebugAlpha", SlotOf(&RenderDevice::SetDebugAlpha)},
        {93, "SetDebugPixelShaders", SlotOf(&RenderDevice::SetDebugPixelShaders)},
        {94, "SetDebugTextures", SlotOf(&RenderDevice::SetDebugTextures)},
        {95, "SetDebugCullPixels", SlotOf(&RenderDevice::SetDebugCullPixels)},
        {96, "ReservedSlot96", SlotOf(&RenderDevice::ReservedSlot96)},
        {97, "GetFreeVideoMemory", SlotOf(&RenderDevice::GetFreeVideoMemory)},
        {98, "GetTotalVideoMemory", SlotOf(&RenderDevice::GetTotalVideoMemory)},
        {99, "SetDebugShaderInfo", SlotOf(&RenderDevice::SetDebugShaderInfo)},
        {100, "GetDebugShaderName", SlotOf(&RenderDevice::GetDebugShaderName)},
        {101, "GetDebugStyleName", SlotOf(&RenderDevice::GetDebugStyleName)},
        {102, "GetDebugObjectName", SlotOf(&RenderDevice::GetDebugObjectName)},
        {103, "ReservedSlot103", SlotOf(&RenderDevice::ReservedSlot103)},
        {104, "GetDebugLineCount", SlotOf(&RenderDevice::GetDebugLineCount)},
        {105, "GetDebugLine", SlotOf(&RenderDevice::GetDebugLine)},
        {106, "ReservedSlot106", SlotOf(&RenderDevice::ReservedSlot106)},
        {107, "SetDebugCullPrimitives", SlotOf(&RenderDevice::SetDebugCullPrimitives)},
        {108, "GetGenerationId", SlotOf(&RenderDevice::GetGenerationId)},
        {109, "GetDeviceId", SlotOf(&RenderDevice::GetDeviceId)},
        {110, "DeviceLost", SlotOf(&RenderDevice::DeviceLost)},
        {111, "ResetDevice", SlotOf(&RenderDevice::ResetDevice)},
        {112, "SetResolution", SlotOf(&RenderDevice::SetResolution)},
        {113, "ReadFrameBuffer", SlotOf(&RenderDevice::ReadFrameBuffer)},
    };
    ASSERT_EQ(cases.size(), 113u);
    for (SlotCase& c : cases)
        c.slot -= 1;
    ExpectSlots(cases);
}

TEST(RenderDeviceInterface, ObjectOperationsKeepTheirPlaces)
{
    // Slots 0 and 1 are the destructor's where it comes first.
    ExpectSlots({
        {0, "RenderTexture::GetWidth", SlotOf(&RenderTexture::GetWidth)},
        {1, "RenderTexture::GetHeight", SlotOf(&RenderTexture::GetHeight)},
        {2, "RenderTexture::Update", SlotOf(&RenderTexture::Update)},
        {4, "RenderTexture::GetSystemMemoryUsage", SlotOf(&RenderTexture::GetSystemMemoryUsage)},
        {5, "RenderTexture::GetVideoMemoryUsage", SlotOf(&RenderTexture::GetVideoMemoryUsage)},
        {6, "RenderTexture::Lock", SlotOf(&RenderTexture::Lock)},
        {7, "RenderTexture::Unlock", SlotOf(&RenderTexture::Unlock)},
        {2, "RenderSurface::GetTexture", SlotOf(&RenderSurface::GetTexture)},
        {3, "RenderSurface::GetDepthTexture", SlotOf(&RenderSurface::GetDepthTexture)},
        {4, "RenderSurface::ReadPixels", SlotOf(&RenderSurface::ReadPixels)},
        {5, "RenderSurface::CopyToTexture", SlotOf(&RenderSurface::CopyToTexture)},
        {3, "RenderVertexBuffer::Lock", SlotOf(&RenderVertexBuffer::Lock)},
        {4, "RenderVertexBuffer::Unlock", SlotOf(&RenderVertexBuffer::Unlock)},
        {5, "RenderVertexBuffer::GetSize", SlotOf(&RenderVertexBuffer::GetSize)},
        {0, "RenderIndexBuffer::Lock", SlotOf(&RenderIndexBuffer::Lock)},
        {1, "RenderIndexBuffer::Unlock", SlotOf(&RenderIndexBuffer::Unlock)},
        {3, "RenderIndexBuffer::GetSize", SlotOf(&RenderIndexBuffer::GetSize)},
        {2, "RenderDynamicVertexBuffer::Lock", SlotOf(&RenderDynamicVertexBuffer::Lock)},
        {3, "RenderDynamicVertexBuffer::Unlock", SlotOf(&RenderDynamicVertexBuffer::Unlock)},
        {4, "RenderDynamicVertexBuffer::Bind", SlotOf(&RenderDynamicVertexBuffer::Bind)},
        {3, "RenderDynamicIndexBuffer::Lock", SlotOf(&RenderDynamicIndexBuffer::Lock)},
        {4, "RenderDynamicIndexBuffer::Unlock", SlotOf(&RenderDynamicIndexBuffer::Unlock)},
        {5, "RenderDynamicIndexBuffer::Bind", SlotOf(&RenderDynamicIndexBuffer::Bind)},
        {6, "RenderDynamicIndexBuffer::GetFirstIndex", SlotOf(&RenderDynamicIndexBuffer::GetFirstIndex)},
        {2, "RenderVertexDeclaration::GetVertexSize", SlotOf(&RenderVertexDeclaration::GetVertexSize)},
        {2, "RenderFont::DrawTextW", SlotOf(&RenderFont::DrawTextW)},
        {3, "RenderFont::DrawText", SlotOf(&RenderFont::DrawText)},
        {4, "RenderFont::Begin", SlotOf(&RenderFont::Begin)},
        {5, "RenderFont::End", SlotOf(&RenderFont::End)},
        {6, "RenderFont::GetSystemMemoryUsage", SlotOf(&RenderFont::GetSystemMemoryUsage)},
        {7, "RenderFont::GetVideoMemoryUsage", SlotOf(&RenderFont::GetVideoMemoryUsage)},
    });
}

} // namespace
} // namespace GAME
