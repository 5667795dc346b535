/*
 * Turns lists of points into textured ribbons in the canvas's shared dynamic buffers. On update
 * the clock advances and may pause, and derived effects refill the lines, both ends and the
 * bounds. When the scene is drawn, RenderPass brings the ends into scene space and hands each line
 * to RenderLine, which picks the visible window, widens every point into two vertices and issues
 * one draw call per line. The top and bottom percentages link the two halves: they set the window
 * and also trigger the pause at the target.
 */
#include "Engine/Render/Effects/LineEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Render/DynamicQuads.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/World/Region.h"

namespace GAME {

GAME_REGISTER_CLASS(LineEffect, Entity)

namespace {

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

// count × percent in single precision, truncated toward zero; NaN counts as
// 0 and values beyond the int range are held at its ends, so the conversion
// is always defined.
int WindowEnd(int count, float percent)
{
    // The clamp works in double because the largest int has no exact float form. For example, 10
    // points at 0.25 give 2.5, which becomes 2.
    const double value = static_cast<double>(static_cast<float>(count) * percent);
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

} // namespace

// The bounds start inverted, with the minimum at plus infinity and the maximum at minus infinity,
// so an effect must call SetBounds before UpdateBoundingBox can produce a finite box.
LineEffect::LineEffect()
    : OnePassRenderable(kSortOrder),
      boundsMin(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                std::numeric_limits<float>::infinity()),
      boundsMax(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                -std::numeric_limits<float>::infinity())
{
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    texture = graphics->LoadTexture(kDefaultTexture);
    shader = graphics->LoadShader2(kDefaultShader);
    if (RenderDevice* device = graphics->GetRenderDevice())
    {
        // Position, texture coordinates and colour take 12 + 8 + 4 = 24 bytes, which is
        // kVertexBytes. RenderLine writes its vertices in this same order, so change both
        // together.
        const RenderVertexElement elements[] = {
            {0, RenderVertexUsagePosition, RenderVertexFloat3},
            {0, RenderVertexUsageTexCoord0, RenderVertexFloat2},
            {0, RenderVertexUsageColor, RenderVertexBytes4},
        };
        vertexDeclaration = device->CreateVertexDeclaration(elements, 3);
    }
}

LineEffect::~LineEffect()
{
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    if (vertexDeclaration != nullptr)
        if (RenderDevice* device = graphics->GetRenderDevice())
            device->DestroyVertexDeclaration(vertexDeclaration);
    graphics->UnloadTexture(texture);
    graphics->UnloadShader2(shader);
}

void LineEffect::SetTexture(const char* file)
{
    // A null name keeps the texture already loaded.
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr || file == nullptr)
        return;
    graphics->UnloadTexture(texture);
    texture = graphics->LoadTexture(file);
}

void LineEffect::SetShader(const char* file)
{
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr || file == nullptr)
        return;
    graphics->UnloadShader2(shader);
    shader = graphics->LoadShader2(file);
}

void LineEffect::SetTopBottomPercent(float top, float bottom)
{
    topPercent = top;
    bottomPercent = bottom;
}

void LineEffect::SetBounds(const Vec3& low, const Vec3& high)
{
    boundsMin = low;
    boundsMax = high;
}

float LineEffect::GetFadeMultiplier(int /*line*/) const
{
    return fadeMultiplier;
}

void LineEffect::UpdateSelf(int ms)
{
    Entity::UpdateSelf(ms);
    // Pausing stops only this effect's clock; the entity itself goes on updating.
    if (!paused)
        elapsedMs += ms;
    // The pausedAtTarget flag makes this happen once, so a later SetPause(false) is not undone on
    // the next update. The small margin accepts a top percentage that rounding left just under 1.
    if (pauseAtTarget && !pausedAtTarget && topPercent > 1.0f - 0.0001f)
    {
        paused = true;
        pausedAtTarget = true;
    }
}

void LineEffect::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* /*frustum*/)
{
    renderer.AddRenderable(this, GetRegion());
}

