/*
 * Records where a pair of anchor points has been and draws the swept strip as a fading, narrowing
 * ribbon. Each update adds a sample of the anchors, ages the older ones, drops spent ones from the
 * tail, and rebuilds a smoothed list of points that RenderPass later turns into quads. Samples and
 * points both run from oldest to newest and are held in the coordinates of trailRegion, so a
 * change of region has to shift them. A weapon trail differs only in reading its anchors from its
 * parent before each update. Nothing is drawn until InitialUpdate has created the vertex
 * declaration.
 */
#include "Engine/Render/Effects/TrailEffect.h"

#include <algorithm>

#include "Engine/Core/LogLine.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/RenderDeviceObjects.h"
#include "Engine/Graphics/ResourceLoader.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Render/DynamicQuads.h"
#include "Engine/Render/GraphicsSceneRenderer.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"

namespace GAME {

GAME_REGISTER_CLASS(TrailEffect, Entity)
GAME_REGISTER_CLASS(WeaponTrail, TrailEffect)

namespace {

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

// The region must not be null.
Vec3 OffsetOf(const Region* region)
{
    const IntVec3& offset = region->GetOffsetFromWorld();
    return Vec3(static_cast<float>(offset.x), static_cast<float>(offset.y), static_cast<float>(offset.z));
}

float Mix(float from, float to, float t)
{
    return from + (to - from) * t;
}

} // namespace

TrailEffect::TrailEffect() : OnePassRenderable(kSortOrder) {}

TrailEffect::~TrailEffect()
{
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr)
        return;
    if (vertexDeclaration != nullptr)
        if (RenderDevice* device = graphics->GetRenderDevice())
            device->DestroyVertexDeclaration(vertexDeclaration);
    graphics->UnloadShader2(shader);
    graphics->UnloadTexture(texture);
}

void TrailEffect::Load(const LoadTable& table)
{
    Entity::Load(table);
    // Channels are stored as 0 to 255, so 128 becomes about 0.5. A missing one reads as 0, and
    // without Alpha256 every sample starts fully clear.
    red = static_cast<float>(table.GetInt("Red256", 0)) / 255.0f;
    green = static_cast<float>(table.GetInt("Green256", 0)) / 255.0f;
    blue = static_cast<float>(table.GetInt("Blue256", 0)) / 255.0f;
    alpha = static_cast<float>(table.GetInt("Alpha256", 0)) / 255.0f;
    fadeTime = table.GetInt("MSFadeTime", 500);
    textureName = table.GetValue("Texture", kDefaultTexture);
    shaderName = table.GetValue("Shader", kDefaultShader);
    shrinkSpeed = table.GetFloat("TrailShrinkSpeed", 7.0f);
    textureRepeat = table.GetBool("TextureRepeat", true);
    dragTexture = table.GetBool("DragUVs", true);
    textureDistance = table.GetFloat("TextureDistance", 1.0f);
    fadeAlpha = table.GetBool("FadeAlpha", true);
    if (GraphicsEngine* graphics = Graphics()) {
        // Handing back the old texture and shader first keeps each load matched by one unload,
        // even when Load runs more than once.
        graphics->UnloadTexture(texture);
        texture = graphics->LoadTexture(textureName);
        graphics->UnloadShader2(shader);
        shader = graphics->LoadShader2(shaderName);
    }
}

void TrailEffect::InitialUpdate()
{
    Entity::InitialUpdate();
    GraphicsEngine* graphics = Graphics();
    RenderDevice* device = graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
    // The guard keeps a repeated call from creating a second declaration. The element order is the
    // order in which RenderPass writes each vertex.
    if (vertexDeclaration == nullptr && device != nullptr) {
        const RenderVertexElement elements[] = {
            {0, RenderVertexUsagePosition, RenderVertexFloat3},
            {0, RenderVertexUsageTexCoord0, RenderVertexFloat2},
            {0, RenderVertexUsageColor, RenderVertexBytes4},
        };
        vertexDeclaration = device->CreateVertexDeclaration(elements, 3);
    }
    SetDefaultAnchors();
    UpdateBoundingBox();
}

