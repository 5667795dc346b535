/*
 * Gathers vertices into one batch in the canvas's dynamic buffers and draws it with a single
 * indexed call; free functions build boxes, circles, arrows and quads on top. Begin, SetVertex and
 * End collect one primitive in a local array, and End copies it into the locked buffers. The batch
 * goes out when the camera, matrix, shader, a texture or the device primitive kind changes, when
 * room runs out, on Flush and on destruction. Draw reads that state only then, so the setters send
 * the pending batch before changing it. The buffers stay locked from End until the batch leaves.
 */
#include "Engine/Render/GraphicsPrimitiveDrawer.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Math/ABBox.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/World/Region.h"

namespace GAME {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Types other than triangles and lines pass through unchanged; End writes no indices for those.
int DeviceKindOf(int type)
{
    switch (type)
    {
    case GraphicsPrimitiveDrawer::PrimitiveTriangles: return RenderPrimitiveTriangleList;
    case GraphicsPrimitiveDrawer::PrimitiveLines: return RenderPrimitiveLineList;
    default: return type;
    }
}

// Copies byte by byte, so the target needs no float alignment, and moves the caller's pointer on
// to the next field.
void PutFloat(uint8_t*& out, float value)
{
    std::memcpy(out, &value, sizeof(value));
    out += sizeof(value);
}

Vec3 Vec3Of(const IntVec3& value)
{
    return Vec3(static_cast<float>(value.x), static_cast<float>(value.y), static_cast<float>(value.z));
}

} // namespace

// The viewport starts as the whole canvas. Without a graphics engine there is no shader, and
// batches are dropped at the next state change until SetShader supplies one.
GraphicsPrimitiveDrawer::GraphicsPrimitiveDrawer(GraphicsCanvas& canvas)
    : canvas(canvas), device(canvas.GetRenderDevice()), viewport(0, 0, canvas.GetWidth(), canvas.GetHeight())
{
    const GraphicsEngine* graphics = canvas.GetGraphicsEngine();
    shader = graphics != nullptr ? graphics->GetBasicShader() : nullptr;
    styleName = Name::Create("normal");
}

// Pending vertices are drawn here, so the canvas, the shader and the textures last set must still
// be alive when the drawer goes.
GraphicsPrimitiveDrawer::~GraphicsPrimitiveDrawer()
{
    Flush();
    // Without a shader the batch could not be drawn: the canvas's buffers
    // must not stay locked.
    ForgetBatch();
}

// Call it before SetRegion, which measures its offset from the camera region stored here; an
// offset already set is not recomputed.
void GraphicsPrimitiveDrawer::SetCamera(const Region* region, const Camera& newCamera, const Viewport& newViewport)
{
    FlushOrDrop();
    camera = newCamera;
    cameraRegion = region;
    viewport = newViewport;
    Mat4 cameraToScreen;
    camera.GetCameraToScreenMatrix(cameraToScreen, viewport);
    // World points go into camera space first, then to the screen.
    worldToScreen = cameraToScreen * Mat4(camera.GetCoords().GetInverse());
}

// Replaces only the matrix: Draw still passes the origin of the last camera to the shader, and the
// next SetCamera overwrites the matrix.
void GraphicsPrimitiveDrawer::SetWorldToScreenMatrix(const Mat4& matrix)
{
    FlushOrDrop();
    worldToScreen = matrix;
}

// Needs no flush, because SetVertex adds the offset to each position as it is stored and earlier
// vertices keep theirs. Example: a region at (30, 0, 0) with the camera's region at (10, 0, 0)
// gives the offset (20, 0, 0).
void GraphicsPrimitiveDrawer::SetRegion(const Region* region)
{
    if (region == nullptr)
        regionOffset = Vec3();
    else if (cameraRegion != nullptr)
        regionOffset = Vec3Of(region->GetOffsetFromWorld() - cameraRegion->GetOffsetFromWorld());
}

// Setting the same texture again keeps the batch growing. The pointer is read when the batch is
// drawn, so the texture has to live until then.
void GraphicsPrimitiveDrawer::SetTexture0(const RenderTexture* texture)
{
    if (texture == texture0)
        return;
    FlushOrDrop();
    texture0 = texture;
}

