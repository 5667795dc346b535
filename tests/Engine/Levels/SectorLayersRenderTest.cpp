// The sector layers' editor overlay on the headless device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Engine/Display/DirtyRect.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Levels/Level.h"
#include "Engine/Levels/SectorLayers.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/Region.h"
#include "Engine/World/Sectors/SectorData.h"
#include "Engine/World/Sectors/SectorDataManager.h"
#include "Engine/World/World.h"
#include "Support/EngineFixture.h"
#include "Support/NullDevice.h"
#include "Support/PrimitiveShader.h"
#include "Support/WorldRegions.h"

namespace GAME {
namespace {

const Color kAlpha(1.0f, 0.0f, 0.0f, 0.5f);
const Color kOmega(0.0f, 0.0f, 1.0f, 0.5f);
const Color kOther(0.0f, 1.0f, 0.0f, 1.0f);

// An engine whose overlay shader draws on the headless device, and a region
// 3 east of the world's origin whose level has flat ground and sector layers
// of 20 x 20 cells.
class SectorLayersRenderTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        control = GetNullDevice();
        ASSERT_NE(control, nullptr);
        control->Reset();
        ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
        WriteData("Shaders/Overlay.ssh", WritePrimitiveShaderFileForEveryGeneration());
        ASSERT_NO_FATAL_FAILURE(Initialize());
        ASSERT_NE(engine->GetGraphicsEngine()->GetOverlayShader(), nullptr);

        region = AddLoadedRegion(world, "field.lvl", IntVec3(3, 0, 0), ABBox(Vec3(10, 0, 10), Vec3(10, 10, 10)));
        Level* level = region->GetLevelPtr();
        level->NewTerrain(33, 33);
        ground = level->GetEditableTerrain();
        ASSERT_NE(ground, nullptr);
        layers = &level->GetSectorLayers();
        layers->Initialize(20, 20);
        layers->SetHeightCallbacks(ground, nullptr);

        SectorDataManager& records = engine->GetSectorDataManager();
        records.SetCurrentLayer(kSectorDataFog);
        SectorData* field = records.NewSectorData(kSectorDataFog);
        field->SetAlphaColor(kAlpha);
        field->SetOmegaColor(kOmega);
        SectorData* pond = records.NewSectorData(kSectorDataFog);
        pond->SetAlphaColor(kOther);
        pond->SetOmegaColor(kOther);
        fieldId = field->GetId();
        pondId = pond->GetId();
        control->ClearCalls();
    }

    void TearDown() override
    {
        world.Unload();
        engine->GetSectorDataManager().Clear();
        EngineFixture::TearDown();
        control->Reset();
    }

    // Renders the layers with a drawer of the engine's canvas; the draws made.
    std::vector<NullDeviceCall> Render()
    {
        control->ClearCalls();
        {
            GraphicsPrimitiveDrawer drawer(*engine->GetGraphicsEngine()->GetCanvas());
            layers->Render(drawer);
        }
        return control->GetCalls("DrawIndexedPrimitives");
    }

    // Colours as the vertices hold them: bytes B, G, R, A.
    static std::vector<int> Bytes(const DrawnVertex& v) { return {v.red, v.green, v.blue, v.alpha}; }
    static std::vector<int> Bytes(const Color& c)
    {
        const uint32_t argb = ColorToArgb(c);
        return {int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255), int(argb >> 24)};
    }

    NullDeviceControl* control = nullptr;
    World world;
    Region* region = nullptr;
    Terrain* ground = nullptr;
    SectorLayers* layers = nullptr;
    UniqueId fieldId;
    UniqueId pondId;
};

TEST_F(SectorLayersRenderTest, CellsAreCheckeredQuadsOverTheGroundAndBordersWhereSectorsChange)
{
    layers->PrimeForEdit(kSectorDataFog, fieldId);
    layers->Fill();
    layers->PrimeForEdit(kSectorDataFog, pondId);
    layers->Edit(2, 3, true);
    ground->SetBaseHeight(2, 3, 4.0f); // the pond's first corner
    ground->AddDirtyRect(DirtyRect(2, 3, 1, 1));
    ground->ProcessDirtyRects();

    const std::vector<NullDeviceCall> draws = Render();
    // The field's 399 quads (2394 vertices) flushed past 900, then after the
    // entry; the pond's one quad; the four border lines around the pond.
    std::vector<std::size_t> counts;
    for (const NullDeviceCall& draw : draws)
        counts.push_back(VerticesOf(draw).size());
    ASSERT_EQ(counts, (std::vector<std::size_t>{906, 906, 582, 6, 8}));

    // Cell (0, 0) lies at world x 3: block (0, 0), the alpha colour; cell
    // (2, 0) at world x 5: block (1, 0), the omega colour.
    const std::vector<DrawnVertex> field = VerticesOf(draws[0]);
    ASSERT_GE(field.size(), 18u);
    EXPECT_EQ(Bytes(field[0]), Bytes(kAlpha));
    EXPECT_EQ(field[0].position, Vec3(0, 0.75f, 0)) << "in the region's frame";
    EXPECT_EQ(Bytes(field[12]), Bytes(kOmega));

    const std::vector<DrawnVertex> pond = VerticesOf(draws[3]);
    ASSERT_EQ(pond.size(), 6u);
    EXPECT_EQ(Bytes(pond[0]), Bytes(kOther));
    EXPECT_EQ(pond[0].position, Vec3(2, 4.75f, 3)) << "the ground's sample plus 0.75";
    EXPECT_EQ(pond[2].position, Vec3(3, 0.75f, 4));

    const std::vector<DrawnVertex> borders = VerticesOf(draws[4]);
    ASSERT_EQ(borders.size(), 8u);
    EXPECT_EQ(Bytes(borders[0]), Bytes(Color(1, 1, 1, 1)));
    EXPECT_NEAR(borders[0].position.y, 4.755f, 1e-5f) << "the border's corner (2, 3)";
}

TEST_F(SectorLayersRenderTest, NothingPaintedDrawsNothing)
{
    EXPECT_TRUE(Render().empty());
    engine->GetSectorDataManager().SetCurrentLayer(7);
    layers->PrimeForEdit(kSectorDataFog, fieldId);
    layers->Fill();
    EXPECT_TRUE(Render().empty()) << "no such layer";
}

} // namespace
} // namespace GAME
