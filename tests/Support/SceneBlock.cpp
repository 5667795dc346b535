/*
 * Puts boxes into a world that log how the scene renderer treats them. PlaceSceneBlock creates the
 * entity by class name, prepares its renderable and adds it to the world. From then on each
 * AddToScene call is noted and the renderable is passed on with the block's region.
 */
#include "Support/SceneBlock.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

GAME_REGISTER_CLASS(SceneBlock, Entity)

void SceneBlock::UpdateBoundingBox()
{
    const ABBox box(GetCoords().GetRegionCoords().origin, half);
    SetRegionBoundingBox(box, false);
    if (renderable)
        renderable->SetBox(box);
}

void SceneBlock::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* /*frustum*/)
{
    // Noted even when there is no renderable to add.
    offers.push_back({renderer.GetViewerRegion(), renderer.GetCamera().GetCoords()});
    if (renderable)
        renderer.AddRenderable(renderable.get(), GetRegion());
}

void SceneBlock::Prepare(const std::string& label, GraphicsShader2* shader,
                         std::vector<RecordingRenderable::Recorded>* log)
{
    renderable = std::make_unique<RecordingRenderable>(label, log);
    // The empty shader style makes the pass follow whichever style is drawn.
    renderable->passes.push_back({0, shader, nullptr, 1.0f, ""});
}

SceneBlock* PlaceSceneBlock(World& world, Region* region, const Vec3& position, const std::string& label,
                            GraphicsShader2* shader, std::vector<RecordingRenderable::Recorded>* log,
                            const Vec3& half)
{
    auto* block = DynamicCast<SceneBlock>(ObjectManager::Get()->CreateObjectFromClassName("SceneBlock"));
    if (block == nullptr)
        return nullptr;
    block->half = half;
    block->Prepare(label, shader, log);
    if (!world.AddEntity(block, WorldCoords(region, Coords::FromOrigin(position)), true))
        return nullptr;
    // The box is built from the entity's coordinates, so it is computed once AddEntity has placed
    // the block.
    block->UpdateBoundingBox();
    return block;
}

} // namespace GAME
