/*
 * Draws the water elements seen in a frame. Update comes first: it gathers the elements in the
 * frustum, merges their bounds and groups them by type. The passes then work from that shared
 * list, pass 0 drawing blocks, pass 1 paths and later passes the waves, with shader and style
 * chosen to match. Initialize must have made the vertex declaration beforehand, as the drawing
 * methods return without it.
 */
#include "Engine/Terrain/Water/WaterRenderInterface.h"

#include <algorithm>
#include <limits>

#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Terrain/Water/Water.h"
#include "Engine/Terrain/Water/WaterElement.h"
#include "Engine/Terrain/Water/WaterType.h"

namespace GAME {

namespace {

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

bool ReflectionsEnabled()
{
    GraphicsEngine* graphics = Graphics();
    return graphics != nullptr && graphics->AreReflectionsEnabled();
}

const Name& EmissiveStyle()
{
    static const Name name = Name::Create("emissiveStyle");
    return name;
}

const Name& FogStyle()
{
    static const Name name = Name::Create("fogStyle");
    return name;
}

} // namespace

RenderVertexDeclaration* CreateWaterVertexDeclaration(RenderDevice& device)
{
    // The order and sizes describe one vertex: 12 bytes of position, 8 of texture coordinates, 8
    // of direction and 4 of colour, 32 in all. The direction travels in the normal's slot with two
    // floats.
    const RenderVertexElement elements[4] = {
        {0, RenderVertexUsagePosition, RenderVertexFloat3},
        {0, RenderVertexUsageTexCoord0, RenderVertexFloat2},
        {0, RenderVertexUsageNormal, RenderVertexFloat2},
        {0, 14, RenderVertexBytes4},
    };
    return device.CreateVertexDeclaration(elements, 4);
}

WaterRenderInterface::~WaterRenderInterface()
{
    Destroy();
}

void WaterRenderInterface::Initialize(RenderDevice* renderDevice)
{
    // Runs before the device is replaced, because the old declaration has to go back to the device
    // that made it.
    Destroy();
    device = renderDevice;
    if (device != nullptr)
        vertexDeclaration = CreateWaterVertexDeclaration(*device);
}

void WaterRenderInterface::Destroy()
{
    if (device != nullptr && vertexDeclaration != nullptr)
        device->DestroyVertexDeclaration(vertexDeclaration);
    // Cleared so that a second call, such as the one from the destructor, does nothing.
    vertexDeclaration = nullptr;
}

bool WaterRenderInterface::Update(const IntVec3& offset, const Frustum& frustum)
{
    regionOffset = offset;
    visible.clear();
    if (water != nullptr)
        water->GetBlocksInFrustum(visible, &frustum, 1);
    // With nothing in view the bounds keep their last value, so they mean something only after a
    // true result.
    if (visible.empty())
        return false;
    const float inf = std::numeric_limits<float>::infinity();
    // Starting inside out lets the first box set both corners. Boxes with x from 0 to 10 and from
    // 20 to 50 give 0 and 50, hence centre 25 and half extent 25.
    Vec3 low(inf, inf, inf), high(-inf, -inf, -inf);
    for (const WaterElement* element : visible)
    {
        const Vec3 a = element->GetBox().GetMin(), b = element->GetBox().GetMax();
        low = Vec3(std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z));
        high = Vec3(std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z));
    }
    bounds = ABBox((low + high) * 0.5f, (high - low) * 0.5f);
    StortElementList();
    return true;
}

void WaterRenderInterface::StortElementList()
{
    // Elements of one type end up side by side, so RenderElements sets the type's parameters less
    // often. std::less orders unrelated pointers reliably where a plain < need not, and the stable
    // sort keeps the gathered order within a type.
    std::stable_sort(visible.begin(), visible.end(), [](const WaterElement* a, const WaterElement* b) {
        return std::less<const WaterType*>()(a->GetWaterType(), b->GetWaterType());
    });
}

