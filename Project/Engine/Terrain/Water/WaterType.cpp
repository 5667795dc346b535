/*
 * Holds the values that describe one kind of water, stores them as a binary record and turns them
 * into shader parameters, opacity and flow velocity. Update loads the textures the first time it
 * runs on the main thread, then sets the scroll phase that SetShaderParams adds to the texture
 * offset. Copying, assigning and resetting go through CopyValues, which leaves textures alone, so
 * each object loads and releases its own. After a file name changes, the matching reload method is
 * what swaps the texture already held.
 */
#include "Engine/Terrain/Water/WaterType.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/Name.h"
#include "Engine/Core/Thread.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Scene/GraphicsNoiseGen.h"
#include "Engine/Scene/NoiseTexture.h"

namespace GAME {

namespace {

// One over 180. Multiplied by kPi it gives radians: 90 degrees becomes 0.5 and then 1.5708.
constexpr float kDegreesToHalfTurns = 0.0055555557f;
constexpr float kPi = 3.1415927f;

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

// Truncates toward zero, so the sign is kept: 2.75 gives 0.75 and -2.75 gives -0.75.
float Fraction(float value)
{
    return value - std::trunc(value);
}

} // namespace

WaterType::WaterType() = default;

WaterType::WaterType(const std::string& name) : typeName(name) {}

// The members CopyValues skips keep their initial values, so the copy counts as not loaded and
// fetches its own textures at its first main-thread Update.
WaterType::WaterType(const WaterType& other)
{
    CopyValues(other);
}

WaterType& WaterType::operator=(const WaterType& other)
{
    if (this != &other)
        CopyValues(other);
    return *this;
}

WaterType::~WaterType()
{
    ReleaseResources();
}

// Leaves out both textures, resourcesLoaded and lastUpdateFrame. A new saved value has to be added
// here as well as in Load and Save, or copies and SetDefaultValues will miss it.
void WaterType::CopyValues(const WaterType& other)
{
    minDepthOpacity = other.minDepthOpacity;
    maxDepthOpacity = other.maxDepthOpacity;
    minDepth = other.minDepth;
    maxDepth = other.maxDepth;
    scrollSpeed = other.scrollSpeed;
    smoothness = other.smoothness;
    specularity = other.specularity;
    reflectivity = other.reflectivity;
    direction = other.direction;
    textureScale = other.textureScale;
    waterColor = other.waterColor;
    typeName = other.typeName;
    skyMapFilename = other.skyMapFilename;
    noiseTextureName = other.noiseTextureName;
    scrollOffset = other.scrollOffset;
}

void WaterType::SetDefaultValues()
{
    const std::string name = typeName;
    // CopyValues overwrites the name too, so the default object is built with the current one. The
    // scroll offset returns to 0 as well.
    CopyValues(WaterType(name));
}

bool WaterType::Load(BinaryReader& reader)
{
    reader.ReadUInt32();
    // The order is the file format and must match Save: the version and 14 floats take 60 bytes
    // before the first string.
    float* const values[] = {&minDepthOpacity, &maxDepthOpacity, &minDepth, &maxDepth, &scrollSpeed,
                             &smoothness,      &specularity,     &reflectivity, &direction};
    for (float* value : values)
        *value = reader.ReadFloat();
    textureScale.x = reader.ReadFloat();
    textureScale.y = reader.ReadFloat();
    waterColor.red = reader.ReadFloat();
    waterColor.green = reader.ReadFloat();
    waterColor.blue = reader.ReadFloat();
    // A name that cannot be read leaves the record cut short: the reader
    // fails rather than read on from the middle of it.
    for (std::string* text : {&typeName, &skyMapFilename, &noiseTextureName})
        if (!reader.ReadString(*text))
            reader.SetFailed();
    return true;
}

void WaterType::Save(BinaryWriter& writer) const
{
    writer.WriteUInt32(kRecordVersion);
    for (float value : {minDepthOpacity, maxDepthOpacity, minDepth, maxDepth, scrollSpeed, smoothness, specularity,
                        reflectivity, direction, textureScale.x, textureScale.y, waterColor.red, waterColor.green,
                        waterColor.blue})
        writer.WriteFloat(value);
    writer.WriteString(typeName);
    writer.WriteString(skyMapFilename);
    writer.WriteString(noiseTextureName);
}

void WaterType::LoadResources()
{
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    // Set before the loads and whatever they return, so a missing texture is not looked up again
    // on every Update. The early return above leaves it false, so loading is retried once graphics
    // exist.
    resourcesLoaded = true;
    // A texture already held is kept; loading over it would lose the pointer needed to release it.
    if (skyMap == nullptr)
        skyMap = graphics->LoadTexture(skyMapFilename);
    if (noiseTexture == nullptr)
        noiseTexture = GraphicsNoiseGen::Get()->GetNoiseTexture(noiseTextureName.c_str());
}

// Without graphics the old sky map stays in place.
void WaterType::ReloadSkyMap()
{
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    if (skyMap != nullptr)
        graphics->UnloadTexture(skyMap);
    skyMap = graphics->LoadTexture(skyMapFilename);
}

void WaterType::ReloadNoise()
{
    if (noiseTexture != nullptr)
        GraphicsNoiseGen::Get()->ReleaseNoiseTexture(noiseTexture);
    noiseTexture = GraphicsNoiseGen::Get()->GetNoiseTexture(noiseTextureName.c_str());
}

void WaterType::ReleaseResources()
{
    GraphicsEngine* graphics = Graphics();
    if (graphics != nullptr && skyMap != nullptr)
        graphics->UnloadTexture(skyMap);
    skyMap = nullptr;
    // During shutdown the noise generator may not exist, so it is asked for only if it has been
    // created. The pointer is cleared either way.
    if (noiseTexture != nullptr && GraphicsNoiseGen::HasInstantiated())
        GraphicsNoiseGen::Get()->ReleaseNoiseTexture(noiseTexture);
    noiseTexture = nullptr;
}

void WaterType::Update()
{
    // Off the main thread only the scroll advances, and the flag stays false for a later call to
    // load the textures.
    if (!resourcesLoaded && IsMainThread())
        LoadResources();
    UpdateScroll(gEngine != nullptr ? gEngine->GetFrameCount() : 0, GetGameTime());
}

// Many elements can share a type, so repeated calls within a frame return early. As
// lastUpdateFrame starts at 0, frame 0 leaves a new type's offset untouched.
void WaterType::UpdateScroll(uint32_t frame, int gameTimeMs)
{
    if (frame == lastUpdateFrame)
        return;
    // Taken from total game time rather than added up per frame, so skipped frames cause no drift.
    // At speed 1 and scale 16, 20000 ms is 20 / 16 = 1.25 tiles, leaving 0.25.
    const float x = static_cast<float>(gameTimeMs) * 0.001f * scrollSpeed / textureScale.x;
    scrollOffset = Fraction(x);
    lastUpdateFrame = frame;
}

void WaterType::SetShaderParams(GraphicsShader2* shader, const IntVec3& regionOffset) const
{
    if (shader == nullptr)
        return;
    static const Name surfaceParams = Name::Create("surfaceParams");
    static const Name waterColorName = Name::Create("waterColor");
    static const Name textureScaleName = Name::Create("textureScale");
    static const Name textureDirection = Name::Create("textureDirection");
    static const Name depthParams = Name::Create("depthParams");
    static const Name textureOffset = Name::Create("textureOffset");
    static const Name skyTexture = Name::Create("skyTexture");
    static const Name bumpTexture = Name::Create("bumpTexture");

    shader->SetFloat3(surfaceParams, 0, smoothness, specularity, reflectivity);
    shader->SetFloat3(waterColorName, 0, waterColor.red, waterColor.green, waterColor.blue);
    // Sent as tiles per unit: a scale of 16 becomes 0.0625.
    shader->SetFloat2(textureScaleName, 0, 1.0f / textureScale.x, 1.0f / textureScale.y);
    const float angle = direction * kDegreesToHalfTurns * kPi;
    shader->SetFloat2(textureDirection, 0, std::cos(angle), std::sin(angle));
    shader->SetFloat4(depthParams, 0, minDepth, maxDepth, minDepthOpacity, maxDepthOpacity);
    // Dropping whole tiles keeps the pattern continuous from region to region while the numbers
    // stay small: an offset of 100 at scale 16 is 6.25 tiles, sent as 0.25. Scrolling moves only
    // the first coordinate; the direction is sent separately.
    shader->SetFloat2(textureOffset, 0,
                      Fraction(static_cast<float>(regionOffset.x) / textureScale.x) + scrollOffset,
                      Fraction(static_cast<float>(regionOffset.z) / textureScale.y));
    shader->SetTexture(skyTexture, 0, skyMap != nullptr ? skyMap->GetTexture() : nullptr);
    if (noiseTexture != nullptr)
    {
        shader->SetTexture(bumpTexture, 0, noiseTexture->GetTexture());
        // Requested here, so noise is marked for updating only when a type using it is sent to a
        // shader.
        noiseTexture->SetNeedsUpdate(true);
    }
}

float WaterType::CalculateOpacity(float depth) const
{
    const float d = std::max(depth - minDepth, 0.0f);
    // A floor of 1 avoids dividing by zero when both depths are equal; it also stretches a
    // narrower band to one unit.
    const float range = std::max(maxDepth - minDepth, 1.0f);
    const float t = std::min(d / range, 1.0f);
    // With the defaults, depth 2.5 gives t = 0.5 and opacity 0.4. Depths outside the band take the
    // nearer end's opacity.
    return (1.0f - t) * minDepthOpacity + t * maxDepthOpacity;
}

// Uses the same angle as SetShaderParams, so both must change together: direction 90 at speed 2
// gives about (0, 2).
Vec2 WaterType::CalculateVelocity() const
{
    const float angle = direction * kDegreesToHalfTurns * kPi;
    return Vec2(std::cos(angle) * scrollSpeed, std::sin(angle) * scrollSpeed);
}

} // namespace GAME
