/*
 * Builds jagged bolts as polylines, animates them until they expire, and adds a light that
 * flickers with noise. SetTarget calls Generate once per bolt; Generate reseeds the random
 * generator and lets RecursiveGenerate fill a new line while the bounds grow around its points.
 * Bolts and lines are matched by index, so they must be added together. UpdateSelf moves the
 * visible stretch along the lines and clears those whose time is over. An update that finds no
 * line with points destroys the object, so Generate has to run before the first update.
 */
#include "Game/Creatures/Lightning.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/TimeSystem.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Rules/PerlinNoise.h"

namespace GAME {

GAME_REGISTER_CLASS(Lightning, LineEffect)
GAME_REGISTER_CLASS(LightTorch, Light)

namespace {

constexpr float kLightningTwoPi = 6.2831855f;
// This is 1/255, which maps record colours to the 0 to 1 range: 128 becomes about 0.502.
constexpr float kLightningByte = 0.003921569f;

// A real between the bounds from the process-wide generator.
float LightningRandom(float low, float high)
{
    // Each call uses up one draw, so adding or reordering calls after a reseed changes the shape a
    // seed gives.
    return low + static_cast<float>(Rand15()) / static_cast<float>(kRand15Max) * (high - low);
}

World* LightningWorld(const Entity& entity)
{
    if (Region* region = entity.GetRegion(); region != nullptr && region->GetWorld() != nullptr)
        return region->GetWorld();
    return World::GetCurrent();
}

} // namespace

Lightning::Lightning()
{
    // These values serve bolts made by class name, as in ThrowTendril; Load replaces them, with
    // zero where the record has no entry.
    SetWidth(1.4f);
    SetTextureLength(24.0f);
}

void Lightning::Load(const LoadTable& table)
{
    LineEffect::Load(table);
    baseColor = Color(static_cast<float>(table.GetInt("Red256", 0)) * kLightningByte,
                      static_cast<float>(table.GetInt("Green256", 0)) * kLightningByte,
                      static_cast<float>(table.GetInt("Blue256", 0)) * kLightningByte,
                      static_cast<float>(table.GetInt("Alpha256", 0)) * kLightningByte);
    SetColor(baseColor);
    SetWidth(table.GetFloat("Width", 0.0f));
    SetTextureLength(table.GetFloat("TextureStretch", 0.0f));
    textureName = table.GetValue("Texture", "");
    if (!textureName.empty())
        SetTexture(textureName.c_str());
    fromSky = table.GetBool("fromSky", false);
    generateTendrils = table.GetBool("generateTendrils", false);
    numberOfBolts = table.GetInt("numberOfBolts", 0);
    // The record holds seconds and the bolts count milliseconds: 0.25 becomes 250.
    timeMin = static_cast<int32_t>(table.GetFloat("timeMin", 0.0f) * 1000.0f);
    timeMax = static_cast<int32_t>(table.GetFloat("timeMax", 0.0f) * 1000.0f);
}

float Lightning::GetFadeMultiplier(int line) const
{
    if (line >= 0 && static_cast<std::size_t>(line) < bolts.size())
        return bolts[static_cast<std::size_t>(line)].fade;
    return LineEffect::GetFadeMultiplier(line);
}

void Lightning::SetTarget(const WorldVec3& from, const WorldVec3& to)
{
    WorldVec3 start = from;
    if (fromSky) {
        // The given source is ignored here, and the bolt starts kSkyHeight straight above the
        // target.
        start = to;
        start.TranslateInRegion(Vec3(0.0f, kSkyHeight, 0.0f));
    }
    for (int32_t i = 0; i < numberOfBolts; ++i) {
        // Each bolt gets its own end time. Generate reseeds the generator, so from the second bolt
        // on this draw continues the sequence of the bolt before.
        const auto end = static_cast<int32_t>(LightningRandom(static_cast<float>(timeMin), static_cast<float>(timeMax)));
        Generate(start, to, generateTendrils, 0, baseColor, end);
    }
}

bool Lightning::HasReachedTarget() const
{
    return GetTravelPercentage() > 0.9999f;
}

WorldVec3 Lightning::GetTendrilDest() const
{
    // The factor turns the 50 to 200 draw into a distance of 0.25 to 1.0.
    const float distance = LightningRandom(50.0f, 200.0f) * 0.005f;
    const float angle = LightningRandom(0.0f, 360.0f) * (kLightningTwoPi / 360.0f);
    const Vec3 direction = targetPosition - sourcePosition;
    // v and w span the plane across the bolt, so the result lies on a circle around the target.
    // The tilted helper vector keeps the cross product from vanishing for a vertical bolt.
    const Vec3 v = direction.Cross(Vec3(0.1f, 0.9f, 0.0f)).Unit();
    const Vec3 w = direction.Cross(v).Unit();
    WorldVec3 result = target;
    result.TranslateInRegion((w * std::sin(angle) + v * std::cos(angle)) * distance);
    return result;
}

void Lightning::SetValues(const Color& color, float width, float textureStretch, const std::string& texture)
{
    SetColor(color);
    SetWidth(width);
    SetTextureLength(textureStretch);
    textureName = texture;
    if (!textureName.empty())
        SetTexture(textureName.c_str());
}

void Lightning::Generate(const WorldVec3& from, const WorldVec3& to, bool tendrils, int32_t startMs,
                         const Color& color, int32_t endMs)
{
    source = from;
    target = to;
    sourcePosition = from.GetRegionPosition();
    const Vec3 span = to - from;
    // Where the difference is not finite the bolt collapses onto its source instead of spreading
    // bad values into the points and bounds.
    targetPosition = std::isfinite(span.x) ? sourcePosition + span : sourcePosition;

    seed = static_cast<int32_t>(LightningRandom(0.0f, 1000.0f));
    SetColor(color);
    generateTendrils = tendrils;
    bolts.push_back({startMs, endMs, LineEffect::GetFadeMultiplier(0)});
    SeedRand15(static_cast<unsigned>(seed));

    // The bounds start as a minimum box, and points can only enlarge it.
    boundsLow = Vec3(-5.0f, 0.0f, -5.0f);
    boundsHigh = Vec3(5.0f, 20.0f, 5.0f);
    std::vector<Polyline>& lines = GetLines();
    // Points are relative to the source, so the line opens with zero; RecursiveGenerate appends
    // end points only. Depth 4 gives at most 16 segments, or 17 points.
    lines.emplace_back(1, Vec3(0.0f, 0.0f, 0.0f));
    RecursiveGenerate(lines.back(), Vec3(0.0f, 0.0f, 0.0f), targetPosition - sourcePosition, kDepth);
    SetBounds(boundsLow, boundsHigh);
    SetStartPosition(from);
    SetEndPosition(to);
    SetElapsedMs(startMs);
}

void Lightning::GrowBounds(const Vec3& point)
{
    boundsLow = Vec3(std::min(boundsLow.x, point.x), std::min(boundsLow.y, point.y), std::min(boundsLow.z, point.z));
    boundsHigh =
            Vec3(std::max(boundsHigh.x, point.x), std::max(boundsHigh.y, point.y), std::max(boundsHigh.z, point.z));
}

void Lightning::RecursiveGenerate(Polyline& line, const Vec3& a, const Vec3& b, int depth)
{
    const Vec3 along = b - a;
    const float length = along.Length();
    // The negated test also stops on NaN. A straight 10 unit span halves to 5, 2.5 and 1.25, where
    // splitting ends before the depth runs out.
    if (!(length >= kMinSplitLength) || depth == 0) {
        GrowBounds(b);
        line.push_back(b);
        return;
    }
    const Vec3 u = along * (1.0f / length);
    // For a nearly vertical segment the cross product with the y axis would be close to zero, so
    // the x axis is used.
    const Vec3 p1 = std::fabs(u.y) > 0.9999f ? u.Cross(Vec3(1.0f, 0.0f, 0.0f)).Unit()
                                             : u.Cross(Vec3(0.0f, 1.0f, 0.0f)).Unit();
    const Vec3 p2 = u.Cross(p1).Unit();
    const float angle = LightningRandom(0.0f, kLightningTwoPi);
    const Vec3 direction = p1 * std::sin(angle) + p2 * std::cos(angle);
    const float noise = PerlinNoise1D(static_cast<float>(GetGameTime()) * 0.02f + LightningRandom(0.0f, 100.0f));
    const float amount = LightningRandom(-0.5f, 0.5f) + 0.25f * noise;
    // The shift scales with the segment, so finer splits add finer jags. With noise within -1 to 1
    // it is at most 0.15 of the length, or 1.5 for a segment of 10.
    const Vec3 middle = (a + b) * 0.5f + direction * (amount * length * 0.2f);
    // The half nearer the source goes first, which keeps the appended points in order.
    RecursiveGenerate(line, a, middle, depth - 1);
    RecursiveGenerate(line, middle, b, depth - 1);
}

void Lightning::ThrowTendril()
{
    ObjectManager* objects = ObjectManager::Get();
    World* world = LightningWorld(*this);
    if (objects == nullptr || world == nullptr || bolts.empty())
        return;
    auto* tendril = DynamicCast<Lightning>(objects->CreateObjectFromClassName("Lightning", objects->CreateObjectID()));
    if (tendril == nullptr)
        return;
    // The branch starts at the current elapsed time and shares the first bolt's end, so both
    // finish together. Passing false keeps branches from branching again.
    tendril->Generate(source, GetTendrilDest(), false, GetElapsedMs(), GetColor(), bolts[0].endMs);
    tendril->SetValues(GetColor(), GetWidth(), GetTextureLength(), textureName);
    world->AddEntity(tendril, GetCoords(), true);
}

void Lightning::UpdateSelf(int elapsedMs)
{
    if (removed)
        return;
    UpdateBoundingBox();
    LineEffect::UpdateSelf(elapsedMs);
    std::vector<Polyline>& lines = GetLines();
    const int elapsed = GetElapsedMs();
    if (!bolts.empty()) {
        // A first bolt already over (its end time cleared) counts as at its end.
        const float life = bolts[0].endMs > 0
                                   ? 1.0f - static_cast<float>(elapsed) / static_cast<float>(bolts[0].endMs)
                                   : 0.0f;
        // The first bolt's end time drives the whole effect. With an end of 1000, elapsed 100
        // gives life 0.9 and top 0.4, 500 shows the full line, and 900 gives bottom 0.6.
        float top = 1.0f;
        float bottom = 0.0f;
        if (life > 0.75f)
            top = 1.0f - (life - 0.75f) * 4.0f;
        else if (life < 0.25f)
            bottom = 1.0f - life * 4.0f;
        SetTopBottomPercent(top, bottom);

        if (!lines.empty() && !lines[0].empty()) {
            const auto index =
                    static_cast<int32_t>(static_cast<float>(lines[0].size() - 1) * GetTravelPercentage());
            // The roll happens once per point the front reaches, not once per frame, with about a
            // one in four chance of a branch.
            if (index != lastTendrilIndex && generateTendrils) {
                lastTendrilIndex = index;
                if (LightningRandom(0.0f, 100.0f) > 75.0f)
                    ThrowTendril();
            }
        }
        for (std::size_t i = 0; i < bolts.size(); ++i) {
            Bolt& bolt = bolts[i];
            bolt.fade = top - bottom;
            // A bolt given no time at all ends at once rather than never.
            if (i < lines.size() && !lines[i].empty() && bolt.endMs <= elapsed) {
                bolt.endMs = 0;
                lines[i].clear();
            }
        }
    }
    const bool anyLeft = std::any_of(lines.begin(), lines.end(), [](const Polyline& line) { return !line.empty(); });
    if (anyLeft)
        return;
    // Set before the removal so that a further update returns at once and cannot destroy the
    // object twice.
    removed = true;
    if (IsInWorld())
        if (World* world = LightningWorld(*this))
            world->RemoveEntity(this);
    if (ObjectManager* objects = ObjectManager::Get())
        objects->DestroyObjectEx(this, __FILE__, __LINE__);
}

// ---- LightTorch ----

void LightTorch::InitialUpdate()
{
    Light::InitialUpdate();
    // A random offset into the noise keeps torches from flickering in step.
    phase = LightningRandom(0.0f, 1000.0f);
}

void LightTorch::UpdateSelf(int elapsedMs)
{
    Light::UpdateSelf(elapsedMs);
    const float t = static_cast<float>(GetGameTime()) * 0.001f + phase;
    // Slow noise sets the base level and noise ten times faster adds the flicker. With both at
    // zero, base is 0.5 and c is 1, giving the orange 1, 0.5, 0.16.
    const float base = (PerlinNoise1D(t + 3.1415927f) + 1.0f) * 0.5f;
    const float c = PerlinNoise1D(t * 10.0f) * 0.25f + base + 0.5f;
    SetColor(Color(c, c * 0.5f, c * 0.16f, 1.0f));
}

} // namespace GAME