void LineEffect::UpdateBoundingBox()
{
    const WorldVec3 origin = GetCoords().GetOrigin();
    // An effect that is in no region itself is centred on its start position instead.
    const Vec3 centre =
        origin.GetRegion() != nullptr ? origin.GetRegionPosition() : startPosition.GetRegionPosition();
    // Only the size of the bounds counts, not where they lie: -1 to 1 and 0 to 2 both give a half
    // size of 1 around the centre.
    SetRegionBoundingBox(ABBox(centre, (boundsMax - boundsMin) * 0.5f), false);
}

bool LineEffect::CanCollide(const Entity* /*other*/) const
{
    return false;
}

void LineEffect::LogInfo() const
{
    LogLine(0, "LineEffect:");
    Entity::LogInfo();
}

ABBox LineEffect::GetRenderPassBoundingBox() const
{
    return GetRegionBoundingBox(false);
}

void LineEffect::RenderPass(const RenderablePass& pass, const Name& /*style*/, GraphicsCanvas& canvas,
                            const GraphicsSceneRenderer& renderer)
{
    Region* startRegion = startPosition.GetRegion();
    if (startRegion == nullptr)
        return;
    // The end is rebased on a copy into the start's region, so that one region-to-scene transform
    // serves both ends and the stored end stays as it was set.
    WorldVec3 end = endPosition;
    end.MakeRelative(startRegion);
    const Vec3 start = pass.regionToScene.TransformPoint(startPosition.GetRegionPosition());
    const Vec3 finish = pass.regionToScene.TransformPoint(end.GetRegionPosition());
    for (int index = 0; index < static_cast<int>(lines.size()); ++index)
        if (!RenderLine(index, start, finish, pass, canvas, renderer))
            return;
}