int WaterRenderInterface::GetNumRenderPasses(const Name& /*style*/, RenderGenerationId /*generation*/) const
{
    // An empty list means no passes at all.
    return visible.empty() ? 0 : kPassCount;
}

int WaterRenderInterface::GetRenderPassSortOrder(int /*pass*/, const Name& /*style*/,
                                                 RenderGenerationId /*generation*/) const
{
    return kSortOrder;
}

GraphicsShader2* WaterRenderInterface::GetShader2(int pass, const Name& /*style*/) const
{
    if (water == nullptr)
        return nullptr;
    return pass < 2 ? water->GetWaterShader() : water->GetWavesShader();
}

Name WaterRenderInterface::GetShaderStyle(int pass, const Name& style, RenderGenerationId /*generation*/,
                                          const GraphicsLight* /*light*/) const
{
    static const Name blockStyle = Name::Create("waterBlockStyle");
    static const Name blockReflectStyle = Name::Create("waterBlockReflectStyle");
    static const Name pathStyle = Name::Create("waterPathStyle");
    static const Name pathReflectStyle = Name::Create("waterPathReflectStyle");
    // Only the emissive style is split by pass; others, fog among them, go through unchanged.
    if (style != EmissiveStyle())
        return style;
    const bool reflections = ReflectionsEnabled();
    if (pass == 0)
        return reflections ? blockReflectStyle : blockStyle;
    if (pass == 1)
        return reflections ? pathReflectStyle : pathStyle;
    // Wave passes are counted from 0 after the two surface passes, so pass 3 asks for waves style
    // 1.
    return water != nullptr ? water->GetWavesStyle(static_cast<unsigned>(pass - 2)) : Name();
}

float WaterRenderInterface::GetOpacity(int /*pass*/, const Name& /*style*/) const
{
    return 1.0f;
}

void WaterRenderInterface::RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& canvas,
                                      const GraphicsSceneRenderer& renderer)
{
    static const Name objectToWorld = Name::Create("objectToWorldMatrix");
    static const Name objectToScreen = Name::Create("objectToScreenMatrix");
    if (style != EmissiveStyle() && style != FogStyle())
        return;
    // The pass holds its shader as const, but setting matrices and starting a style change it.
    auto* shader = const_cast<GraphicsShader2*>(pass.shader);
    // A negative index would turn into a huge unsigned one in the call to Begin.
    if (shader == nullptr || pass.styleIndex < 0)
        return;
    shader->Begin(static_cast<unsigned>(pass.styleIndex));
    const Mat4 toScene(pass.regionToScene);
    shader->SetFloat4x4(objectToWorld, 0, toScene);
    // The region is moved into the scene first and then projected to the screen.
    shader->SetFloat4x4(objectToScreen, 0, renderer.GetWorldToScreenMatrix() * toScene);
    const bool reflections = ReflectionsEnabled();
    if (pass.passIndex == 0 || pass.passIndex == 1)
        RenderVisibleElements(pass.passIndex, canvas, reflections);
    else if (style != FogStyle() && canvas.GetRenderDevice() != nullptr)
        RenderWaveElements(visible, *canvas.GetRenderDevice(), pass.passIndex - 2);
    shader->End();
}

void WaterRenderInterface::RenderVisibleElements(int elementType, GraphicsCanvas& canvas, bool reflections)
{
    RenderDevice* renderDevice = canvas.GetRenderDevice();
    // Everything is checked before Begin, so an early return leaves no Begin without its End.
    if (renderDevice == nullptr || Graphics() == nullptr || water == nullptr || vertexDeclaration == nullptr ||
        water->GetBlockIndexBuffer() == nullptr || water->GetWaterShader() == nullptr)
        return;
    GraphicsShader2* shader = water->GetWaterShader();
    shader->Begin();
    renderDevice->SetVertexDeclaration(vertexDeclaration);
    renderDevice->SetIndexBuffer(water->GetBlockIndexBuffer());
    RenderElements(visible, elementType, *renderDevice, reflections);
    shader->End();
}

