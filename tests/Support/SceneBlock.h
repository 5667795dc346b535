#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"
#include "Engine/World/Entity.h"
#include "Support/RecordingRenderable.h"

namespace GAME {

class GraphicsShader2;
class Region;
class World;

// An entity that joins every scene it is offered: its recording renderable
// (one pass of the given shader in every style, boxed like the entity) goes
// to the renderer, and each offer is remembered with the viewer's region and
// camera placement.
class SceneBlock : public Entity
{
    GAME_DECLARE_CLASS(SceneBlock)

public:
    struct Offer
    {
        Region* viewerRegion = nullptr;
        Coords camera;
    };

    void UpdateBoundingBox() override;
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum) override;
    bool GetShouldRenderAcrossPortals() const override { return acrossPortals; }

    // Sets up the renderable before the block is placed.
    void Prepare(const std::string& label, GraphicsShader2* shader, std::vector<RecordingRenderable::Recorded>* log);

    Vec3 half{1.0f, 1.0f, 1.0f};
    bool acrossPortals = false;
    std::unique_ptr<RecordingRenderable> renderable;
    std::vector<Offer> offers;
};

// A block of that half size placed in the region at the position; null when
// it cannot be placed.
SceneBlock* PlaceSceneBlock(World& world, Region* region, const Vec3& position, const std::string& label,
                            GraphicsShader2* shader, std::vector<RecordingRenderable::Recorded>* log,
                            const Vec3& half = Vec3(1, 1, 1));

} // namespace GAME