bool TrailEffect::PreLoad(int elapsedMs, bool queue)
{
    if (!Entity::PreLoad(elapsedMs, queue))
        return false;
    ResourceLoader* loader = gEngine != nullptr ? gEngine->GetResourceLoader() : nullptr;
    if (queue && loader != nullptr) {
        if (texture != nullptr)
            loader->EnqueueResource(texture, ResourcePriority::Normal, true, false);
        if (shader != nullptr)
            loader->EnqueueResource(shader, ResourcePriority::Normal, true, false);
    }
    // True does not mean the texture and shader are ready, only that they were queued if asked
    // for; AddToScene checks readiness for itself.
    return true;
}

void TrailEffect::AddToScene(GraphicsSceneRenderer& renderer, const Frustum* /*frustum*/)
{
    // While a resource is still loading only the drawing is skipped; UpdateSelf goes on sampling,
    // so the trail already has its shape when it first appears.
    if (texture == nullptr || shader == nullptr || !texture->GetIsReadyToUse() || !shader->GetIsReadyToUse())
        return;
    renderer.AddRenderable(this, GetRegion());
}

void TrailEffect::UpdateBoundingBox()
{
    const Vec3 centre = GetRegion() != nullptr ? GetCoords().GetRegionCoords().origin : Vec3();
    SetRegionBoundingBox(ABBox(centre, Vec3(1.0f, 1.0f, 1.0f)), false);
}

void TrailEffect::SetBBox(const ABBox& box)
{
    // This box lasts until the next UpdateSelf, which calls UpdateBoundingBox again.
    SetRegionBoundingBox(box, false);
}

void TrailEffect::LogInfo() const
{
    LogLine(0, "WeaponTrail:");
    Entity::LogInfo();
}

void TrailEffect::SetDefaultAnchors()
{
    // The default edge is one unit long, pointing down the z axis from the origin.
    SetAnchors(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -1.0f));
}

void TrailEffect::SetAnchors(const Vec3& first, const Vec3& second)
{
    anchor1 = first;
    anchor2 = second;
}

void TrailEffect::SetAnchorPoints(const WorldVec3& first, const WorldVec3& second)
{
    // Anchors are kept relative to the region, like the samples copied from them. Without a region
    // the previous anchors stay.
    if (Region* region = GetRegion())
        SetAnchors(region->GetRelativePosition(first), region->GetRelativePosition(second));
}

// Samples taken before this call are recorded with zero alpha, so the ribbon becomes visible only
// from the samples that follow it.
void TrailEffect::Start()
{
    UpdateBoundingBox();
    started = true;
}

void TrailEffect::UpdateSelf(int elapsedMs)
{
    Entity::UpdateSelf(elapsedMs);
    // After a long frame the anchors may be far from the last sample, so the trail begins afresh
    // instead of stretching across the gap.
    if (elapsedMs > kLongFrameMs)
        samples.clear();
    Region* region = GetRegion();
    // The first known region is adopted without a shift, since there is nothing to convert yet.
    // While the entity has no region, the trail keeps its old one.
    if (trailRegion == nullptr)
        trailRegion = region;
    else if (region != nullptr && region != trailRegion)
        MoveIntoRegion(region);
    InternalUpdate(elapsedMs, GetCoords().GetRegionCoords());
    // Spent samples must go before FillPoints runs, or the ribbon would be rebuilt with segments
    // that can no longer be seen.
    CleanSegmentList();
    UpdateBoundingBox();
    FillPoints();
    // A liberated trail takes no new samples, so its list only drains. CleanSegmentList always
    // leaves the last sample, hence the test for fewer than two. Keep this block at the end,
    // because the object is given up for destruction here.
    if (liberated && samples.size() < 2) {
        if (World* world = World::GetCurrent())
            world->RemoveEntity(this);
        ObjectManager::Get()->DestroyObjectEx(this, "TrailEffect", 650);
    }
}

void TrailEffect::MoveIntoRegion(Region* region)
{
    // World position is region offset plus local position, so the difference of the offsets keeps
    // samples still in the world. Going from offset 100 to 160 shifts by -60: a sample at 70
    // becomes 10, and both mean 170.
    const Vec3 shift = OffsetOf(trailRegion) - OffsetOf(region);
    for (std::vector<TrailEffectPoint>* list : {&points, &samples})
        for (TrailEffectPoint& point : *list) {
            point.upper += shift;
            point.lower += shift;
        }
    trailRegion = region;
}