void WaterRenderInterface::RenderElements(const std::vector<WaterElement*>& list, int elementType,
                                          RenderDevice& renderDevice, bool reflections)
{
    static const Name reflectTexture = Name::Create("reflectTexture");
    GraphicsShader2* shader = water->GetWaterShader();
    shader->Begin();
    const WaterType* lastType = nullptr;
    const RenderTexture* lastTexture = nullptr;
    const RenderVertexBuffer* lastBuffer = nullptr;
    // Needed because lastType starts as null: a first element without a type or texture would look
    // unchanged, and Render would not be called before its draw.
    bool first = true;
    for (WaterElement* element : list)
    {
        // Elements whose geometry has been destroyed have no vertex buffer and are passed over
        // until it is rebuilt.
        if (static_cast<int>(element->GetElementType()) != elementType || element->GetVertexBuffer() == nullptr)
            continue;
        const RenderTexture* texture = reflections ? element->GetReflectionTexture() : nullptr;
        if (first || element->GetWaterType() != lastType || texture != lastTexture)
        {
            // Closes the Begin above or that of the previous group, so parameters change between
            // draws under a fresh Begin.
            shader->End();
            shader->Begin();
            if (element->GetWaterType() != nullptr)
                element->GetWaterType()->SetShaderParams(shader, regionOffset);
            shader->SetTexture(reflectTexture, 0, texture);
            // Comes after the parameters and the texture, so that this group's draws use them.
            shader->Render("Water");
            lastType = element->GetWaterType();
            first = false;
        }
        // Binding is skipped when neighbours in the list share a buffer.
        if (element->GetVertexBuffer() != lastBuffer)
            renderDevice.SetVertexBuffer(0, element->GetVertexBuffer(), 0, WaterVertex::kSize);
        element->Render(renderDevice, 0);
        lastTexture = texture;
        lastBuffer = element->GetVertexBuffer();
    }
    shader->End();
}

void WaterRenderInterface::RenderWaveElements(const std::vector<WaterElement*>& list, RenderDevice& renderDevice,
                                              int wavePass)
{
    static const Name baseTexture = Name::Create("baseTexture");
    if (water == nullptr || water->GetWavesShader() == nullptr || vertexDeclaration == nullptr ||
        water->GetWavesIndexBuffer() == nullptr)
        return;
    GraphicsShader2* shader = water->GetWavesShader();
    renderDevice.SetIndexBuffer(water->GetWavesIndexBuffer());
    renderDevice.SetVertexDeclaration(vertexDeclaration);
    shader->Begin();
    // One texture serves the whole wave pass, so the shader is set up once before the loop and not
    // for each group as in RenderElements. A missing texture is passed on as null.
    const GraphicsTexture* texture = water->GetWavesTexture(static_cast<unsigned>(wavePass));
    shader->SetTexture(baseTexture, 0, texture != nullptr ? texture->GetTexture() : nullptr);
    shader->Render("WaveElements");
    const RenderVertexBuffer* lastBuffer = nullptr;
    for (WaterElement* element : list)
    {
        if (element->GetElementType() != WaterElement::ElementWaveSegment || element->GetVertexBuffer() == nullptr)
            continue;
        if (element->GetVertexBuffer() != lastBuffer)
            renderDevice.SetVertexBuffer(0, element->GetVertexBuffer(), 0, WaterVertex::kSize);
        // The element is told the wave pass, whereas blocks and paths are drawn with pass 0.
        element->Render(renderDevice, wavePass);
        lastBuffer = element->GetVertexBuffer();
    }
    shader->End();
}

void WaterRenderInterface::LogInfo() const
{
    LogLine(0, "WaterRenderInterface");
    if (water != nullptr)
        water->LogInfo();
}

} // namespace GAME
