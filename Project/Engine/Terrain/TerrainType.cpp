/*
 * Turns a terrain layer's record into textures and shader parameters. Load only reads names and
 * numbers; LoadTextures must follow it to fetch the files, and until then the shader setters have
 * no textures to bind. The texture lists and the blade texture hold what was loaded, and the
 * destructor gives it back. Bump maps are optional and depend on the pixel shader version, so
 * ReloadBumpmaps can replace them alone.
 */
#include "Engine/Terrain/TerrainType.h"

#include <cmath>

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(TerrainType, Object)

namespace {

constexpr float kByteToUnit = 0.003921569f;
constexpr float kPercent = 0.01f;

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

// Gives null for an empty path or when there is no graphics engine, so a record that names no
// texture loads nothing and callers need only test the result.
const GraphicsTexture* LoadTextureFile(const std::string& path)
{
    GraphicsEngine* graphics = Graphics();
    return graphics != nullptr && !path.empty() ? graphics->LoadTexture(path) : nullptr;
}

void UnloadTextureFile(const GraphicsTexture* texture)
{
    if (GraphicsEngine* graphics = Graphics(); graphics != nullptr && texture != nullptr)
        graphics->UnloadTexture(texture);
}

bool BumpMapsSupported()
{
    GraphicsEngine* graphics = Graphics();
    return graphics != nullptr && graphics->GetPixelShaderVersion() >= TerrainType::kBumpMapShaderVersion;
}

void Enqueue(const GraphicsTexture* texture)
{
    ResourceLoader* loader = gEngine != nullptr ? gEngine->GetResourceLoader() : nullptr;
    if (loader != nullptr && texture != nullptr)
        loader->EnqueueResource(texture, ResourcePriority::High, true, true);
}

} // namespace

TerrainType::TerrainType() = default;

TerrainType::~TerrainType()
{
    for (const GraphicsTexture* texture : textures)
        UnloadTextureFile(texture);
    UnloadBumpMaps();
    UnloadTextureFile(bladeTexture);
}

PhysicsSurface TerrainType::ParseSurface(const std::string& text)
{
    // The position in this list is the enum value, so the order must match PhysicsSurface: "Dirt"
    // is at index 2 and becomes the surface with value 2. The comparison is exact, and "dirt"
    // gives None.
    static const char* const kNames[] = {"Unwalkable", "Grass", "Dirt", "Sand", "Snow", "Stone", "Wood", "Water"};
    for (uint32_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i)
        if (text == kNames[i])
            return static_cast<PhysicsSurface>(i);
    return PhysicsSurface::None;
}

void TerrainType::Load(const LoadTable& table)
{
    Object::Load(table);
    textureFileName = table.GetValue("TextureFileName1", "");
    bumpMapFileName = table.GetValue("BumpMapFileName1", "");
    bladeTextureFileName = table.GetValue("BladeTextureFileName", "");
    actorName = table.GetValue("ActorName", "");
    // Records hold colours as bytes from 0 to 255, scaled here to about 0 to 1; 51 becomes about
    // 0.2. Alpha is not read and keeps its initial 1.
    miniMapColor.red = static_cast<float>(table.GetInt("minimapRed", 0)) * kByteToUnit;
    miniMapColor.green = static_cast<float>(table.GetInt("minimapGreen", 0)) * kByteToUnit;
    miniMapColor.blue = static_cast<float>(table.GetInt("minimapBlue", 0)) * kByteToUnit;
    std::vector<int> probabilities;
    table.GetArrayInt("VariationProbability", probabilities);
    variationProbability.assign(probabilities.begin(), probabilities.end());
    table.GetArrayReal("VariationClumpiness", variationClumpiness);
    table.GetArrayReal("NoiseScale", noiseScale);
    minimumBladeOpacity = table.GetInt("MinimumBladeOpacity", 0);
    bladeSpacing = static_cast<uint32_t>(table.GetInt("BladeSpacing", 0));
    // A record without this entry gets one variation, not the zero the member starts with.
    bladeVariations = static_cast<uint32_t>(table.GetInt("BladeVariations", 1));
    bladeWidth = table.GetFloat("BladeWidth", 1.0f);
    bladeHeight = table.GetFloat("BladeHeight", 1.5f);
    surface = ParseSurface(table.GetValue("surfaceType", ""));
}