// Adds at most one sample, then shrinks and fades the whole list, the new sample included. Either
// early return also skips that ageing, so existing samples keep their width and alpha for the
// update.
void TrailEffect::InternalUpdate(int elapsedMs, const Coords& regionCoords)
{
    // A trail placed on its own waits one update for its placement.
    if (GetParent() == nullptr && !unattachedUpdateSkipped) {
        unattachedUpdateSkipped = true;
        return;
    }
    TrailEffectPoint sample;
    sample.upper = anchor1;
    sample.lower = anchor2;
    sample.red = red;
    sample.green = green;
    sample.blue = blue;
    sample.alpha = started ? alpha : 0.0f;
    // Still at its region's origin: not placed yet.
    if (regionCoords.origin.Length() < 0.1f)
        return;

    const float step = samples.empty() ? 0.0f : (samples.back().upper - sample.upper).Length();
    // The texture coordinate grows with the distance travelled by the upper edge: a step of 0.5
    // with a textureDistance of 1 adds 0.5. It is fixed when the sample is taken, so later
    // shrinking does not alter it.
    if (!samples.empty())
        sample.u = samples.back().u + step / textureDistance;
    // An anchor that has hardly moved adds nothing, which avoids piles of coinciding samples. Once
    // pointBudget is reached, new samples wait until CleanSegmentList has freed room at the tail.
    if ((samples.empty() || step >= 0.0001f) && static_cast<int>(samples.size()) < pointBudget && !liberated)
        samples.push_back(sample);

    // At 16 ms and the default speed of 7 the scale is 1 - 0.112 = 0.888. Scaling about the middle
    // pulls both edges in evenly, so the ribbon narrows without drifting to one side.
    const float scale = 1.0f - static_cast<float>(elapsedMs) * 0.001f * shrinkSpeed;
    for (TrailEffectPoint& point : samples) {
        const Vec3 middle = (point.upper + point.lower) * 0.5f;
        point.upper = middle + (point.upper - middle) * scale;
        point.lower = middle + (point.lower - middle) * scale;
    }
    // Without alpha fading, shrinking alone decides when a sample is spent.
    if (!fadeAlpha)
        return;
    // A fade time of 0 or less fades at once rather than dividing by it.
    const float fade = fadeTime > 0 ? static_cast<float>(elapsedMs) / static_cast<float>(fadeTime)
                                    : (elapsedMs > 0 ? 1.0f : 0.0f);
    // The fade is linear: 16 ms of the default 500 ms takes off 0.032, so an alpha of 1 lasts 500
    // ms and an alpha of 0.5 half as long.
    for (TrailEffectPoint& point : samples)
        point.alpha = std::max(0.0f, point.alpha - fade);
}

// Counts spent samples from the oldest end, stops at the first live one and erases them in one go,
// so the remaining samples move only once. The newest sample always survives, which lets
// InternalUpdate measure its next step from it.
void TrailEffect::CleanSegmentList()
{
    std::size_t spent = 0;
    while (samples.size() - spent >= 2) {
        const TrailEffectPoint& first = samples[spent];
        // With alpha fading both ends of a segment must be clear, since one visible end still
        // shows as a gradient along it. Otherwise a segment goes once its older edge has shrunk to
        // 0.01 or less.
        const bool gone = fadeAlpha ? first.alpha <= 0.0001f && samples[spent + 1].alpha <= 0.0001f
                                    : (first.upper - first.lower).Length() <= 0.01f;
        if (!gone)
            break;
        ++spent;
    }
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(spent));
}

// Gives the four control points for the curve from sample i to i + 1, so i + 1 must be a valid
// index. At either end of the list the absent neighbour is mirrored: with here at 1 and next at 3,
// the point before is 2 × 1 - 3 = -1.
void TrailEffect::GetUpperPoints(std::size_t i, Vec3 (&out)[4]) const
{
    const Vec3& here = samples[i].upper;
    const Vec3& next = samples[i + 1].upper;
    out[0] = i > 0 ? samples[i - 1].upper : here * 2.0f - next;
    out[1] = here;
    out[2] = next;
    out[3] = i + 2 < samples.size() ? samples[i + 2].upper : next * 2.0f - here;
}

