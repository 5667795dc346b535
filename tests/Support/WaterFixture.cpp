/*
 * Prepares what a water test works on: shader files, waters, ground and plain copies of device
 * buffers. SetUp brings the engine up first, because the shader bytes carry the generation name
 * that the graphics engine reports, then stores the same bytes under three shader names. Waters
 * and terrain pass through the engine's own Load and Save by way of in-memory readers and writers,
 * so a test can compare bytes without a file. TearDown undoes this in reverse order, water types
 * before engine.
 */
#include "Support/WaterFixture.h"

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Terrain/Water/WaterTypeManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Writers/SshWriter.h"
#include "Writers/TerrainWriter.h"

namespace GAME {

namespace {

std::vector<uint8_t> WaterShaderFile(const std::string& generation)
{
    // Order matters: a style refers to a parameter by its place in this list, counted from 0.
    // reflectTexture must stay the ninth entry to be parameter 8 below.
    const std::vector<std::pair<const char*, uint32_t>> parameters = {
        {"surfaceParams", SshFloat3},        {"waterColor", SshFloat3},          {"textureScale", SshFloat2},
        {"textureDirection", SshFloat2},     {"depthParams", SshFloat4},         {"textureOffset", SshFloat2},
        {"skyTexture", SshDeviceTexture},    {"bumpTexture", SshDeviceTexture},  {"reflectTexture", SshDeviceTexture},
        {"baseTexture", SshDeviceTexture},   {"objectToWorldMatrix", SshFloat4x4}, {"objectToScreenMatrix", SshFloat4x4},
    };
    std::vector<SshParameter> declared;
    for (const auto& [name, type] : parameters)
    {
        SshParameter parameter;
        parameter.name = name;
        parameter.type = type;
        declared.push_back(parameter);
    }
    std::vector<SshStyle> styles;
    // Sort orders follow the list and start at 1, so emissiveStyle gets 1 and bumpStyle gets 8.
    // The search for "Reflect" is case-sensitive and matches just waterBlockReflectStyle and
    // waterPathReflectStyle.
    uint32_t order = 1;
    for (const char* name : {"emissiveStyle", "fogStyle", "waterBlockStyle", "waterBlockReflectStyle",
                             "waterPathStyle", "waterPathReflectStyle", "blendStyle", "bumpStyle"})
    {
        SshStyle style;
        style.name = name;
        style.sortOrder = order++;
        // The reflect styles sample the reflection (parameter 8) at stage 0.
        if (std::string(name).find("Reflect") != std::string::npos)
            style.states = {{0, 0, 0, 8}};
        styles.push_back(style);
    }
    SshWriter writer;
    writer.BeginSection(generation);
    writer.AddParameters(declared);
    writer.AddConstants({});
    writer.AddStyles(styles);
    return writer.GetBytes();
}

} // namespace

void WaterFixture::SetUp()
{
    // Leaves SetUp when the base set-up failed fatally; the next line would otherwise use an
    // engine that may not exist.
    ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
    const std::vector<uint8_t> file = WaterShaderFile(engine->GetGraphicsEngine()->GetGenerationName());
    for (const char* name : {Water::kWaterShader, Water::kWavesShader, WaterRippleSet::kShaderName})
        WriteData(name, file);
}

// An empty result means either a null shader or a parameter with no set value; the caller cannot
// tell the two apart.
std::vector<float> WaterFixture::Floats(const GraphicsShader2* shader, const char* name)
{
    const GraphicsShader2::Value* value = shader != nullptr ? shader->GetSetValue(Name::Create(name)) : nullptr;
    if (value == nullptr)
        return {};
    return value->floats;
}

void WaterFixture::TearDown()
{
    // Must come before the base class's teardown, so that the water types go before the engine
    // does.
    WaterTypeManager::Destroy();
    InitializedEngineFixture::TearDown();
}

std::unique_ptr<Water> WaterFixture::MakeWater(unsigned sizeX, unsigned sizeZ, const TerrainBase* ground)
{
    auto water = std::make_unique<Water>(nullptr);
    water->Initialize(sizeX, sizeZ, ground, nullptr);
    return water;
}

// The water comes back even when Load refuses the bytes, so a test can look at what a failed load
// left behind. Without `loaded` the failure goes unreported.
std::unique_ptr<Water> WaterFixture::LoadWater(const std::vector<uint8_t>& bytes, unsigned sizeX, unsigned sizeZ,
                                               bool* loaded, const TerrainBase* ground)
{
    auto water = MakeWater(sizeX, sizeZ, ground);
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const bool ok = water->Load(reader);
    if (loaded != nullptr)
        *loaded = ok;
    return water;
}

std::vector<uint8_t> WaterFixture::SaveWater(Water& water)
{
    BinaryWriter writer(1024u);
    water.Save(writer);
    return writer.GetBytes();
}

// Samples are stored row by row with x running fastest: for n = 3, height(1, 2) lands at index 2 *
// 3 + 1 = 7.
std::unique_ptr<TerrainRT> WaterFixture::Ground(uint32_t n, const std::function<float(float, float)>& height)
{
    std::vector<float> heights;
    for (uint32_t z = 0; z < n; ++z)
        for (uint32_t x = 0; x < n; ++x)
            heights.push_back(height(static_cast<float>(x), static_cast<float>(z)));
    const std::vector<uint8_t> bytes = TerrainWriter::RunTimeTerrain(TerrainWriter::Heights(n, n, heights));
    BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
    auto terrain = std::make_unique<TerrainRT>(nullptr);
    // EXPECT rather than ASSERT, since ASSERT's bare return does not compile in a function that
    // returns a value. After a failed load the terrain is still returned.
    EXPECT_TRUE(terrain->Load(reader, 13));
    return terrain;
}

// The caller must keep `count` within the buffer, as nothing here checks it. A null buffer or a
// refused lock gives an empty list. The vertices are decoded into copies, so they stay valid after
// Unlock.
std::vector<WaterVertex> WaterFixture::ReadVertices(RenderVertexBuffer* buffer, uint32_t count)
{
    std::vector<WaterVertex> vertices;
    if (buffer == nullptr)
        return vertices;
    const auto* bytes = static_cast<const uint8_t*>(buffer->Lock(0, 0, 0));
    if (bytes == nullptr)
        return vertices;
    for (uint32_t i = 0; i < count; ++i)
        vertices.push_back(WaterVertex::Read(bytes + i * WaterVertex::kSize));
    buffer->Unlock();
    return vertices;
}

std::vector<uint16_t> WaterFixture::ReadIndices(RenderIndexBuffer* buffer)
{
    std::vector<uint16_t> indices;
    if (buffer == nullptr)
        return indices;
    const uint16_t* data = buffer->Lock();
    if (data == nullptr)
        return indices;
    // The size is halved because each index takes two bytes: a size of 12 gives 6 indices.
    indices.assign(data, data + buffer->GetSize() / 2);
    buffer->Unlock();
    return indices;
}

} // namespace GAME
