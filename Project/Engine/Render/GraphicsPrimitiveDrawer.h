#pragma once

#include <cstdint>

#include "Engine/Core/Name.h"
#include "Engine/Display/Viewport.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Mat4.h"
#include "Engine/Math/Vec2.h"
#include "Engine/Math/Vec3.h"
#include "Engine/Scene/Camera.h"

namespace GAME {

class GraphicsCanvas;
class GraphicsShader2;
class Region;
class RenderDevice;
class RenderDynamicIndexBuffer;
class RenderDynamicVertexBuffer;
class RenderTexture;
struct ABBox;
struct OBBox;

// Immediate drawing of lines and triangles: a caller makes one on the stack
// for a canvas, gives it a camera (or 2-D mode), sets colour, normal,
// texture coordinate and textures, and emits vertices primitive by primitive.
// Primitives gather in one batch in the canvas's dynamic buffers, drawn with
// one indexed draw whenever the shader, a texture, the primitive kind or the
// matrix changes, the batch is full, or on Flush and destruction. Colour,
// normal, texture coordinate and region offset are baked into the vertices,
// so changing them never breaks a batch. Main thread only.
class GraphicsPrimitiveDrawer
{
public:
    enum PrimitiveType
    {
        PrimitiveTriangles = 0,
        PrimitiveLines = 1,
    };

    static constexpr int kMaxVertices = 1000;
    static constexpr int kMaxIndices = 1000;
    // Position, normal, texture coordinate (floats), colour bytes B, G, R, A:
    // the engine's basic vertex declaration.
    static constexpr int kVertexBytes = 36;

    // The shader is the graphics engine's basic shader, style "normal"; the
    // viewport covers the canvas.
    explicit GraphicsPrimitiveDrawer(GraphicsCanvas& canvas);
    // Draws what is batched.
    virtual ~GraphicsPrimitiveDrawer();

    GraphicsPrimitiveDrawer(const GraphicsPrimitiveDrawer&) = delete;
    GraphicsPrimitiveDrawer& operator=(const GraphicsPrimitiveDrawer&) = delete;

    // Flushes; vertices are then in the camera region's frame.
    void SetCamera(const Region* region, const Camera& camera, const Viewport& viewport);
    void SetWorldToScreenMatrix(const Mat4& matrix);
    // Vertices that follow are given relative to this region (null: the
    // camera region's own frame). Does not flush.
    void SetRegion(const Region* region);
    void SetColor(const Color& value) { color = value; }
    void SetNormal(const Vec3& value) { normal = value; }
    void SetTexCoord(const Vec2& value) { texCoord = value; }
    void SetTexture0(const RenderTexture* texture);
    void SetTexture1(const RenderTexture* texture);
    void SetShader(const GraphicsShader2* newShader, const Name& style);
    void SetShader(const GraphicsShader2* newShader);
    // Orthographic over the viewport: SetVertex(Vec2(x, y)) lands on pixel
    // (x, y). Stays on for the drawer's life.
    void Enable2DMode(const Viewport& viewport);

    GraphicsCanvas& GetCanvas() const { return canvas; }
    const Camera& GetCamera() const { return camera; }
    const Region* GetCameraRegion() const { return cameraRegion; }
    const Viewport& GetViewport() const { return viewport; }
    bool Is2DMode() const { return mode2D; }
    const Color& GetColor() const { return color; }
    const Vec2& GetTexCoord() const { return texCoord; }
    const Vec3& GetRegionOffset() const { return regionOffset; }
    const GraphicsShader2* GetShader() const { return shader; }
    const Mat4& GetWorldToScreenMatrix() const { return worldToScreen; }

    // Starts a primitive of that type (flushing when the device kind
    // changes). Other types reach the device unchanged and draw nothing.
    void Begin(int type);
    // Vertices beyond 1000 in one primitive are ignored.
    void SetVertex(const Vec3& point);
    // (x, 0, y): 2-D points lie in the XZ plane.
    void SetVertex(const Vec2& point);
    // Moves the open primitive into the batch; the primitive stays open
    // until the next Begin.
    void End();
    // Draws and empties the batch.
    void Flush();

private:
    struct Vertex
    {
        Vec3 position;
        Vec3 normal;
        Vec2 texCoord;
        uint32_t argb = 0;
    };

    // Flushes, or without a shader drops the batch so that it never grows
    // beyond the buffers.
    void FlushOrDrop();
    void Draw();
    void ForgetBatch();

    bool mode2D = false;
    GraphicsCanvas& canvas;
    RenderDevice* device = nullptr;
    RenderDynamicVertexBuffer* vertexBuffer = nullptr;
    RenderDynamicIndexBuffer* indexBuffer = nullptr;
    int deviceKind = 0;
    const RenderTexture* texture0 = nullptr;
    const RenderTexture* texture1 = nullptr;
    const GraphicsShader2* shader = nullptr;
    Name styleName;

    uint8_t* batchVertices = nullptr;
    uint32_t* batchIndices = nullptr;
    int batchVertexCount = 0;
    int batchIndexCount = 0;

    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 texCoord{0.0f, 0.0f};
    Camera camera;
    const Region* cameraRegion = nullptr;
    Viewport viewport;
    Vec3 regionOffset;

    int primitiveType = PrimitiveTriangles;
    Vertex primitive[kMaxVertices];
    int primitiveCount = 0;

    Mat4 worldToScreen;
};

// Whole shapes through a drawer. Each selects its primitive type, emits
// with the drawer's current colour, normal and texture coordinate unless
// said otherwise, and ends the primitive. Box corners as ABBox::GetCorners.
void DrawWireframeBox(GraphicsPrimitiveDrawer& drawer, const ABBox& box);
void DrawWireframeBox(GraphicsPrimitiveDrawer& drawer, const OBBox& box);
void DrawSolidBox(GraphicsPrimitiveDrawer& drawer, const ABBox& box);
void DrawSolidBox(GraphicsPrimitiveDrawer& drawer, const OBBox& box);
// Circles in the XZ plane of `count` points, the start repeated at the end;
// counts below 2 draw nothing.
void DrawWireframeCircle(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float radius, unsigned count);
void DrawSolidCircle(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float radius, unsigned count);
// Three circles, in the XY, XZ and YZ planes.
void DrawAxisSphere(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float radius, unsigned count);
void DrawAxisLines(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float size);
// The octahedron of the six points centre ± size along each axis.
void DrawSolidTetrahedron(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float size);
void DrawWireTetrahedron(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float size);
// A flat arrow with its tip at `to`, filled and outlined; the drawer's colour
// is the edge colour afterwards.
void DrawArrow(GraphicsPrimitiveDrawer& drawer, const Vec3& from, const Vec3& to, const Color& fill,
               const Color& edge, const Vec3& up);
// A textured rectangle of `size` centred on `centre`, its second axis
// pointing towards `towards`.
void Draw2DOrientedQuad(GraphicsPrimitiveDrawer& drawer, const Vec2& centre, const Vec2& towards, const Vec2& size);

} // namespace GAME
