// The editor's overlay of the sector layers: the cells of the current layer as
// coloured quads over the ground, checkered in 5 x 5 blocks of world cells, and
// white lines where neighbouring cells hold different sectors.
#include "Engine/Levels/SectorLayers.h"

#include "Engine/Framework/Engine.h"
#include "Engine/Levels/GridRegion.h"
#include "Engine/Math/Color.h"
#include "Engine/Render/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/World/Region.h"
#include "Engine/World/Sectors/SectorDataManager.h"

namespace GAME {

namespace {

constexpr float kQuadLift = 0.75f;
constexpr float kBorderLift = 0.755f;
// Pending vertices past this flush the batch.
constexpr int kFlushAfter = 900;
constexpr int kCheckerCells = 5;

} // namespace

// Terrain wins over the grid when both are set. Render asks for corners, not cells, so x and z run
// up to width and height inclusive, one past the last cell index.
float SectorLayers::GetOverlayHeight(uint32_t x, uint32_t z) const
{
    if (heightTerrain != nullptr)
        return heightTerrain->GetHeight(x, z);
    if (heightGrid != nullptr)
        return heightGrid->GetGroundHeight(static_cast<float>(x), static_cast<float>(z));
    return 0.0f;
}

void SectorLayers::Render(GraphicsPrimitiveDrawer& drawer) const
{
    if (gEngine == nullptr)
        return;
    const SectorDataManager& records = gEngine->GetSectorDataManager();
    const int layer = records.GetCurrentLayer();
    // The layer comes from the data manager, not from editLayer, so it has to be range checked
    // before it indexes the arrays. The size check then keeps the unchecked lookups below inside
    // the layer.
    if (!IsLayer(layer) || width == 0 || height == 0 ||
        cells[layer].size() != static_cast<std::size_t>(width) * height)
        return;

    // The terrain's region comes first; the grid's is used only when there is no terrain or the
    // terrain has no region.
    const Region* region = heightTerrain != nullptr ? heightTerrain->GetRegion() : nullptr;
    if (region == nullptr && heightGrid != nullptr)
        region = heightGrid->GetRegion();
    drawer.SetRegion(region);
    if (const GraphicsEngine* graphics = drawer.GetCanvas().GetGraphicsEngine())
        drawer.SetShader(graphics->GetOverlayShader());
    // The offset serves only the checker pattern; the vertices stay in the region's own cell
    // coordinates.
    const IntVec3 offset = region != nullptr ? region->GetOffsetFromWorld() : IntVec3();

    // The width is widened before the multiplication so that the index is not computed in 32 bits.
    const auto value = [&](uint32_t x, uint32_t y) { return cells[layer][x + static_cast<std::size_t>(width) * y]; };
    const auto corner = [&](uint32_t x, uint32_t y, float lift) {
        return Vec3(static_cast<float>(x), GetOverlayHeight(x, y) + lift, static_cast<float>(y));
    };

    int pending = 0;
    // Each record makes its own pass over the whole grid, so its two colours are looked up once. A
    // cell whose value has no entry in the table gets no quad.
    for (const Entry& entry : tables[layer])
    {
        const Color alpha = records.GetRenderColorAlpha(layer, entry.id);
        const Color omega = records.GetRenderColorOmega(layer, entry.id);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                if (value(x, y) != entry.value)
                    continue;
                // Parity by the low bit, so blocks left of or behind the world's
                // origin keep alternating.
                const int64_t blockX = (static_cast<int64_t>(x) + offset.x) / kCheckerCells;
                const int64_t blockZ = (static_cast<int64_t>(y) + offset.z) / kCheckerCells;
                // For example, world cell x 7, z 3 lies in blocks 1 and 0, whose parities differ,
                // so it takes omega; x 7, z 16 lies in blocks 1 and 3 and takes alpha.
                drawer.SetColor((blockX & 1) == (blockZ & 1) ? alpha : omega);
                // Every corner samples its own height, so the quad follows the slope and meets its
                // neighbours at shared corners. The two triangles share the diagonal from a to c.
                const Vec3 a = corner(x, y, kQuadLift), b = corner(x + 1, y, kQuadLift),
                           c = corner(x + 1, y + 1, kQuadLift), d = corner(x, y + 1, kQuadLift);
                drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
                for (const Vec3& point : {a, b, c, a, c, d})
                    drawer.SetVertex(point);
                drawer.End();
                pending += 6;
                // 150 quads make exactly 900 vertices and stay pending; the 151st brings 906 and
                // flushes.
                if (pending > kFlushAfter)
                {
                    drawer.Flush();
                    pending = 0;
                }
            }
        drawer.Flush();
        pending = 0;
    }

    drawer.SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    // Lines use the same pending counter, which the loop above left at zero.
    const auto line = [&](const Vec3& from, const Vec3& to) {
        drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
        drawer.SetVertex(from);
        drawer.SetVertex(to);
        drawer.End();
        pending += 2;
        if (pending > kFlushAfter)
        {
            drawer.Flush();
            pending = 0;
        }
    };
    // Stopping one short in both directions keeps the lookups at x + 1 and y + 1 inside the layer.
    for (uint32_t y = 0; y + 1 < height; ++y)
        for (uint32_t x = 0; x + 1 < width; ++x)
        {
            const uint8_t here = value(x, y);
            // Raw values are compared, so an edge between a painted cell and an empty one also
            // gets a line. The shared edge lies at x + 1.
            if (here != value(x + 1, y))
                line(corner(x + 1, y, kBorderLift), corner(x + 1, y + 1, kBorderLift));
            if (here != value(x, y + 1))
                line(corner(x, y + 1, kBorderLift), corner(x + 1, y + 1, kBorderLift));
        }
}

} // namespace GAME
