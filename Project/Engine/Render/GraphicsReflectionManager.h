#pragma once

#include <vector>

#include "Engine/Display/Viewport.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Plane.h"

namespace GAME {

class Camera;
class Frustum;
class GraphicsCanvas;
class GraphicsLight;
class GraphicsReflectionPlane;
class Region;
class RenderSurface;

// Planar reflections of one view. The levels in view hand in their
// reflecting planes; planes facing the same way (normals' dot above 0.95) at
// nearly the same height (bounds centres at most 0.25 apart, across regions
// through their offsets) share one record, whose mirrored view is drawn once
// into a 512 x 512 temporary surface of the canvas with "reflectionStyle",
// without lights, shadows, fog or water. Every member plane then holds that
// surface. Lives for one view of one frame; main thread only.
//
// RenderReflections leaves the canvas on its default target, its clipping
// plane 0 cleared and the viewport it found.
class GraphicsReflectionManager
{
public:
    static constexpr int kSurfaceSize = 512;
    static constexpr float kNormalMergeDot = 0.95f;
    static constexpr float kHeightMergeDistance = 0.25f;

    // What a view's reflections are drawn from: its camera, region and
    // viewport, the light and the two ambient colours.
    struct RenderSet
    {
        RenderSet(const Camera* camera, Region* region, const Viewport& viewport, const GraphicsLight* light,
                  const Color* skyAmbient, const Color* groundAmbient)
            : camera(camera), region(region), viewport(viewport), light(light), skyAmbient(skyAmbient),
              groundAmbient(groundAmbient)
        {
        }

        const Camera* camera;
        Region* region;
        Viewport viewport;
        const GraphicsLight* light;
        const Color* skyAmbient;
        const Color* groundAmbient;
    };

    // Merged planes, in the order they were made.
    struct ActiveReflectionPlane
    {
        // The first member's plane and region.
        Plane plane;
        // Every member's bounds, in the record's region.
        ABBox bounds;
        Region* region = nullptr;
        // Null until drawn.
        RenderSurface* surface = nullptr;
        // Not owned.
        std::vector<GraphicsReflectionPlane*> planes;
        // What the plane must reflect, in the record's region.
        std::vector<ABBox> elementBoxes;
    };

    GraphicsReflectionManager() = default;
    ~GraphicsReflectionManager() = default;

    GraphicsReflectionManager(const GraphicsReflectionManager&) = delete;
    GraphicsReflectionManager& operator=(const GraphicsReflectionManager&) = delete;

    // A plane without a region is ignored. The plane must outlive the manager.
    void AddReflectionPlane(GraphicsReflectionPlane& plane);
    // The box (in the plane's region) of something the plane must reflect;
    // a plane no record holds changes nothing.
    void UpdatePlaneElementBounds(const GraphicsReflectionPlane* plane, const ABBox& box);

    // Collects the planes of the levels in the set's view and draws every
    // record; the number of records.
    int RenderReflections(GraphicsCanvas& canvas, const RenderSet& set);

    // Debug boxes: members' bounds white, element boxes light blue, the
    // records' bounds (2 high) yellow.
    void RenderActivePlaneBounds() const;

    int GetNumActivePlanes() const { return static_cast<int>(records.size()); }
    const ActiveReflectionPlane& GetActivePlane(int index) const { return records[static_cast<size_t>(index)]; }

private:
    void CollectPlanes(const RenderSet& set);
    void RenderPlane(GraphicsCanvas& canvas, ActiveReflectionPlane& record, const RenderSet& set);

    std::vector<ActiveReflectionPlane> records;
};

} // namespace GAME
