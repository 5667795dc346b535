/*
 * Holds the drawing rules shared by terrain pieces: how many passes a style takes, which layer a
 * pass draws, which style it is drawn with and which parameters a layer needs. Outside reflections
 * the count and the layer lookup both reserve pass 0 for depth, so the two have to change
 * together.
 */
#include "Engine/Terrain/TerrainPieceRendering.h"

#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Terrain/TerrainType.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

struct Styles
{
    Name ambient = Name::Create("ambientLightStyle");
    Name dDiffuse = Name::Create("dLightDiffuseStyle");
    Name pDiffuse = Name::Create("pLightDiffuseStyle");
    Name pSimple = Name::Create("pLightSimpleStyle");
    Name dDiffuseAmbient = Name::Create("dLightDiffuseAmbientStyle");
    Name pDiffuseAmbient = Name::Create("pLightDiffuseAmbientStyle");
    Name pSimpleAmbient = Name::Create("pLightSimpleAmbientStyle");
    Name fog = Name::Create("fogStyle");
    Name depth = Name::Create("depthStyle");
    Name alpha = Name::Create("alphaStyle");
    Name dShadowFilter = Name::Create("dShadowFilterStyle");
    Name pShadowFilter = Name::Create("pShadowFilterStyle");
    Name none = Name::Create("None");
};

const Styles& GetStyles()
{
    // Built on the first call, so the names do not depend on the order of static initialisation.
    static const Styles styles;
    return styles;
}

// World offsets repeat the ground textures every 10 units.
constexpr int kTextureRepeat = 10;
// Has to stay 1 / kTextureRepeat, so that a full repeat shifts by one whole texture.
constexpr float kTextureStep = 0.1f;

} // namespace

Name MapTerrainPieceStyle(int pass, const Name& style, const GraphicsLight* light, bool lowQuality,
                          bool fogOnFirstPass)
{
    const Styles& s = GetStyles();
    if (pass >= 1)
        return style == s.fog ? s.none : style;
    // No light counts as casting shadows, so fog drawn without a light gets past the shadow test
    // below.
    const bool castsShadows = light == nullptr || light->GetCastsShadows();
    if (style == s.ambient)
        return s.depth;
    if (lowQuality)
    {
        if (style == s.dDiffuse || style == s.pDiffuse || style == s.pSimple)
            return s.depth;
    }
    else
    {
        if (style == s.pSimple)
            return s.alpha;
        if (style == s.dDiffuseAmbient || style == s.pDiffuseAmbient || style == s.pSimpleAmbient)
            return s.depth;
    }
    // In high quality dLightDiffuseStyle ends here as alphaStyle for a light without shadows, but
    // becomes dShadowFilterStyle below for one that casts them.
    if (!castsShadows)
        return lowQuality ? s.depth : s.alpha;
    if (lowQuality)
    {
        if (style == s.dDiffuseAmbient)
            return s.dShadowFilter;
        if (style == s.pDiffuseAmbient || style == s.pSimpleAmbient)
            return s.pShadowFilter;
    }
    else
    {
        if (style == s.dDiffuse)
            return s.dShadowFilter;
        if (style == s.pDiffuse)
            return s.pShadowFilter;
    }
    if (style == s.fog && fogOnFirstPass)
        return s.fog;
    return s.none;
}

void SetTerrainLayerParams(GraphicsShader2* shader, const TerrainBase& terrain, unsigned layer)
{
    static const Name kOpacityTexture = Name::Create("opacityTexture");
    static const Name kTextureOffset = Name::Create("textureOffset");
    static const Name kTextureScale = Name::Create("textureScale");
    if (shader == nullptr)
        return;
    shader->SetTexture(kOpacityTexture, 0, terrain.GetLayerOpacityTexture(layer));
    float offsetX = 0.0f, offsetZ = 0.0f;
    if (const Region* region = terrain.GetRegion())
    {
        const IntVec3& offset = region->GetOffsetFromWorld();
        // An offset of 23 leaves 3 and shifts by 0.3; -23 gives -0.3, as the remainder keeps the
        // sign.
        offsetX = static_cast<float>(offset.x % kTextureRepeat) * kTextureStep;
        offsetZ = static_cast<float>(offset.z % kTextureRepeat) * kTextureStep;
    }
    shader->SetFloat2(kTextureOffset, 0, offsetX, offsetZ);
    // 65 samples make 64 squares and a scale of 1/64. Fewer than two samples count as one square,
    // which avoids a division by zero.
    const float cellsX = static_cast<float>(terrain.GetNumXSamples() > 1 ? terrain.GetNumXSamples() - 1 : 1);
    const float cellsZ = static_cast<float>(terrain.GetNumYSamples() > 1 ? terrain.GetNumYSamples() - 1 : 1);
    shader->SetFloat2(kTextureScale, 0, 1.0f / cellsX, 1.0f / cellsZ);
    if (const TerrainType* type = terrain.GetLayerTerrainType(layer))
        type->SetShaderParams(shader, 0);
}

int TerrainPiecePassCount(const std::vector<unsigned>& layers, const Name& style)
{
    static const Name kReflection = Name::Create("reflectionStyle");
    const int count = static_cast<int>(layers.size());
    return style == kReflection ? count : count + 1;
}

int TerrainPiecePassLayer(const std::vector<unsigned>& layers, int pass, bool reflection)
{
    const int count = static_cast<int>(layers.size());
    // With three layers, passes 1, 2 and 3 take slots 2, 1 and 0, and pass 0 gets -1; reflections
    // take slots 0, 1 and 2 from pass 0 on.
    const int slot = reflection ? pass : (pass >= 1 ? count - pass : -1);
    return slot >= 0 && slot < count ? static_cast<int>(layers[static_cast<std::size_t>(slot)]) : -1;
}

} // namespace GAME