void GraphicsPrimitiveDrawer::SetTexture1(const RenderTexture* texture)
{
    if (texture == texture1)
        return;
    FlushOrDrop();
    texture1 = texture;
}

// Shader and style are compared together, since a new style of the same shader also needs its own
// draw call.
void GraphicsPrimitiveDrawer::SetShader(const GraphicsShader2* newShader, const Name& style)
{
    if (newShader == shader && style == styleName)
        return;
    FlushOrDrop();
    shader = newShader;
    styleName = style;
}

void GraphicsPrimitiveDrawer::SetShader(const GraphicsShader2* newShader) { SetShader(newShader, Name::Create("normal")); }

// Sets up an orthographic camera above the XZ plane, so that SetVertex(Vec2), which puts y into z,
// takes viewport units. For 800 x 600 the eye is at (400, 25, 300) looking straight down; up is
// −Z, so y grows down the screen.
void GraphicsPrimitiveDrawer::Enable2DMode(const Viewport& newViewport)
{
    Camera flat;
    flat.SetType(Camera::Orthographic);
    flat.SetWidth(static_cast<float>(newViewport.width));
    flat.SetHeight(static_cast<float>(newViewport.height));
    const float halfWidth = static_cast<float>(newViewport.width / 2);
    const float halfHeight = static_cast<float>(newViewport.height / 2);
    flat.SetCoords(Coords::LookAt(Vec3(halfWidth, 25.0f, halfHeight), Vec3(halfWidth, 0.0f, halfHeight),
                                  Vec3(0.0f, 0.0f, -1.0f)));
    SetCamera(nullptr, flat, newViewport);
    mode2D = true;
}

// Primitives of the same kind join the current batch. A change of kind sends it first, because
// Draw uses one kind for the whole batch; alternating triangles and lines therefore costs a draw
// call at each switch.
void GraphicsPrimitiveDrawer::Begin(int type)
{
    const int kind = DeviceKindOf(type);
    if (kind != deviceKind)
    {
        FlushOrDrop();
        deviceKind = kind;
    }
    primitiveType = type;
    primitiveCount = 0;
}

// Takes the normal, texture coordinate and colour current at this moment, so set them before the
// vertex they belong to. Vertices past kMaxVertices in one primitive are ignored.
void GraphicsPrimitiveDrawer::SetVertex(const Vec3& point)
{
    if (primitiveCount >= kMaxVertices)
        return;
    Vertex& vertex = primitive[primitiveCount++];
    vertex.position = point + regionOffset;
    vertex.normal = normal;
    vertex.texCoord = texCoord;
    // Clamped: a channel above 1 must not wrap round to a dark byte.
    vertex.argb = ColorToArgb(color);
}

void GraphicsPrimitiveDrawer::SetVertex(const Vec2& point) { SetVertex(Vec3(point.x, 0.0f, point.y)); }

