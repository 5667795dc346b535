#include "Engine/Render/GraphicsPrimitiveDrawer.h"

namespace GAME {

GraphicsPrimitiveDrawer::Primitive& GraphicsPrimitiveDrawer::Add(Kind kind, const Color& color)
{
    Primitive& primitive = primitives.emplace_back();
    primitive.kind = kind;
    primitive.color = color;
    primitive.overlay = overlay;
    return primitive;
}

void GraphicsPrimitiveDrawer::DrawLine(const Vec3& from, const Vec3& to, const Color& color)
{
    Primitive& primitive = Add(Kind::Line, color);
    primitive.from = from;
    primitive.to = to;
}

void GraphicsPrimitiveDrawer::DrawWireframeBox(const OBBox& box, const Color& color)
{
    Add(Kind::WireframeBox, color).box = box;
}

void GraphicsPrimitiveDrawer::DrawSolidBox(const OBBox& box, const Color& color)
{
    Add(Kind::SolidBox, color).box = box;
}

void GraphicsPrimitiveDrawer::DrawSolidCircle(const Vec3& centre, float radius, int segments, const Color& color)
{
    Primitive& primitive = Add(Kind::SolidCircle, color);
    primitive.from = centre;
    primitive.radius = radius;
    primitive.segments = segments;
}

void GraphicsPrimitiveDrawer::DrawArrow(const Vec3& from, const Vec3& to, const Color& color, const Color& tipColor)
{
    Primitive& primitive = Add(Kind::Arrow, color);
    primitive.from = from;
    primitive.to = to;
    primitive.secondColor = tipColor;
}

void GraphicsPrimitiveDrawer::EndAndFlush()
{
    Add(Kind::Flush, Color());
}

} // namespace GAME
