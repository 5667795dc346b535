/*
 * Keeps four noise layers, each blending between two noise texture indices, and hands their state
 * to a shader that combines them. Load reads the record and creates the render surface;
 * UpdateLayers then moves the phases on, and SetShaderParams passes the result to the shader
 * without changing the layers. The engine, graphics engine and device are looked up afresh at each
 * use, so a missing one leads to a skipped step or a zero value.
 */
#include "Engine/Scene/NoiseTexture.h"

#include <cmath>

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

GAME_REGISTER_CLASS(NoiseTexture, Object)

namespace {

RenderDevice* CurrentDevice()
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
}

int PixelShaderVersion()
{
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr ? graphics->GetPixelShaderVersion() : 0;
}

const Name& TextureParameter(int index)
{
    // Built once, on the first call, and returned by reference afterwards. The index is not
    // checked, so callers must stay within 0 to 7.
    static const Name names[8] = {
        Name::Create("texture0"), Name::Create("texture1"), Name::Create("texture2"), Name::Create("texture3"),
        Name::Create("texture4"), Name::Create("texture5"), Name::Create("texture6"), Name::Create("texture7"),
    };
    return names[index];
}

const RenderTexture* NoiseAt(RenderTexture* const* noiseTextures, int index)
{
    // An index outside 0 to 255 gives a null texture instead of reading past the generator's
    // array.
    if (noiseTextures == nullptr || index < 0 || index > 255)
        return nullptr;
    return noiseTextures[index];
}

} // namespace

NoiseTexture::~NoiseTexture()
{
    ReleaseRenderSurface();
}

void NoiseTexture::Load(const LoadTable& table)
{
    const int recordSize = table.GetInt("size", 0);
    // Negative sizes become 0 before the unsigned conversion; otherwise -1 would turn into a huge
    // size. A size of 0 means no surface.
    size = recordSize > 0 ? static_cast<uint32_t>(recordSize) : 0;
    normalMap = table.GetBool("normalMap", false);
    for (int i = 0; i < kLayerCount; ++i)
    {
        layers[i].level = table.GetArrayReal("levels", static_cast<unsigned>(i), 0.0f);
        layers[i].rate = table.GetArrayReal("rates", static_cast<unsigned>(i), 0.0f);
    }
    InitalizeSurface();
}

void NoiseTexture::InitalizeSurface()
{
    RenderDevice* device = CurrentDevice();
    if (device == nullptr)
        return;
    // The old surface goes before the size is checked, so an unusable size leaves no surface at
    // all. Without a device the function has already returned and the old surface stays.
    ReleaseRenderSurface();
    if (size == 0 || size > kMaxSize)
        return;
    const int side = static_cast<int>(size);
    renderSurface = device->CreateTextureSurface(side, side, RenderTextureFormatRGBA, RenderTextureFormatNone);
}

void NoiseTexture::ReleaseRenderSurface()
{
    if (renderSurface == nullptr)
        return;
    RenderDevice* device = CurrentDevice();
    // Without the device that made it the surface cannot be handed back;
    // forgetting it is all that is left.
    if (device != nullptr)
        device->DestroySurface(renderSurface);
    renderSurface = nullptr;
}

RenderTexture* NoiseTexture::GetTexture() const
{
    return renderSurface != nullptr ? renderSurface->GetTexture() : nullptr;
}

void NoiseTexture::UpdateLayers(unsigned textureCount)
{
    const int milliseconds = gEngine != nullptr ? gEngine->GetUpdateTime() : 0;
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    for (Layer& layer : layers)
    {
        // The update time is in seconds here, so a rate of 0.5 completes one blend in two seconds.
        layer.phase += seconds * layer.rate;
        if (!(layer.phase >= 1.0f))
            continue;
        // The old target becomes the new start, which keeps the picture continuous when the phase
        // wraps. Only the fraction carries over: a phase of 1.25 goes on at 0.25, and a long
        // update that spans several cycles still changes texture once.
        layer.from = layer.to;
        layer.phase -= std::floor(layer.phase);
        // The step stays 0 for a count of 0, which avoids a modulo by zero, and for counts above
        // 32766; the layer then keeps its target.
        unsigned step = 0;
        if (textureCount >= 1 && textureCount <= 32766)
            step = static_cast<unsigned>(Rand15()) % textureCount;
        // The step is added to the current index and wrapped: from 200 with step 100 and 256
        // textures gives 300 % 256 = 44. A step of 0 repeats the same texture, so that cycle shows
        // no change.
        const unsigned next = textureCount != 0
                                  ? (static_cast<unsigned>(layer.from) + step) % textureCount
                                  : static_cast<unsigned>(layer.from);
        layer.to = static_cast<int>(next);
    }
}

void NoiseTexture::SetShaderParams(GraphicsShader2* shader, RenderTexture* const* noiseTextures, int pass) const
{
    if (shader == nullptr)
        return;
    static const Name textureOffset = Name::Create("textureOffset");
    static const Name blendFactor = Name::Create("blendFactor");
    static const Name level = Name::Create("level");
    static const Name textureScale = Name::Create("textureScale");

    // The width of one surface texel in texture coordinates: 1/256 for a size of 256. Size 0 is
    // caught to avoid dividing by zero.
    shader->SetFloat(textureOffset, 0, size != 0 ? 1.0f / static_cast<float>(size) : 0.0f);
    const Layer* l = layers;
    if (PixelShaderVersion() >= 5)
    {
        for (int i = 0; i < kLayerCount; ++i)
        {
            // Even slots hold the start textures and odd slots the targets, so layer 2 uses
            // texture4 and texture5.
            shader->SetTexture(TextureParameter(2 * i), 0, NoiseAt(noiseTextures, l[i].from));
            shader->SetTexture(TextureParameter(2 * i + 1), 0, NoiseAt(noiseTextures, l[i].to));
        }
        shader->SetFloat4(blendFactor, 0, l[0].phase, l[1].phase, l[2].phase, l[3].phase);
        shader->SetFloat4(level, 0, l[0].level, l[1].level, l[2].level, l[3].level);
        shader->SetFloat4(textureScale, 0, 1.0f, 2.0f, 4.0f, 8.0f);
        return;
    }
    // Two layers a pass: the first of the pair fills three channels.
    const Layer& a = l[pass == 0 ? 0 : 2];
    // Pass 0 takes layers 0 and 1; any other pass takes layers 2 and 3.
    const Layer& b = l[pass == 0 ? 1 : 3];
    shader->SetTexture(TextureParameter(0), 0, NoiseAt(noiseTextures, a.from));
    shader->SetTexture(TextureParameter(1), 0, NoiseAt(noiseTextures, a.to));
    shader->SetTexture(TextureParameter(2), 0, NoiseAt(noiseTextures, b.from));
    shader->SetTexture(TextureParameter(3), 0, NoiseAt(noiseTextures, b.to));
    shader->SetFloat4(blendFactor, 0, a.phase, a.phase, a.phase, b.phase);
    shader->SetFloat4(level, 0, a.level, a.level, a.level, b.level);
    // The scales follow the layers, not the slots, so the two passes together cover the same 1, 2,
    // 4 and 8 as the single-pass path.
    if (pass == 0)
        shader->SetFloat4(textureScale, 0, 1.0f, 2.0f, 0.0f, 0.0f);
    else
        shader->SetFloat4(textureScale, 0, 4.0f, 8.0f, 0.0f, 0.0f);
}

} // namespace GAME