// Triangles need a multiple of three vertices and lines a multiple of two. Primitives are joined
// end to end, so a stray vertex would shift the grouping of those that follow in the batch.
void GraphicsPrimitiveDrawer::End()
{
    const bool indexed = primitiveType == PrimitiveTriangles || primitiveType == PrimitiveLines;
    const int indexCount = indexed ? primitiveCount : 0;
    // A primitive is never split between batches: if it does not fit, the batch leaves and the
    // primitive starts the next one.
    if (batchVertexCount + primitiveCount > kMaxVertices || batchIndexCount + indexCount > kMaxIndices)
        FlushOrDrop();
    // The first End after a flush takes the locks and later ones reuse them. When a buffer is
    // missing or cannot be locked, this primitive is lost and the next End tries again.
    if (batchVertices == nullptr)
    {
        vertexBuffer = canvas.GetDynamicVertexBuffer();
        indexBuffer = canvas.GetDynamicIndexBuffer();
        if (vertexBuffer == nullptr || indexBuffer == nullptr)
            return;
        batchVertices = static_cast<uint8_t*>(vertexBuffer->Lock(kMaxVertices * kVertexBytes));
        batchIndices = batchVertices != nullptr ? indexBuffer->Lock(kMaxIndices) : nullptr;
        // Also reached when only the index lock failed; ForgetBatch then releases the vertex
        // buffer.
        if (batchIndices == nullptr)
        {
            ForgetBatch();
            return;
        }
    }
    uint8_t* out = batchVertices + static_cast<size_t>(batchVertexCount) * kVertexBytes;
    for (int i = 0; i < primitiveCount; ++i)
    {
        const Vertex& vertex = primitive[i];
        PutFloat(out, vertex.position.x);
        PutFloat(out, vertex.position.y);
        PutFloat(out, vertex.position.z);
        PutFloat(out, vertex.normal.x);
        PutFloat(out, vertex.normal.y);
        PutFloat(out, vertex.normal.z);
        PutFloat(out, vertex.texCoord.x);
        PutFloat(out, vertex.texCoord.y);
        // Lowest byte first whatever the machine's byte order: 0x80FF4020 is stored as 20 40 FF
        // 80.
        const uint8_t bytes[4] = {static_cast<uint8_t>(vertex.argb), static_cast<uint8_t>(vertex.argb >> 8),
                                  static_cast<uint8_t>(vertex.argb >> 16), static_cast<uint8_t>(vertex.argb >> 24)};
        std::memcpy(out, bytes, sizeof(bytes));
        out += sizeof(bytes);
    }
    // Indices count from the start of the batch and run in order: a triangle added after 6
    // vertices gets 6, 7, 8.
    for (int i = 0; i < indexCount; ++i)
        batchIndices[batchIndexCount + i] = static_cast<uint32_t>(batchVertexCount + i);
    batchVertexCount += primitiveCount;
    batchIndexCount += indexCount;
}

// Without a shader the batch is kept, still locked, so that a shader set later does not find it
// half released; FlushOrDrop is the variant that gives it up.
void GraphicsPrimitiveDrawer::Flush()
{
    if (shader == nullptr || batchVertices == nullptr)
        return;
    Draw();
}

// Afterwards the batch is empty and unlocked in either case, which callers rely on before they
// change state or start a new batch.
void GraphicsPrimitiveDrawer::FlushOrDrop()
{
    if (shader != nullptr)
        Flush();
    ForgetBatch();
}

// Expects a locked batch, which Flush checks. The counts are reset even when nothing could be
// drawn, so a batch whose style is not found is discarded rather than retried.
void GraphicsPrimitiveDrawer::Draw()
{
    // Whole primitives only: 36 triangle vertices make 12, and 7 would make 2. Other kinds stay at
    // 0 and are not drawn.
    int primitives = 0;
    if (deviceKind == RenderPrimitiveTriangleList)
        primitives = batchVertexCount / 3;
    else if (deviceKind == RenderPrimitiveLineList)
        primitives = batchVertexCount / 2;
    // Unlocked before the draw call, as the device must not read buffers that are still being
    // written.
    vertexBuffer->Unlock();
    indexBuffer->Unlock();
    batchVertices = nullptr;
    batchIndices = nullptr;

    // Shaders keep their drawing state in themselves; the resource managers
    // hand them out const.
    GraphicsShader2* drawing = const_cast<GraphicsShader2*>(shader);
    // Looked up by name for each batch, since the index belongs to the shader in use; a negative
    // index skips the draw.
    const int style = drawing->FindStyleByName(styleName);
    if (primitives > 0 && style >= 0 && device != nullptr)
    {
        canvas.SetDefaultState();
        drawing->Begin(static_cast<unsigned>(style));
        drawing->SetFloat3(Name::Create("cameraOrigin"), 0, camera.GetCoords().origin);
        // Identity, because SetVertex has already moved the positions into the camera region's
        // space.
        drawing->SetFloat4x4(Name::Create("objectToWorldMatrix"), 0, Mat4());
        drawing->SetFloat4x4(Name::Create("objectToScreenMatrix"), 0, worldToScreen);
        drawing->SetFloat4(Name::Create("color"), 0, 1.0f, 1.0f, 1.0f, 1.0f);
        drawing->SetFloat(Name::Create("time"), 0, static_cast<float>(GetGameTime()) * 0.001f);
        if (texture0 != nullptr)
            drawing->SetTexture(Name::Create("baseTexture"), 0, texture0);
        if (texture1 != nullptr)
            drawing->SetTexture(Name::Create("baseTexture2"), 0, texture1);

        device->SetTexture(0, nullptr);
        const GraphicsEngine* graphics = canvas.GetGraphicsEngine();
        if (graphics != nullptr && graphics->GetBasicVertexDeclaration() != nullptr)
            device->SetVertexDeclaration(graphics->GetBasicVertexDeclaration());
        vertexBuffer->Bind(0, kVertexBytes);
        indexBuffer->Bind();
        drawing->Render("GraphicsPrimitiveDrawer");
        device->DrawIndexedPrimitives(deviceKind, indexBuffer->GetFirstIndex(), batchVertexCount, primitives, 0, 0);
        drawing->End();
    }
    batchVertexCount = 0;
    batchIndexCount = 0;
}

