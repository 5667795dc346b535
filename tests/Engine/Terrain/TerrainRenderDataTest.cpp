/*
 * Runs terrain types and the run-time terrain on a headless device and checks what they hold:
 * values read from type records, texture references, the surface a ray reports, and the buffers
 * and textures made for drawing. Tests either create a type from a database record or have Load
 * build a terrain from bytes in memory, whose layers name the same records. Reading a terrain and
 * making its render data are separate steps, and opacity textures need both, in that order.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/GraphicsLight.h"
#include "Engine/Terrain/TerrainBlock.h"
#include "Engine/Terrain/TerrainPlug.h"
#include "Engine/Terrain/TerrainRT.h"
#include "Engine/Terrain/TerrainTile.h"
#include "Engine/Terrain/TerrainType.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Writers/ArzWriter.h"
#include "Writers/DdsWriter.h"
#include "Writers/TerrainWriter.h"

namespace GAME {
namespace {

const char* const kGrass = "records\\terrain\\grass.dbr";
const char* const kRock = "records\\terrain\\rock.dbr";
const char* const kBlades = "records\\terrain\\blades.dbr";
const char* const kFour = "records\\terrain\\four.dbr";

// An engine on the headless device with a database of terrain types and
// their textures.
class TerrainRenderDataTest : public EngineFixture
{
protected:
    // The database and the textures must be in the folder before Initialize, which starts the
    // engine on them. The device control is reset first so that counts from an earlier test do not
    // carry over.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        ArzWriter database;
        database.AddRecord(kGrass, ArzRecord(database)
                                       .Strings("Class", {"TerrainType"})
                                       .Strings("surfaceType", {"Grass"})
                                       .Strings("TextureFileName1", {"Terrain/grass.dds"})
                                       .Strings("BumpMapFileName1", {"Terrain/bump.dds"})
                                       .Ints("minimapRed", {255})
                                       .Ints("minimapGreen", {128})
                                       .Ints("minimapBlue", {0})
                                       .GetBytes());
        database.AddRecord(kRock, ArzRecord(database)
                                      .Strings("Class", {"TerrainType"})
                                      .Strings("surfaceType", {"Stone"})
                                      .GetBytes());
        // Differs from grass where reading can go wrong: a surface name in lower case, an opacity
        // in percent, and a weight of 0 among the variations.
        database.AddRecord(kBlades, ArzRecord(database)
                                        .Strings("Class", {"TerrainType"})
                                        .Strings("surfaceType", {"grass"})
                                        .Strings("BladeTextureFileName", {"Terrain/blade.dds"})
                                        .Ints("BladeVariations", {3})
                                        .Ints("VariationProbability", {1, 0, 3})
                                        .Ints("MinimumBladeOpacity", {50})
                                        .Ints("BladeSpacing", {4})
                                        .Strings("ActorName", {"Bush"})
                                        .GetBytes());
        database.AddRecord(kFour, ArzRecord(database)
                                      .Strings("Class", {"TerrainType"})
                                      .Ints("BladeVariations", {4})
                                      .Ints("VariationProbability", {5, 5, 5})
                                      .GetBytes());
        folder.WriteFile("data/database.arz", database.Build());
        for (const char* texture : {"Terrain/grass.dds", "Terrain/bump.dds", "Terrain/blade.dds"})
            WriteData(texture, WriteSolidDds(4, 4, 10, 20, 30, 255, false));
        ASSERT_NO_FATAL_FAILURE(Initialize());
    }
    void TearDown() override
    {
        // Shutting the engine down comes first, so the reset also clears what the shutdown leaves
        // recorded. control is null when SetUp stopped early.
        EngineFixture::TearDown();
        if (control != nullptr)
            control->Reset();
    }

    // Writes the form to bytes and reads it back. The bytes die with this call, so the terrain may
    // keep no pointer into them. A failed load is reported, but the terrain is still returned.
    std::unique_ptr<TerrainRT> Load(const TerrainWriter::RunTime& form)
    {
        const std::vector<uint8_t> bytes = TerrainWriter::RunTimeTerrain(form);
        BinaryReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        auto terrain = std::make_unique<TerrainRT>(nullptr);
        EXPECT_TRUE(terrain->Load(reader, 13));
        return terrain;
    }
    // The object manager makes the type, so the test must give it back through DestroyObjectEx.
    TerrainType* MakeType(const char* record)
    {
        return ObjectManager::Get()->CreateObjectFromFile<TerrainType>(record, 0, true);
    }
    // Live references of the texture manager's resource of that file, 0 when
    // it holds none.
    unsigned References(const std::string& name) const
    {
        std::vector<ResourceReference> list;
        engine->GetGraphicsEngine()->GetTextureManager()->AppendResourceList(list);
        for (const ResourceReference& entry : list)
            if (entry.resource != nullptr && entry.resource->GetFileName() == name)
                return entry.referenceCount;
        return 0;
    }

    NullDeviceControl* control = nullptr;
};

TEST_F(TerrainRenderDataTest, ATypeReadsItsRecordWithTheDefaults)
{
    TerrainType* grass = MakeType(kGrass);
    TerrainType* blades = MakeType(kBlades);
    TerrainType* four = MakeType(kFour);
    ASSERT_NE(four, nullptr);
    ASSERT_NE(grass, nullptr);
    ASSERT_NE(blades, nullptr);
    EXPECT_EQ(grass->GetSurface(), PhysicsSurface::Grass);
    EXPECT_EQ(blades->GetSurface(), PhysicsSurface::None) << "surface names are case-sensitive";
    EXPECT_FLOAT_EQ(grass->GetMiniMapColor().red, 1.0f);
    EXPECT_NEAR(grass->GetMiniMapColor().green, 0.50196f, 1e-5f);
    EXPECT_EQ(grass->GetMiniMapColor().blue, 0.0f);
    EXPECT_EQ(grass->GetMiniMapColor().alpha, 1.0f);
    EXPECT_EQ(grass->GetNumBladeVariations(), 1u);
    EXPECT_FLOAT_EQ(grass->GetBladeWidth(), 1.0f);
    EXPECT_FLOAT_EQ(grass->GetBladeHeight(), 1.5f);
    EXPECT_EQ(grass->GetMinimumBladeOpacity(), 0u);
    // 50 percent of 255 is 127.5, cut down to 127.
    EXPECT_EQ(blades->GetMinimumBladeOpacity(), 127u);
    EXPECT_EQ(blades->GetBladeSpacing(), 4u);
    EXPECT_EQ(blades->GetActorName(), "Bush");
    EXPECT_EQ(grass->GetNumTextures(), 0u) << "Load loads no texture";

    // Weights 1, 0 and 3 add up to 4: seed 0 falls to variation 0, seeds 1 to 3 to variation 2,
    // none to variation 1, and seed 4 wraps round to 0. The type in four has three weights for
    // four variations. Weights of 5 would put seed 7 in variation 1; the expected 3 is 7 modulo 4,
    // so weights that do not fit are ignored. Negative seeds must also give a valid variation.
    const struct
    {
        TerrainType* type;
        int seed;
        int variation;
    } cases[] = {{blades, 0, 0}, {blades, 1, 2}, {blades, 3, 2}, {blades, 4, 0}, {blades, -1, 0}, {grass, 7, 0}, {four, 7, 3}, {four, -1, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(c.type->GetRandomTexture(c.seed), c.variation) << c.seed;

    const struct
    {
        const char* text;
        PhysicsSurface surface;
    } surfaces[] = {{"Unwalkable", static_cast<PhysicsSurface>(0)}, {"Water", PhysicsSurface::Water},
                    {"grass", PhysicsSurface::None}, {"", PhysicsSurface::None}};
    for (const auto& s : surfaces)
        EXPECT_EQ(TerrainType::ParseSurface(s.text), s.surface) << s.text;
    ObjectManager::Get()->DestroyObjectEx(grass, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyObjectEx(blades, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyObjectEx(four, __FILE__, __LINE__);
}

// A type takes one reference for a texture it loads and gives it back when destroyed. The type is
// built directly and not by the object manager, so that the end of the inner scope destroys it and
// the counts can be read afterwards.
TEST_F(TerrainRenderDataTest, EveryTextureLoadIsPairedWithOneUnloadAndOldCardsGetNoBumpMap)
{
    engine->GetGraphicsEngine()->SetGeneration(RenderGenerationGeForce4); // pixel shaders 3
    {
        auto grass = std::make_unique<TerrainType>();
        const LoadTable* table = ObjectManager::Get()->LoadTableFile(kGrass);
        ASSERT_NE(table, nullptr);
        grass->Load(*table);
        grass->LoadTextures();
        EXPECT_EQ(grass->GetNumTextures(), 1u);
        EXPECT_EQ(grass->GetNumBumpMaps(), 0u);
        EXPECT_EQ(References("Terrain/bump.dds"), 0u);
        engine->GetGraphicsEngine()->SetGeneration(RenderGenerationGeForce6);
        grass->ReloadBumpmaps();
        EXPECT_EQ(grass->GetNumBumpMaps(), 1u);
        // A second reload has to release the bump map it replaces, or the count would be 2.
        grass->ReloadBumpmaps();
        EXPECT_EQ(References("Terrain/bump.dds"), 1u);
        EXPECT_EQ(References("Terrain/grass.dds"), 1u);
    }
    EXPECT_EQ(References("Terrain/grass.dds"), 0u);
    EXPECT_EQ(References("Terrain/bump.dds"), 0u);
}

// The form has 3 by 3 vertices and so 4 cells, which is why layer 1 gets 4 opacity values; the
// base layer has none of its own. Rock wins at 255, but at 100 the grass below still gives the
// surface.
TEST_F(TerrainRenderDataTest, TheDominantLayerGivesABlocksSurface)
{
    const struct
    {
        uint8_t opacity;
        PhysicsSurface surface;
    } cases[] = {{255, PhysicsSurface::Stone}, {100, PhysicsSurface::Grass}, {0, PhysicsSurface::Grass}};
    for (const auto& c : cases)
    {
        TerrainWriter::RunTime form = TerrainWriter::Heights(3, 3, {});
        form.layerTypes = {kGrass, kRock};
        form.opacities = {std::vector<uint8_t>(4, c.opacity)};
        auto terrain = Load(form);
        ASSERT_NE(terrain->GetLayerTerrainType(1), nullptr);
        Intersection hit;
        terrain->GetIntersection(Ray(Vec3(0.5f, 3, 0.5f), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
        EXPECT_FLOAT_EQ(hit.distance, 3.0f);
        EXPECT_EQ(hit.surface, c.surface) << int(c.opacity);
    }
}

// A layer whose type is not found keeps its place, so that layer numbers still match the form, and
// callers must expect a null type. The surface is then None and not that of the typed layer below.
TEST_F(TerrainRenderDataTest, AMissingTypeRecordLeavesTheLayerWithoutType)
{
    TerrainWriter::RunTime form = TerrainWriter::Heights(3, 3, {});
    form.layerTypes = {kGrass, "records\\terrain\\nothing.dbr", ""};
    auto terrain = Load(form);
    EXPECT_EQ(terrain->GetNumTextureLayers(), 3u);
    EXPECT_NE(terrain->GetLayerTerrainType(0), nullptr);
    EXPECT_EQ(terrain->GetLayerTerrainType(1), nullptr);
    EXPECT_EQ(terrain->GetLayerTerrainType(2), nullptr);
    Intersection hit;
    terrain->GetIntersection(Ray(Vec3(0.5f, 3, 0.5f), Vec3(0, -1, 0)), hit, PhysicsSurface::None);
    EXPECT_EQ(hit.surface, PhysicsSurface::None) << "the top layer wins and has no type";
}

TEST_F(TerrainRenderDataTest, RenderDataMakesOpacityTexturesGroundAndGrassIndicesAlsoAfterAReset)
{
    TerrainWriter::RunTime form = TerrainWriter::Heights(3, 3, {});
    form.layerTypes = {kGrass, kRock};
    form.opacities = {{0, 127, 200, 255}};
    auto terrain = Load(form);
    ASSERT_TRUE(terrain->LoadRenderData());
    // Used before and after the reset, which must give the same data. An ASSERT in here leaves the
    // lambda and not the test.
    const auto check = [&](const char* when) {
        const RenderTexture* base = terrain->GetLayerOpacityTexture(0);
        const RenderTexture* rock = terrain->GetLayerOpacityTexture(1);
        ASSERT_NE(base, nullptr) << when;
        ASSERT_NE(rock, nullptr) << when;
        // The base layer has no opacity values in the form but gets a texture all the same, 8 wide
        // where the ground has 2 cells a side.
        EXPECT_EQ(base->GetWidth(), 8) << when;
        ASSERT_EQ(rock->GetWidth(), 2) << when;
        int pitch = 0;
        auto* texels = static_cast<const uint8_t*>(const_cast<RenderTexture*>(rock)->Lock(pitch));
        ASSERT_NE(texels, nullptr) << when;
        // The last of a texel's four bytes is the cell's opacity; the cell with opacity 0 also has
        // 255 in the third byte. Rows are pitch bytes apart, which may be more than the 8 in use:
        // texel 3 starts at pitch + 4.
        const uint8_t expected[4][4] = {{0, 0, 255, 0}, {0, 0, 0, 127}, {0, 0, 0, 200}, {0, 0, 0, 255}};
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 4; ++b)
                EXPECT_EQ(texels[(i / 2) * pitch + (i % 2) * 4 + b], expected[i][b]) << when << " texel " << i;
        const_cast<RenderTexture*>(rock)->Unlock();
        ASSERT_NE(terrain->GetMapVertexBuffer(), nullptr) << when;
        EXPECT_EQ(terrain->GetMapVertexBuffer()->GetSize(), 9 * 24) << when;
        ASSERT_NE(terrain->GetGrassIndexBuffer(), nullptr) << when;
        EXPECT_EQ(terrain->GetGrassIndexBuffer()->GetSize(), 2100 * 2) << when;
    };
    check("loaded");
    EXPECT_EQ(terrain->GetLayerTerrainType(0)->GetNumTextures(), 1u);
    // The textures are dropped before a reset and made again after it from what the terrain keeps
    // in memory, as the bytes it was loaded from are gone.
    terrain->PreDeviceReset();
    EXPECT_EQ(terrain->GetLayerOpacityTexture(1), nullptr);
    terrain->PostDeviceReset();
    check("after a reset");
}

// The pool takes back up to 16 pairs; one given back beyond that is destroyed at once. A pair is
// two device objects, the blades and their animation, which is why the live count falls by 2 and
// not by 34.
TEST_F(TerrainRenderDataTest, SixteenGrassPairsArePooledAndMoreAreDestroyed)
{
    auto terrain = Load(TerrainWriter::Heights(3, 3, {}));
    std::vector<TerrainBase::GrassGeometry> pairs;
    for (int i = 0; i < 17; ++i)
    {
        pairs.push_back(terrain->CreateGrassGeometry());
        ASSERT_NE(pairs.back().blades, nullptr);
        EXPECT_EQ(pairs.back().blades->GetSize(), 44800);
        EXPECT_EQ(pairs.back().animation->GetSize(), 11200);
    }
    const int live = control->GetLiveObjectCount();
    for (TerrainBase::GrassGeometry& pair : pairs)
        terrain->DestroyGrassGeometry(pair);
    EXPECT_EQ(terrain->GetNumPooledGrass(), 16u);
    EXPECT_EQ(control->GetLiveObjectCount(), live - 2) << "the seventeenth pair is destroyed";
    TerrainBase::GrassGeometry none;
    terrain->DestroyGrassGeometry(none);
    EXPECT_EQ(terrain->GetNumPooledGrass(), 16u);
    TerrainBase::GrassGeometry reused = terrain->CreateGrassGeometry();
    EXPECT_NE(reused.blades, nullptr);
    EXPECT_EQ(terrain->GetNumPooledGrass(), 15u) << "taken from the pool";
    // Given back so that the terrain owns the pair again before it is destroyed.
    terrain->DestroyGrassGeometry(reused);
}

} // namespace
} // namespace GAME
