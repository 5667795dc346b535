/*
 * Sets up an engine for terrain tests by writing a record database, shaders and textures into the
 * data folder and only then calling Initialize. The device control is reset at both ends of a test
 * so that one test's state does not reach the next. ContourTile is separate from the fixture: it
 * derives its bounding box from the contours it is given.
 */
#include "Support/TerrainGroundFixture.h"

#include <limits>

#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Support/NullDevice.h"
#include "Support/PrimitiveShader.h"
#include "Writers/ArzWriter.h"
#include "Writers/DdsWriter.h"

namespace GAME {

const char* const TerrainGroundFixture::kBladedType = "records\\terrain\\meadow.dbr";
const char* const TerrainGroundFixture::kTallType = "records\\terrain\\tall.dbr";
const char* const TerrainGroundFixture::kBareType = "records\\terrain\\rock.dbr";

void TerrainGroundFixture::SetUp()
{
    // A fatal assertion inside a called function returns only from that function; the macro makes
    // this SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    control->Reset();
    ArzWriter database;
    // No BladeHeight here, so this type keeps the default height, while kTallType sets its own.
    database.AddRecord(kBladedType, ArzRecord(database)
                                        .Strings("Class", {"TerrainType"})
                                        .Strings("TextureFileName1", {"Terrain/meadow.dds"})
                                        .Strings("BladeTextureFileName", {"Terrain/blade.dds"})
                                        .Ints("BladeVariations", {1})
                                        .Ints("MinimumBladeOpacity", {1})
                                        .GetBytes());
    database.AddRecord(kTallType, ArzRecord(database)
                                      .Strings("Class", {"TerrainType"})
                                      .Strings("TextureFileName1", {"Terrain/meadow.dds"})
                                      .Strings("BladeTextureFileName", {"Terrain/blade.dds"})
                                      .Ints("BladeVariations", {1})
                                      .Ints("MinimumBladeOpacity", {1})
                                      .Reals("BladeHeight", {2.0f})
                                      .GetBytes());
    // Without a blade texture this type grows no grass.
    database.AddRecord(kBareType, ArzRecord(database)
                                      .Strings("Class", {"TerrainType"})
                                      .Strings("TextureFileName1", {"Terrain/rock.dds"})
                                      .GetBytes());
    folder.WriteFile("data/database.arz", database.Build());
    // Debug drawings go through the engine's basic and overlay shaders.
    for (const char* shader : {"Shaders/Basic.ssh", "Shaders/Overlay.ssh"})
        WriteData(shader, WritePrimitiveShaderFileForEveryGeneration());
    for (const char* texture : {"Terrain/meadow.dds", "Terrain/rock.dds", "Terrain/blade.dds"})
        WriteData(texture, WriteSolidDds(4, 4, 200, 200, 200, 255, false));
    ASSERT_NO_FATAL_FAILURE(Initialize());
}

void TerrainGroundFixture::TearDown()
{
    // The terrain is destroyed while the engine still exists; left to the fixture's destructor, it
    // would outlive the engine's teardown.
    terrain.reset();
    EngineFixture::TearDown();
    // gtest runs TearDown even after a fatal failure in SetUp, so the control may never have been
    // fetched.
    if (control != nullptr)
        control->Reset();
}

// Each call replaces the held terrain, so a reference from an earlier call dangles. The check is
// EXPECT because ASSERT cannot be used in a function that returns a value.
Terrain& TerrainGroundFixture::New(uint32_t cells)
{
    terrain = std::make_unique<Terrain>(nullptr);
    EXPECT_TRUE(terrain->New(cells, cells));
    return *terrain;
}

void TerrainGroundFixture::SetLowQuality(bool low)
{
    engine->GetOptions()->SetQuality(Options::detailLevel, low ? Options::QualityLow : Options::QualityHigh);
    // Changing the option is not enough by itself; the graphics engine takes it over in this call.
    engine->GetGraphicsEngine()->UpdateFromOptions();
}

ContourTile::ContourTile(std::vector<std::vector<PlanarGraphVertex>> contours_) : contours(std::move(contours_))
{
    const float inf = std::numeric_limits<float>::infinity();
    // The box starts inside out, so the first point sets both corners. With no points low.x stays
    // above high.x, and the test below leaves the box at its default.
    Vec3 low(inf, inf, inf), high(-inf, -inf, -inf);
    for (const std::vector<PlanarGraphVertex>& contour : contours)
        for (const PlanarGraphVertex& p : contour)
        {
            // A contour point's position is planar: its y is the terrain's z, and the height
            // becomes y.
            low = Min(low, Vec3(p.position.x, p.height - 1.0f, p.position.y));
            high = Max(high, Vec3(p.position.x, p.height + 1.0f, p.position.y));
        }
    // ABBox takes a centre and half extents. A square from (0, 0) to (4, 4) at height 2 gives low
    // (0, 1, 0) and high (4, 3, 4), so centre (2, 2, 2) and extents (2, 1, 2).
    if (low.x <= high.x)
        box = ABBox((low + high) * 0.5f, (high - low) * 0.5f);
}

// The winding is clockwise only while x0 < x1 and z0 < z1; swapping one pair reverses it. The
// first point is not repeated at the end.
std::vector<PlanarGraphVertex> ContourTile::Square(float x0, float z0, float x1, float z1, float height)
{
    const Vec3 up(0.0f, 1.0f, 0.0f);
    return {PlanarGraphVertex(Vec2(x0, z0), height, up), PlanarGraphVertex(Vec2(x0, z1), height, up),
            PlanarGraphVertex(Vec2(x1, z1), height, up), PlanarGraphVertex(Vec2(x1, z0), height, up)};
}

} // namespace GAME