bool LineEffect::RenderLine(int index, const Vec3& start, const Vec3& end, const RenderablePass& pass,
                            GraphicsCanvas& canvas, const GraphicsSceneRenderer& renderer)
{
    const Polyline& line = lines[static_cast<std::size_t>(index)];
    const int n = static_cast<int>(std::min<std::size_t>(line.size(), std::numeric_limits<int>::max()));
    // Both ends of the window are point indices, with top exclusive: 10 points with top 1 and
    // bottom 0 give points 0 to 9.
    const int top = WindowEnd(n, topPercent);
    const int bottom = WindowEnd(n, bottomPercent);
    // A percentage that passes the line's end stops the whole pass, not just this line: 10 points
    // at 1.25 give 12, which is more than 10.
    if (top > n || bottom > n)
        return false;
    // A ribbon needs two points. The subtraction is done in 64 bits because WindowEnd can return
    // either end of the int range. A short window returns true, so the remaining lines are still
    // drawn.
    if (static_cast<int64_t>(top) - bottom < 2)
        return true;

    RenderDevice* device = canvas.GetRenderDevice();
    if (pass.styleIndex == -1 || device == nullptr || shader == nullptr)
        return false;
    RenderDynamicVertexBuffer* vertexBuffer = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indexBuffer = canvas.GetDynamicIndexBuffer();
    if (vertexBuffer == nullptr || indexBuffer == nullptr)
        return false;
    // Nothing returns between this lock and its Unlock, and any exit added in between must unlock
    // first.
    auto* vertices = static_cast<uint8_t*>(vertexBuffer->Lock(kMaxVertices * kVertexBytes));
    if (vertices == nullptr)
        return false;

    const Coords camera = renderer.GetCamera().GetCoords();
    const Coords toCamera = camera.GetInverse();
    const float fade = GetFadeMultiplier(index);
    const Vec3 along = line.front() - line.back();
    float angle = 0.0f;
    float length = 0.0f;
    int written = 0;
    int windowPoints = 0;
    VertexStream out(vertices);
    // The walk starts at point 0 even when the window starts later, so that length includes the
    // hidden part and the texture does not slide along the line as the window moves.
    for (int i = 0; i < top; ++i)
    {
        if (i + 1 < n)
        {
            length += (line[static_cast<std::size_t>(i + 1)] - line[static_cast<std::size_t>(i)]).Length();
            const Vec3 d = toCamera.TransformVector(start - end);
            // This angle is at right angles to the line as seen by the camera: a direction of (0,
            // -1) gives atan2(0, 1) = 0, so the ribbon widens along the camera's x axis.
            angle = std::atan2(d.x, -d.y);
        }
        if (i < bottom)
            continue;
        ++windowPoints;

        // Both ends of the window fade over fadeCount points.
        const float count = static_cast<float>(fadeCount);
        // With fadeCount 2 and a window of 0 to 10, points 0 and 9 get 0.5 and the rest 1. With
        // fadeCount 1 the value is not inverted, so both end points get 0. A count of 0 or less
        // enters neither branch, which keeps the division away from zero.
        float fadeIn = 1.0f, fadeOut = 1.0f;
        if (i < bottom + fadeCount)
        {
            fadeIn = static_cast<float>(fadeCount + bottom - i - 1) / count;
            if (fadeCount > 1)
                fadeIn = 1.0f - fadeIn;
        }
        if (i > top - fadeCount - 1)
        {
            fadeOut = static_cast<float>(fadeCount - top + i) / count;
            if (fadeCount > 1)
                fadeOut = 1.0f - fadeOut;
        }
        // In a short window the two fades overlap and the stronger one wins. The result narrows
        // the ribbon as well as dimming it.
        const float e = std::min(fadeIn, fadeOut);

        const float half = width * e / 2.0f;
        Vec3 side;
        if (cameraAligned)
        {
            // A line running straight along the camera's z axis has no sideways direction, so it
            // gets zero width instead of normalising a zero vector.
            const Vec3 across = camera.zAxis.Cross(along);
            side = across.LengthSquared() > 0.0f ? across.Unit() * half : Vec3();
        }
        else
            side = (camera.xAxis * std::cos(angle) + camera.yAxis * std::sin(angle)) * half;
        if (written >= kMaxVertices)
            continue;

        const float v = length / textureLength;
        // All four channels are scaled, because under additive blending the colour itself has to
        // fall to black for the ribbon to vanish.
        const float shade = e * fade;
        const Color tint(shade * color.red, shade * color.green, shade * color.blue, shade * color.alpha);
        const Vec3 point = start + line[static_cast<std::size_t>(i)];
        for (int edge = 0; edge < 2; ++edge)
        {
            out.Point(edge == 0 ? point - side : point + side);
            out.Floats({static_cast<float>(edge), v});
            out.ColorBytes(tint);
        }
        written += 2;
    }
    vertexBuffer->Unlock();

    // Only what was written is drawn: a window beyond 501 points loses its
    // far end rather than drawing past the vertices.
    const int quads = std::min(windowPoints - 1, (written - 2) / 2);
    if (quads <= 0)
        return true;
    uint32_t* indices = indexBuffer->Lock(kMaxIndices);
    if (indices == nullptr)
        return false;
    for (int j = 0; j < quads && 5 + 6 * j < kMaxIndices; ++j)
        WriteRibbonQuad(indices + 6 * j, static_cast<uint32_t>(j + 1));
    indexBuffer->Unlock();

    BindDynamicBuffers(*device, *vertexBuffer, *indexBuffer, kVertexBytes, vertexDeclaration);
    shader->Begin();
    static const Name kObjectToScreen = Name::Create("objectToScreenMatrix");
    static const Name kBaseTexture = Name::Create("baseTexture");
    shader->SetFloat4x4(kObjectToScreen, 0, renderer.GetWorldToScreenMatrix());
    shader->SetTexture(kBaseTexture, 0, texture != nullptr ? texture->GetTexture() : nullptr);
    shader->Render(GetObjectName());
    // Nine quads draw 20 vertices and 18 triangles, as neighbouring quads share the two vertices
    // of the point between them.
    device->DrawIndexedPrimitives(0, indexBuffer->GetFirstIndex(), 2 * quads + 2, 2 * quads, 0, 0);
    shader->End();
    return true;
}

} // namespace GAME