void TerrainType::LoadTextures()
{
    // One entry is added for each successful load, because the destructor unloads once for each
    // entry. A failed load adds nothing, which keeps null out of the list that SetShaderParams and
    // PreLoad read.
    if (const GraphicsTexture* texture = LoadTextureFile(textureFileName))
        textures.push_back(texture);
    if (BumpMapsSupported())
        if (const GraphicsTexture* bump = LoadTextureFile(bumpMapFileName))
            bumpMaps.push_back(bump);
    if (!bladeTextureFileName.empty())
    {
        // A second call must not leak the first blade texture.
        UnloadTextureFile(bladeTexture);
        bladeTexture = LoadTextureFile(bladeTextureFileName);
    }
}

void TerrainType::UnloadBumpMaps()
{
    for (const GraphicsTexture* bump : bumpMaps)
        UnloadTextureFile(bump);
    bumpMaps.clear();
}

void TerrainType::ReloadBumpmaps()
{
    // The old maps go first whatever the shader version is. If bump maps are no longer supported
    // the list stays empty, and SetShaderParams then leaves the bump texture unset.
    UnloadBumpMaps();
    if (BumpMapsSupported())
        if (const GraphicsTexture* bump = LoadTextureFile(bumpMapFileName))
            bumpMaps.push_back(bump);
}

void TerrainType::PreLoad(bool inFirst)
{
    if (!inFirst)
        return;
    for (const GraphicsTexture* texture : textures)
        Enqueue(texture);
    for (const GraphicsTexture* bump : bumpMaps)
        Enqueue(bump);
    Enqueue(bladeTexture);
}

void TerrainType::SetShaderParams(GraphicsShader2* shader, int /*unused*/) const
{
    static const Name kBaseTexture = Name::Create("baseTexture");
    static const Name kBumpTexture = Name::Create("bumpTexture");
    if (shader == nullptr)
        return;
    if (!textures.empty())
        shader->SetTexture(kBaseTexture, 0, textures.front()->GetTexture());
    if (!bumpMaps.empty())
        shader->SetTexture(kBumpTexture, 0, bumpMaps.front()->GetTexture());
}

void TerrainType::SetGrassShaderParams(GraphicsShader2* shader) const
{
    static const Name kBaseTexture = Name::Create("baseTexture");
    static const Name kBladeHeight = Name::Create("bladeHeight");
    if (shader == nullptr)
        return;
    if (bladeTexture != nullptr)
        shader->SetTexture(kBaseTexture, 0, bladeTexture->GetTexture());
    shader->SetFloat(kBladeHeight, 0, bladeHeight);
}

int TerrainType::GetRandomTexture(int seed) const
{
    // The weights count only when there is one for each variation. Otherwise the choice is an even
    // one by remainder: seed 7 with 3 variations gives 1. The cast to unsigned keeps a negative
    // seed from giving a negative index, and zero variations are caught before the division.
    if (bladeVariations != variationProbability.size())
        return bladeVariations == 0 ? 0 : static_cast<int>(static_cast<uint32_t>(seed) % bladeVariations);
    int64_t sum = 0;
    for (int32_t entry : variationProbability)
        sum += entry;
    // A zero sum would be a division by zero in the remainder below.
    if (variationProbability.empty() || sum == 0)
        return 0;
    // The seed is reduced to a place on a line as long as the weights together, and the variation
    // whose stretch covers that place is chosen. With weights 50, 30 and 20, seed 157 gives 57;
    // the first stretch is 0 to 49 and the second 50 to 79, so the result is 1. A weight of 0 has
    // an empty stretch and is never chosen.
    const int64_t h = static_cast<int64_t>(seed) % sum;
    int64_t total = 0;
    for (std::size_t j = 0; j < variationProbability.size(); ++j)
    {
        if (total <= h && h < total + variationProbability[j])
            return static_cast<int>(j);
        total += variationProbability[j];
    }
    // Reached when no stretch covers the place, as with a negative seed, whose remainder can be
    // below 0.
    return 0;
}

unsigned TerrainType::GetMinimumBladeOpacity() const
{
    // The record gives a percentage and the result is on the 0 to 255 scale, with the fraction cut
    // off: 50 gives 127.5 and so 127.
    return static_cast<unsigned>(std::trunc(static_cast<float>(minimumBladeOpacity) * kPercent * 255.0f));
}

} // namespace GAME