// Unlocks only what is locked, so it may follow a Draw, a half-finished lock or another call of
// itself.
void GraphicsPrimitiveDrawer::ForgetBatch()
{
    if (batchVertices != nullptr)
        vertexBuffer->Unlock();
    if (batchIndices != nullptr)
        indexBuffer->Unlock();
    batchVertices = nullptr;
    batchIndices = nullptr;
    batchVertexCount = 0;
    batchIndexCount = 0;
}

// Shapes.

namespace {

void EmitPairs(GraphicsPrimitiveDrawer& drawer, const Vec3* corners, const int (*pairs)[2], int count)
{
    for (int i = 0; i < count; ++i)
    {
        drawer.SetVertex(corners[pairs[i][0]]);
        drawer.SetVertex(corners[pairs[i][1]]);
    }
}

// Corners 0 to 3 must run round one face and 4 to 7 round the opposite one, with corner i + 4 next
// to corner i. The table holds the two rings, then the four edges joining them.
void WireframeBoxOf(GraphicsPrimitiveDrawer& drawer, const Vec3 corners[8])
{
    static const int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                      {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
    EmitPairs(drawer, corners, kEdges, 12);
    drawer.End();
}

// Uses the same corner order as WireframeBoxOf. Six faces of two triangles give 36 vertices; none
// are shared, and all carry the drawer's current normal.
void SolidBoxOf(GraphicsPrimitiveDrawer& drawer, const Vec3 corners[8])
{
    static const int kFaces[12][3] = {{0, 1, 2}, {2, 3, 0}, {4, 5, 6}, {6, 7, 4}, {0, 4, 5}, {5, 1, 0},
                                      {1, 5, 6}, {6, 2, 1}, {3, 2, 6}, {6, 7, 3}, {0, 3, 7}, {7, 4, 0}};
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    for (const auto& face : kFaces)
        for (int corner : face)
            drawer.SetVertex(corners[corner]);
    drawer.End();
}

// The last of the count points falls on the first again, closing the circle: a count of 5 gives 0,
// 90, 180, 270 and 360 degrees, so four segments. A count of 1 would divide by zero, hence the
// callers' check.
float AngleOf(unsigned k, unsigned count) { return static_cast<float>(k) * kTwoPi / static_cast<float>(count - 1); }

// The circle's count − 1 segments, each point given by `at(angle)`.
template <typename PointAt>
void CircleLines(GraphicsPrimitiveDrawer& drawer, unsigned count, PointAt at)
{
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
    // Written as k + 1 < count because count - 1 would wrap round for an unsigned 0.
    for (unsigned k = 0; k + 1 < count; ++k)
    {
        drawer.SetVertex(at(AngleOf(k, count)));
        drawer.SetVertex(at(AngleOf(k + 1, count)));
    }
    drawer.End();
}

} // namespace

void DrawWireframeBox(GraphicsPrimitiveDrawer& drawer, const ABBox& box)
{
    Vec3 corners[8];
    box.GetCorners(corners);
    WireframeBoxOf(drawer, corners);
}

void DrawWireframeBox(GraphicsPrimitiveDrawer& drawer, const OBBox& box)
{
    Vec3 corners[8];
    box.GetCorners(corners);
    WireframeBoxOf(drawer, corners);
}

void DrawSolidBox(GraphicsPrimitiveDrawer& drawer, const ABBox& box)
{
    Vec3 corners[8];
    box.GetCorners(corners);
    SolidBoxOf(drawer, corners);
}

void DrawSolidBox(GraphicsPrimitiveDrawer& drawer, const OBBox& box)
{
    Vec3 corners[8];
    box.GetCorners(corners);
    SolidBoxOf(drawer, corners);
}

// Lies flat in the XZ plane at the centre's height. A closed outline with an area needs a count of
// at least 4, which gives a triangle; 3 only runs along a diameter and back.
void DrawWireframeCircle(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float radius, unsigned count)
{
    if (count < 2)
        return;
    CircleLines(drawer, count, [&](float angle) {
        return Vec3(centre.x + radius * std::cos(angle), centre.y, centre.z + radius * std::sin(angle));
    });
}

// A fan written out as separate triangles, repeating the centre in each: a count of 5 gives 4
// triangles and 12 vertices.
void DrawSolidCircle(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float radius, unsigned count)
{
    if (count < 2)
        return;
    auto at = [&](float angle) {
        return Vec3(centre.x + radius * std::cos(angle), centre.y, centre.z + radius * std::sin(angle));
    };
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    for (unsigned k = 0; k + 1 < count; ++k)
    {
        drawer.SetVertex(centre);
        drawer.SetVertex(at(AngleOf(k, count)));
        drawer.SetVertex(at(AngleOf(k + 1, count)));
    }
    drawer.End();
}

// Three circles round the centre, in the XY, XZ and YZ planes. All are lines, so they can share
// one batch.
void DrawAxisSphere(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float radius, unsigned count)
{
    if (count < 2)
        return;
    CircleLines(drawer, count, [&](float angle) {
        return Vec3(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z);
    });
    CircleLines(drawer, count, [&](float angle) {
        return Vec3(centre.x + radius * std::cos(angle), centre.y, centre.z + radius * std::sin(angle));
    });
    CircleLines(drawer, count, [&](float angle) {
        return Vec3(centre.x, centre.y + radius * std::sin(angle), centre.z + radius * std::cos(angle));
    });
}

// Each line reaches size to both sides of the centre, so it is twice size long.
void DrawAxisLines(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float size)
{
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
    const Vec3 axes[3] = {Vec3(size, 0.0f, 0.0f), Vec3(0.0f, size, 0.0f), Vec3(0.0f, 0.0f, size)};
    for (const Vec3& axis : axes)
    {
        drawer.SetVertex(centre - axis);
        drawer.SetVertex(centre + axis);
    }
    drawer.End();
}

namespace {

// +X, −X, +Y, −Y, +Z, −Z.
void OctahedronPoints(const Vec3& centre, float size, Vec3 points[6])
{
    points[0] = centre + Vec3(size, 0.0f, 0.0f);
    points[1] = centre - Vec3(size, 0.0f, 0.0f);
    points[2] = centre + Vec3(0.0f, size, 0.0f);
    points[3] = centre - Vec3(0.0f, size, 0.0f);
    points[4] = centre + Vec3(0.0f, 0.0f, size);
    points[5] = centre - Vec3(0.0f, 0.0f, size);
}

// Indices into the array OctahedronPoints fills; the two orders must change together.
enum Octant
{
    PX = 0,
    NX = 1,
    PY = 2,
    NY = 3,
    PZ = 4,
    NZ = 5
};

} // namespace

// The shape is an octahedron: each of the four sides of the ring in the XZ plane is joined to the
// upper and the lower pole, giving 8 triangles.
void DrawSolidTetrahedron(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float size)
{
    Vec3 p[6];
    OctahedronPoints(centre, size, p);
    static const int kRing[4][2] = {{PZ, PX}, {PX, NZ}, {NZ, NX}, {NX, PZ}};
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    for (int pole : {PY, NY})
        for (const auto& side : kRing)
        {
            drawer.SetVertex(p[side[0]]);
            drawer.SetVertex(p[side[1]]);
            drawer.SetVertex(p[pole]);
        }
    drawer.End();
}

// The same octahedron as lines: four edges to each pole, then the four of the ring.
void DrawWireTetrahedron(GraphicsPrimitiveDrawer& drawer, const Vec3& centre, float size)
{
    Vec3 p[6];
    OctahedronPoints(centre, size, p);
    static const int kEdges[12][2] = {{PY, PZ}, {PY, PX}, {PY, NZ}, {PY, NX}, {NY, PZ}, {NY, PX},
                                      {NY, NZ}, {NY, NX}, {PZ, PX}, {PX, NZ}, {NZ, NX}, {NX, PZ}};
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
    EmitPairs(drawer, p, kEdges, 12);
    drawer.End();
}

// The shaft is a triangle one unit wide at `from`, narrowing to `to`, with a separate head above
// it. The ends must differ and `up` must not be parallel to the arrow, or the cross product gives
// no sideways direction. The drawer's colour is left at `edge`.
void DrawArrow(GraphicsPrimitiveDrawer& drawer, const Vec3& from, const Vec3& to, const Color& fill,
               const Color& edge, const Vec3& up)
{
    // Points back from the tip over a fifth of the length. From (0, 0, 0) to (10, 0, 0) with up
    // (0, 1, 0), head is (-2, 0, 0) and side (0, 0, 0.5), so the head's corners are (10, 0.1, 0),
    // (8, 0.1, -0.5) and (8, 0.1, 0.5).
    const Vec3 head = (from - to) * 0.2f;
    const Vec3 side = up.Cross(head).Unit() * 0.5f;
    // Raises the head off the shaft's plane so the two do not fight for the same depth.
    const Vec3 lift = up.Unit() * 0.1f;
    const Vec3 tip = to + lift;
    const Vec3 headLeft = to + head - side + lift;
    const Vec3 headRight = to + head + side + lift;

    drawer.SetColor(fill);
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    drawer.SetVertex(from - side);
    drawer.SetVertex(from + side);
    drawer.SetVertex(to);
    drawer.End();

    drawer.SetColor(edge);
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
    // Points are taken in pairs: the base, then the two long sides.
    for (const Vec3& point : {from - side, from + side, from - side, to, from + side, to})
        drawer.SetVertex(point);
    drawer.End();

    drawer.SetColor(fill);
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    drawer.SetVertex(tip);
    drawer.SetVertex(headLeft);
    drawer.SetVertex(headRight);
    drawer.End();

    drawer.SetColor(edge);
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveLines);
    for (const Vec3& point : {tip, headRight, tip, headLeft, headLeft, headRight})
        drawer.SetVertex(point);
    drawer.End();
}