// The lower edge has a curve of its own, under the same index rule as the upper one.
void TrailEffect::GetLowerPoints(std::size_t i, Vec3 (&out)[4]) const
{
    const Vec3& here = samples[i].lower;
    const Vec3& next = samples[i + 1].lower;
    out[0] = i > 0 ? samples[i - 1].lower : here * 2.0f - next;
    out[1] = here;
    out[2] = next;
    out[3] = i + 2 < samples.size() ? samples[i + 2].lower : next * 2.0f - here;
}

void TrailEffect::FillPoints()
{
    points.clear();
    if (samples.size() < 2)
        return;
    points.push_back(samples[0]);
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const TrailEffectPoint& from = samples[i];
        const TrailEffectPoint& to = samples[i + 1];
        // The edge that moved further sets the spacing, so a swing about one end still gets enough
        // points along its outer arc.
        const float distance = std::max((from.upper - to.upper).Length(), (from.lower - to.lower).Length());
        // Also refuses a distance that is not a number.
        if (!(distance <= kMaxJoinedDistance))
            continue;
        // That is about ten points per unit: a distance of 0.35 gives 3, at t = 1/3, 2/3 and 1,
        // and then the sample itself. Below 0.1 the count is 0, so the loop, and with it the
        // division by count, is skipped.
        const int count = static_cast<int>(distance * 10.0f);
        Vec3 upper[4], lower[4];
        GetUpperPoints(i, upper);
        GetLowerPoints(i, lower);
        for (int j = 1; j <= count; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(count);
            TrailEffectPoint point;
            point.upper = EvaluateCatmullRom(t, upper[0], upper[1], upper[2], upper[3]);
            point.lower = EvaluateCatmullRom(t, lower[0], lower[1], lower[2], lower[3]);
            // Only the positions follow the curve; texture coordinate and colour are blended
            // evenly between the two samples.
            point.u = Mix(from.u, to.u, t);
            point.red = Mix(from.red, to.red, t);
            point.green = Mix(from.green, to.green, t);
            point.blue = Mix(from.blue, to.blue, t);
            point.alpha = Mix(from.alpha, to.alpha, t);
            points.push_back(point);
        }
        points.push_back(to);
    }
}

ABBox TrailEffect::GetRenderPassBoundingBox() const
{
    return GetRegionBoundingBox(false);
}

