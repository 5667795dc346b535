#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Render/Effects/LineEffect.h"
#include "Engine/Scene/Light.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

// One or more jagged bolts from a source to a target, drawn as a textured
// line. Each bolt is made by recursive midpoint displacement, grows from its
// source over the first quarter of its life, shrinks toward its target over
// the last quarter, and may throw off short side branches as its drawing
// front travels. When every bolt has lived out its time the entity removes
// and destroys itself.
class Lightning : public LineEffect
{
    GAME_DECLARE_CLASS(Lightning)

public:
    static constexpr float kSkyHeight = 20.0f;
    static constexpr int kDepth = 4;
    // Segments shorter than this are not split further.
    static constexpr float kMinSplitLength = 2.0f;

    struct Bolt
    {
        int32_t startMs = 0;
        int32_t endMs = 0;
        float fade = 1.0f;
    };

    Lightning();

    void Load(const LoadTable& table) override;
    float GetFadeMultiplier(int line) const override;

    // Generates the record's number of bolts toward the target; from the
    // sky above the target when the record says so.
    void SetTarget(const WorldVec3& source, const WorldVec3& target);
    // The drawing front has passed 0.9999 of the way.
    bool HasReachedTarget() const;
    float GetTravelPercentage() const { return GetTopPercent(); }
    const WorldVec3& GetTendrilSrc() const { return source; }
    // A random point near the last bolt's target.
    WorldVec3 GetTendrilDest() const;
    // Takes another bolt's look.
    void SetValues(const Color& color, float width, float textureStretch, const std::string& texture);
    // Adds one bolt; it reseeds the process-wide generator, so the bolt's
    // shape follows from its seed.
    void Generate(const WorldVec3& source, const WorldVec3& target, bool tendrils, int32_t startMs,
                  const Color& color, int32_t endMs);

    const std::vector<Bolt>& GetBolts() const { return bolts; }
    bool GetGenerateTendrils() const { return generateTendrils; }
    bool GetFromSky() const { return fromSky; }
    int32_t GetNumberOfBolts() const { return numberOfBolts; }
    const Color& GetBaseColor() const { return baseColor; }
    const std::string& GetTextureName() const { return textureName; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void RecursiveGenerate(Polyline& line, const Vec3& a, const Vec3& b, int depth);
    void GrowBounds(const Vec3& point);
    void ThrowTendril();

    Color baseColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::string textureName;
    bool fromSky = false;
    bool generateTendrils = true;
    int32_t numberOfBolts = 0;
    int32_t timeMin = 0;
    int32_t timeMax = 0;
    int32_t lastTendrilIndex = -1;
    int32_t seed = 0;
    WorldVec3 source;
    WorldVec3 target;
    Vec3 sourcePosition;
    Vec3 targetPosition;
    Vec3 boundsLow;
    Vec3 boundsHigh;
    std::vector<Bolt> bolts;
    bool removed = false;
};

// A point light whose colour flickers like a flame.
class LightTorch : public Light
{
    GAME_DECLARE_CLASS(LightTorch)

public:
    LightTorch() = default;

    void InitialUpdate() override;
    float GetPhase() const { return phase; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    float phase = 0.0f;
};

} // namespace GAME
