// The canvas's frame-buffer filters: blur, alpha-mask blur and glow, all
// through the filter shader's styles and the canvas's temporary surfaces.
#include <algorithm>

#include "Engine/Core/Name.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

namespace {

// The count fixes the length of both tables and of the sampleOffset names. BlurPass also splits it
// by hand into two groups of four, so another count needs changes there as well.
constexpr int kTaps = 8;
// Texel offsets and weights of the separable blur; the weights sum to 1.
const float kTapOffsets[kTaps] = {-3.5f, -2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 3.5f};
// The table is symmetric and either half sums to 0.5 (0.10 + 0.11 + 0.14 + 0.15), so the two
// four-tap draws of BlurPass carry equal shares.
const float kTapWeights[kTaps] = {0.10f, 0.11f, 0.14f, 0.15f, 0.15f, 0.14f, 0.11f, 0.10f};
// 0.5 / threshold scales what passes the threshold; a threshold of 0 would
// make it infinite, so the division never goes below one step of 8 bits.
constexpr float kMinThresholdDivisor = 1.0f / 255.0f;

// Style and parameter names the filters look up in the filter shader. The strings must match the
// names the shader declares, because a style that isn't found makes the filters skip their
// drawing.
struct FilterNames
{
    Name normal = Name::Create("normal");
    Name alphaMask = Name::Create("alphaMask");
    Name extractHot = Name::Create("extractHot");
    // One name per tap, in tap order: the filters index this list with the same number as their
    // offset arrays.
    Name sampleOffset[kTaps] = {
        Name::Create("sampleOffset0"), Name::Create("sampleOffset1"), Name::Create("sampleOffset2"),
        Name::Create("sampleOffset3"), Name::Create("sampleOffset4"), Name::Create("sampleOffset5"),
        Name::Create("sampleOffset6"), Name::Create("sampleOffset7"),
    };
    Name sampleWeight0 = Name::Create("sampleWeight0");
    Name sampleWeight1 = Name::Create("sampleWeight1");
    Name texture = Name::Create("texture");
    Name blendDstFactor = Name::Create("blendDstFactor");
    Name extractConst = Name::Create("extractConst");
    Name saturation = Name::Create("saturation");
};

const FilterNames& Names()
{
    // A function-local static is built at the first call, so no Name is created during program
    // start-up, and C++ guarantees a single construction even when threads race for it.
    static const FilterNames names;
    return names;
}

// Both helpers dereference the surface and its texture unchecked. FilterSurface hands out only
// surfaces with a texture, and Blur tests its source before asking for the size.
int WidthOf(const RenderSurface* surface) { return surface->GetTexture()->GetWidth(); }
int HeightOf(const RenderSurface* surface) { return surface->GetTexture()->GetHeight(); }

} // namespace

// Gives a colour surface without a depth format, or null when it can't be had. Callers pass halved
// sizes, so a 1-pixel side arrives as 1 / 2 = 0 and is refused here. The upper limit is tested
// before the sizes are cast to int.
RenderSurface* GraphicsCanvas::FilterSurface(unsigned width, unsigned height)
{
    if (width == 0 || height == 0 || width > kMaxFilterSize || height > kMaxFilterSize)
        return nullptr;
    RenderSurface* surface = CreateTemporaryTextureSurface(static_cast<int>(width), static_cast<int>(height),
                                                           RenderTextureFormatRGBA, RenderTextureFormatNone);
    return surface != nullptr && surface->GetTexture() != nullptr ? surface : nullptr;
}

