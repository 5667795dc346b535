#pragma once

#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

// Draws debug primitives: lines, boxes, circles, arrows. Until the debug
// renderer is built it records what it was asked to draw, in order, so that
// callers' drawing can be checked.
class GraphicsPrimitiveDrawer
{
public:
    enum class Kind
    {
        Line,
        WireframeBox,
        SolidBox,
        SolidCircle,
        Arrow,
        Flush,
    };

    struct Primitive
    {
        Kind kind = Kind::Line;
        Vec3 from;
        Vec3 to;
        OBBox box;
        float radius = 0.0f;
        int segments = 0;
        Color color;
        Color secondColor;
        bool overlay = false;
    };

    virtual ~GraphicsPrimitiveDrawer() = default;

    // The overlay shader draws over everything; used for selections.
    void SetOverlay(bool value) { overlay = value; }
    void SetTransform(const Coords& value) { transform = value; }
    const Coords& GetTransform() const { return transform; }

    void DrawLine(const Vec3& from, const Vec3& to, const Color& color);
    void DrawWireframeBox(const OBBox& box, const Color& color);
    void DrawSolidBox(const OBBox& box, const Color& color);
    void DrawSolidCircle(const Vec3& centre, float radius, int segments, const Color& color);
    void DrawArrow(const Vec3& from, const Vec3& to, const Color& color, const Color& tipColor);
    // Ends the current batch and sends it to the device.
    void EndAndFlush();

    const std::vector<Primitive>& GetPrimitives() const { return primitives; }
    void Clear() { primitives.clear(); }

private:
    Primitive& Add(Kind kind, const Color& color);

    bool overlay = false;
    Coords transform;
    std::vector<Primitive> primitives;
};

} // namespace GAME