// size.y runs along the direction to `towards` and size.x across it. `towards` must differ from
// the centre, since the distance between them is a divisor. The drawer's texture coordinate is
// left at (1, 1).
void Draw2DOrientedQuad(GraphicsPrimitiveDrawer& drawer, const Vec2& centre, const Vec2& towards, const Vec2& size)
{
    const Vec2 delta = towards - centre;
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    const Vec2 u(delta.x / length, delta.y / length);
    const Vec2 n(-u.y, u.x);
    const float hh = size.y / 2.0f;
    const float hw = size.x / 2.0f;
    // With centre (10, 10), towards (10, 0) and size (4, 6), u is (0, -1) and n is (1, 0), so q1
    // to q4 are (12, 7), (8, 7), (8, 13) and (12, 13).
    const Vec2 q1(centre.x + hh * u.x + hw * n.x, centre.y + hh * u.y + hw * n.y);
    const Vec2 q2(centre.x + hh * u.x - hw * n.x, centre.y + hh * u.y - hw * n.y);
    const Vec2 q3(centre.x - hh * u.x - hw * n.x, centre.y - hh * u.y - hw * n.y);
    const Vec2 q4(centre.x - hh * u.x + hw * n.x, centre.y - hh * u.y + hw * n.y);
    struct Corner
    {
        Vec2 point;
        Vec2 uv;
    };
    // Two triangles sharing the diagonal q2 to q4. The texture's v = 0 edge lies on the side
    // facing `towards`.
    const Corner corners[6] = {{q1, Vec2(1, 0)}, {q2, Vec2(0, 0)}, {q4, Vec2(1, 1)},
                               {q2, Vec2(0, 0)}, {q3, Vec2(0, 1)}, {q4, Vec2(1, 1)}};
    drawer.Begin(GraphicsPrimitiveDrawer::PrimitiveTriangles);
    for (const Corner& corner : corners)
    {
        drawer.SetTexCoord(corner.uv);
        drawer.SetVertex(corner.point);
    }
    drawer.End();
}

} // namespace GAME