// Takes the copied size from the current viewport, so it must run before TargetWhole replaces both
// the viewport and the render target.
bool GraphicsCanvas::CopyViewportTo(RenderSurface* surface)
{
    if (currentRenderTarget == nullptr || surface == nullptr)
        return false;
    const Viewport viewport = GetViewport();
    const Rect area(0.0f, 0.0f, static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    return currentRenderTarget->CopyToTexture(surface->GetTexture(), &area, 0);
}

// Redirects drawing to the full area of the destination, without depth. It saves nothing: the
// filters keep the earlier viewport and target themselves and put them back.
void GraphicsCanvas::TargetWhole(RenderSurface* destination)
{
    SetRenderTarget(0, destination);
    SetDepthTarget(nullptr);
    SetViewport(Viewport(0, 0, WidthOf(destination), HeightOf(destination)));
}

// Parameters and textures must be set before this call, since Render comes ahead of the draw. The
// 0 to 1 rectangle is independent of the source size while the other is in destination pixels, so
// drawing into a smaller surface also does the downscaling.
void GraphicsCanvas::DrawFilterRect(RenderSurface* destination, const char* objectName)
{
    filterShader->Render(objectName);
    const Rect whole(0.0f, 0.0f, static_cast<float>(WidthOf(destination)), static_cast<float>(HeightOf(destination)));
    device->DrawTexturedRect(Rect(0.0f, 0.0f, 1.0f, 1.0f), whole, Color(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
}

// Draws one direction of the blur. Blur must already have begun the style on a filter shader that
// isn't null, and weights and offsets must hold kTaps entries. The caller's blendArgument applies
// to the first draw, or to the only one.
void GraphicsCanvas::BlurPass(RenderSurface* source, RenderSurface* destination, int blendArgument,
                              const float* weights, const Vec2* offsets)
{
    const FilterNames& names = Names();
    // Without a graphics engine the version is 0, which selects the path of two draws.
    const int version = graphics != nullptr ? graphics->GetPixelShaderVersion() : 0;
    TargetWhole(destination);
    filterShader->Begin();
    filterShader->SetFloat4(names.sampleWeight0, 0, weights[0], weights[1], weights[2], weights[3]);
    if (version < 5)
    {
        // Four taps a draw: the second draw adds the other four.
        for (int i = 0; i < 4; ++i)
            filterShader->SetFloat2(names.sampleOffset[i], 0, offsets[i]);
        filterShader->SetInt(names.blendDstFactor, 0, blendArgument);
        filterShader->SetTexture(names.texture, 0, source->GetTexture());
        DrawFilterRect(destination, "BlurFrameBuffer");
        // The second draw reuses the first four parameter slots for taps 4 to 7; the source
        // texture set above stays in place.
        filterShader->SetFloat4(names.sampleWeight0, 0, weights[4], weights[5], weights[6], weights[7]);
        for (int i = 0; i < 4; ++i)
            filterShader->SetFloat2(names.sampleOffset[i], 0, offsets[4 + i]);
        // Destination factor one keeps what the first draw left and adds to it. With the caller's
        // RenderBlendZero the first half of the taps would be lost.
        filterShader->SetInt(names.blendDstFactor, 0, RenderBlendOne);
        DrawFilterRect(destination, "BlurFrameBuffer");
    }
    else
    {
        filterShader->SetFloat4(names.sampleWeight1, 0, weights[4], weights[5], weights[6], weights[7]);
        for (int i = 0; i < kTaps; ++i)
            filterShader->SetFloat2(names.sampleOffset[i], 0, offsets[i]);
        filterShader->SetInt(names.blendDstFactor, 0, blendArgument);
        filterShader->SetTexture(names.texture, 0, source->GetTexture());
        DrawFilterRect(destination, "BlurFrameBuffer");
    }
    filterShader->End();
}

// Blurs vertically into a surface of half height, then horizontally into one that is also half as
// wide: 800 x 600 becomes 800 x 300, then 400 x 300. The caller's viewport and render target are
// put back afterwards.
RenderSurface* GraphicsCanvas::Blur(RenderSurface* source, float intensity)
{
    if (device == nullptr || source == nullptr || source->GetTexture() == nullptr)
        return nullptr;
    // A negative size would turn into a huge unsigned number; as 0 it is refused by FilterSurface.
    const unsigned width = static_cast<unsigned>(std::max(0, WidthOf(source)));
    const unsigned height = static_cast<unsigned>(std::max(0, HeightOf(source)));
    RenderSurface* tall = FilterSurface(width, height / 2);
    RenderSurface* result = FilterSurface(width / 2, height / 2);

    const Viewport savedViewport = GetViewport();
    RenderSurface* savedTarget = currentRenderTarget;
    // A negative style means not found, so it is tested before the cast to unsigned in Begin.
    const int style = filterShader != nullptr ? filterShader->FindStyleByName(Names().normal) : -1;
    if (style >= 0 && tall != nullptr && result != nullptr && filterShader->Begin(static_cast<unsigned>(style)))
    {
        float weights[kTaps];
        Vec2 offsets[kTaps];
        for (int i = 0; i < kTaps; ++i)
        {
            // The same scaled weights serve both passes, so the intensity enters twice: at 0.5 the
            // weights of either pass sum to 0.5, which makes 0.25 over the two.
            weights[i] = kTapWeights[i] * intensity;
            // Turns texels into texture coordinates of the source: with a height of 600 the
            // outermost tap lies 3.5 / 600, about 0.0058, away.
            offsets[i] = Vec2(0.0f, kTapOffsets[i] / static_cast<float>(height));
        }
        BlurPass(source, tall, RenderBlendZero, weights, offsets);
        // Dividing by the source width is right for the second pass because the tall surface kept
        // the full width.
        for (int i = 0; i < kTaps; ++i)
            offsets[i] = Vec2(kTapOffsets[i] / static_cast<float>(width), 0.0f);
        BlurPass(tall, result, RenderBlendZero, weights, offsets);
        filterShader->End();
    }
    SetViewport(savedViewport);
    SetRenderTarget(0, savedTarget);
    // Takes the filter's shaders off the device, so that later drawing doesn't run through them.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    return result;
}

// Copies the given rectangle of the current target and blurs the copy at intensity 1. The result
// has half the requested width and height. Saving and restoring the canvas state is left to Blur.
RenderSurface* GraphicsCanvas::BlurFrameBuffer(unsigned width, unsigned height, const Rect& source)
{
    if (device == nullptr || currentRenderTarget == nullptr)
        return nullptr;
    RenderSurface* copy = FilterSurface(width, height);
    if (copy == nullptr)
        return nullptr;
    if (!currentRenderTarget->CopyToTexture(copy->GetTexture(), &source, 0))
        return nullptr;
    return Blur(copy, 1.0f);
}

// Draws the alphaMask style from a full-size copy into a half-size surface, then blurs that, so
// the result has a quarter of the requested width and height.
RenderSurface* GraphicsCanvas::MaskFrameBuffer(unsigned width, unsigned height, const Rect& /*source*/)
{
    if (device == nullptr || currentRenderTarget == nullptr || filterShader == nullptr)
        return nullptr;
    const FilterNames& names = Names();
    const int style = filterShader->FindStyleByName(names.alphaMask);
    if (style < 0)
        return nullptr;
    RenderSurface* copy = FilterSurface(width, height);
    RenderSurface* mask = FilterSurface(width / 2, height / 2);
    if (copy == nullptr || mask == nullptr)
        return nullptr;

    // Saved before TargetWhole changes the viewport; Blur can't restore this one, since it sees
    // the viewport of the mask.
    const Viewport savedViewport = GetViewport();
    RenderSurface* savedTarget = currentRenderTarget;
    // The whole viewport, whatever rectangle was asked for.
    if (!CopyViewportTo(copy))
        return nullptr;
    if (filterShader->Begin(static_cast<unsigned>(style)))
    {
        // Half a texel of the copy. A mask pixel covers 2 x 2 texels and its centre lies on their
        // shared corner, so the four diagonal offsets reach the four texel centres; the other four
        // lie one whole texel away.
        const float x = 0.5f / static_cast<float>(width);
        const float y = 0.5f / static_cast<float>(height);
        const Vec2 offsets[kTaps] = {
            Vec2(x, y),
            Vec2(x, -y),
            Vec2(-x, y),
            Vec2(-x, -y),
            Vec2(2.0f * x, 0.0f),
            Vec2(-2.0f * x, 0.0f),
            Vec2(0.0f, 2.0f * y),
            Vec2(0.0f, -2.0f * y),
        };
        TargetWhole(mask);
        // This Begin nests inside the Begin that chose the style, hence the two End calls below,
        // the inner one first.
        filterShader->Begin();
        filterShader->SetTexture(names.texture, 0, copy->GetTexture());
        for (int i = 0; i < kTaps; ++i)
            filterShader->SetFloat2(names.sampleOffset[i], 0, offsets[i]);
        DrawFilterRect(mask, "AlphaMask");
        filterShader->End();
        filterShader->End();
    }
    // Must come before Blur, which saves the current target and returns to it; otherwise the mask
    // would stay the render target.
    SetRenderTarget(0, savedTarget);
    RenderSurface* result = Blur(mask, 1.0f);
    SetViewport(savedViewport);
    return result;
}

// Extracts the bright parts of the viewport at half size, blurs them and adds the glow to the
// current target. Missing objects, style or surfaces leave the picture as it was.
void GraphicsCanvas::HotBlurFrameBuffer(unsigned width, unsigned height, float threshold, float intensity,
                                        float saturation)
{
    // Limited to 0 ... 1; not a number counts as 0.
    const float limited = threshold > 0.0f ? std::min(threshold, 1.0f) : 0.0f;
    // A threshold of 0.8 gives keep 0.2 and scale 0.625. A threshold of 0 gives keep 1 and scale
    // 0.5 * 255 = 127.5, the largest scale possible.
    const float keep = 1.0f - limited;
    const float scale = 0.5f / std::max(limited, kMinThresholdDivisor);

    if (device == nullptr || currentRenderTarget == nullptr || filterShader == nullptr)
        return;
    const FilterNames& names = Names();
    const int style = filterShader->FindStyleByName(names.extractHot);
    if (style < 0)
        return;
    RenderSurface* copy = FilterSurface(width, height);
    RenderSurface* hot = FilterSurface(width / 2, height / 2);
    if (copy == nullptr || hot == nullptr)
        return;

    const Viewport savedViewport = GetViewport();
    RenderSurface* savedTarget = currentRenderTarget;
    if (!CopyViewportTo(copy))
        return;
    if (filterShader->Begin(static_cast<unsigned>(style)))
    {
        const float x = 0.5f / static_cast<float>(width);
        const float y = 0.5f / static_cast<float>(height);
        TargetWhole(hot);
        filterShader->Begin();
        filterShader->SetTexture(names.texture, 0, copy->GetTexture());
        const Vec2 corners[4] = {Vec2(x, y), Vec2(x, -y), Vec2(-x, y), Vec2(-x, -y)};
        for (int i = 0; i < 4; ++i)
            filterShader->SetFloat2(names.sampleOffset[i], 0, corners[i]);
        // The same boundary as in BlurPass: below version 5 the shader gets the four corner
        // offsets only.
        if (graphics != nullptr && graphics->GetPixelShaderVersion() > 4)
        {
            const Vec2 sides[4] = {Vec2(2.0f * x, 0.0f), Vec2(-2.0f * x, 0.0f), Vec2(0.0f, 2.0f * y),
                                   Vec2(0.0f, -2.0f * y)};
            for (int i = 0; i < 4; ++i)
                filterShader->SetFloat2(names.sampleOffset[4 + i], 0, sides[i]);
        }
        // The first three components carry the same keep value, the fourth carries the scale.
        filterShader->SetFloat4(names.extractConst, 0, keep, keep, keep, scale);
        filterShader->SetFloat(names.saturation, 0, saturation);
        DrawFilterRect(hot, "HotBlur");
        filterShader->End();
        filterShader->End();
    }
    SetRenderTarget(0, savedTarget);

    // An 800 x 600 copy gives a 400 x 300 hot surface and a 200 x 150 glow, which RenderRect
    // stretches back over the picture.
    RenderSurface* glow = Blur(hot, intensity);
    if (glow != nullptr && glow->GetTexture() != nullptr)
    {
        SetViewport(Viewport(static_cast<int>(offsetX), static_cast<int>(offsetY), static_cast<int>(virtualWidth),
                             static_cast<int>(virtualHeight)));
        const Rect area(0.0f, 0.0f, static_cast<float>(savedViewport.width), static_cast<float>(savedViewport.height));
        const Rect texels(0.0f, 0.0f, static_cast<float>(WidthOf(glow)), static_cast<float>(HeightOf(glow)));
        // Both blend factors are one, so the glow is added to what is already drawn and black
        // parts of it change nothing.
        RenderRect(area, texels, glow->GetTexture(), RenderBlendOne, RenderBlendOne, Color(1.0f, 1.0f, 1.0f, 1.0f),
                   false);
    }
    // Needed even without a glow, because the viewport was set to the hot surface's size above.
    SetViewport(savedViewport);
}

} // namespace GAME