void TrailEffect::RenderPass(const RenderablePass& pass, const Name& /*style*/, GraphicsCanvas& canvas,
                             const GraphicsSceneRenderer& renderer)
{
    if (points.size() < 2 || samples.size() < 2 || vertexDeclaration == nullptr || shader == nullptr)
        return;
    RenderDevice* device = canvas.GetRenderDevice();
    RenderDynamicVertexBuffer* vertexBuffer = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indexBuffer = canvas.GetDynamicIndexBuffer();
    if (device == nullptr || vertexBuffer == nullptr || indexBuffer == nullptr)
        return;
    auto* vertices = static_cast<uint8_t*>(vertexBuffer->Lock(kMaxVertices * kVertexBytes));
    if (vertices == nullptr)
        return;

    // The index of the newest point drawn. It is at least 1 here, because fewer than two points
    // returned above.
    const int last = std::min(static_cast<int>(points.size()) - 1, kMaxDrawnPoints - 1);
    const bool debugging = gEngine != nullptr && gEngine->GetTrailDebugging();
    GraphicsEngine* graphics = Graphics();
    const GraphicsShader2* lineShader = graphics != nullptr ? graphics->GetBasicShader() : nullptr;
    // When the samples carry the texture, it stays where it was laid down. Otherwise it is
    // measured from the head on every draw, and so travels along with the moving trail.
    const bool samplesCarryTexture = textureRepeat && !dragTexture;
    // From the head of the trail back: the running texture offset and its
    // last step.
    float offset = 0.0f;
    float step = 0.0f;
    // The walk runs backwards because the offset starts at the head, but each point still writes
    // to slot 2 × i, so the buffer stays in oldest-to-newest order.
    for (int i = last; i >= 0; --i) {
        const TrailEffectPoint& point = points[static_cast<std::size_t>(i)];
        const Vec3 upper = pass.regionToScene.TransformPoint(point.upper);
        const Vec3 lower = pass.regionToScene.TransformPoint(point.lower);
        // Without repeat the texture is laid once from the head; past it the
        // ribbon is clear.
        const float shown = !textureRepeat && offset + step > 0.99f ? 0.0f : point.alpha;
        // The last step stands in for the next one, to clear the ribbon just before the texture
        // would wrap. With steps of 0.1, the point at 0.8 is shown (0.9) and the point at 0.9 is
        // clear (1.0).
        const Color color(point.red, point.green, point.blue, shown);
        const float u = samplesCarryTexture ? point.u : offset;
        VertexStream out(vertices + static_cast<std::size_t>(2 * i) * kVertexBytes);
        out.Point(upper);
        out.Floats({u, 0.0f});
        out.ColorBytes(color);
        out.Point(lower);
        out.Floats({u, 1.0f});
        out.ColorBytes(color);
        // The offset advances only after this point is written, so the head itself sits at 0.
        if (!samplesCarryTexture && i > 0) {
            step = (point.upper - points[static_cast<std::size_t>(i - 1)].upper).Length() / textureDistance;
            offset += step;
        }
        if (debugging && i < last) {
            const TrailEffectPoint& next = points[static_cast<std::size_t>(i + 1)];
            const Vec3 nextUpper = pass.regionToScene.TransformPoint(next.upper);
            const Vec3 nextLower = pass.regionToScene.TransformPoint(next.lower);
            const Color red(1.0f, 0.0f, 0.0f, point.alpha);
            DebugRenderManager* debug = DebugRenderManager::Get();
            debug->RenderLine(GetRegion(), upper, nextUpper, red, lineShader);
            debug->RenderLine(GetRegion(), lower, nextLower, red, lineShader);
            debug->RenderLine(GetRegion(), nextUpper, nextLower, red, lineShader);
        }
    }
    vertexBuffer->Unlock();

    // The vertex buffer is already unlocked at this point, so giving up here leaves no lock held.
    uint32_t* indices = indexBuffer->Lock(kMaxIndices);
    if (indices == nullptr)
        return;
    for (int k = 1; k <= last; ++k)
        WriteRibbonQuad(indices + 6 * (k - 1), static_cast<uint32_t>(k));
    indexBuffer->Unlock();
    BindDynamicBuffers(*device, *vertexBuffer, *indexBuffer, kVertexBytes, vertexDeclaration);

    static const Name kObjectToScreen = Name::Create("objectToScreenMatrix");
    static const Name kBaseTexture = Name::Create("baseTexture");
    shader->Begin();
    shader->SetFloat4x4(kObjectToScreen, 0, renderer.GetWorldToScreenMatrix());
    shader->SetTexture(kBaseTexture, 0, texture != nullptr ? texture->GetTexture() : nullptr);
    shader->Render(GetObjectName());
    // Five points make last 4, which draws 10 vertices and 8 triangles.
    device->DrawIndexedPrimitives(0, indexBuffer->GetFirstIndex(), 2 * last + 2, 2 * last, 0, 0);
    shader->End();
}

void WeaponTrail::UpdateSelf(int elapsedMs)
{
    // The anchors have to be fresh before the base update, which copies them into the new sample.
    GetAnchorPoints();
    TrailEffect::UpdateSelf(elapsedMs);
}

void WeaponTrail::GetAnchorPoints()
{
    Entity* parent = GetParent();
    if (parent == nullptr) {
        SetDefaultAnchors();
        return;
    }
    static const Name kAnchors[4] = {Name::Create("Anchor1"), Name::Create("Anchor2"), Name::Create("Anchor3"),
                                     Name::Create("Anchor4")};
    // Set 0 uses Anchor1 and Anchor2; any other index uses Anchor3 and Anchor4.
    const int first = pointSetIndex == 0 ? 0 : 2;
    // The attach points are read in region coordinates, the space the samples are kept in.
    const Vec3 upper = parent->GetAttachedCoordsInRegion(kAnchors[first], true).GetRegionCoords().origin;
    const Vec3 lower = parent->GetAttachedCoordsInRegion(kAnchors[first + 1], true).GetRegionCoords().origin;
    const Vec3 zero(0.0f, 0.0f, 0.0f);
    // A parent without these attach points answers all zeros.
    if (upper == zero && lower == zero)
        SetDefaultAnchors();
    else
        SetAnchors(upper, lower);
}

} // namespace GAME
