/*
 * Turns two end points and a running clock into one polyline a beam, held by LineEffect.
 * UpdateSelf works in the start point's region: it cuts the span into steps, computes one sway for
 * all beams, then adds each beam's own jitter, shaped by the period SetNumBeams drew for it.
 * Points are stored relative to the start. The same lines, split into segments, feed the attached
 * effect entity if there is one.
 */
#include "Engine/Render/Effects/ChaosBeam.h"

#include <algorithm>
#include <cmath>

#include "Engine/Math/Rand15.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

GAME_REGISTER_CLASS(ChaosBeam, LineEffect)

ChaosBeam::ChaosBeam()
{
    SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    SetWidth(0.5f);
    SetTextureLength(6.0f);
    SetTexture(kDefaultTexture);
    SetShader(kDefaultShader);
    // Fills the periods and lines that UpdateSelf indexes by beam number.
    SetNumBeams(3);
    SetTopBottomPercent(1.0f, 0.0f);
    SetFadeCount(5);
}

ChaosBeam::~ChaosBeam()
{
    if (EffectEntity* effect = GetEffectEntity()) {
        effect->StopEmitting();
        effect->SetSelfRemove(true);
    }
}

void ChaosBeam::Load(const LoadTable& table)
{
    SetColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    SetTextureLength(table.GetFloat("TextureStretch", 0.0f));
    const std::string texture = table.GetValue("Texture", "");
    // An empty name keeps the texture already set, at first the constructor's default; the shader
    // below works the same way.
    if (!texture.empty())
        SetTexture(texture.c_str());
    const std::string shader = table.GetValue("Shader", "");
    if (!shader.empty())
        SetShader(shader.c_str());
}

void ChaosBeam::SetEndPoints(const WorldVec3& from, const WorldVec3& to)
{
    SetStartPosition(from);
    SetEndPosition(to);
    SetBounds(Vec3(-20.0f, -20.0f, -20.0f), Vec3(20.0f, 20.0f, 20.0f));
    UpdateBoundingBox();
}

void ChaosBeam::SetNumBeams(int count)
{
    // A negative count becomes 0. Lines and periods are rebuilt with it, because UpdateSelf reads
    // one period for each beam.
    beamCount = std::max(count, 0);
    GetLines().assign(static_cast<std::size_t>(beamCount) + 1, Polyline());
    periods.clear();
    for (int i = 0; i < beamCount; ++i) {
        const float r = static_cast<float>(Rand15());
        // A draw of 0 gives 500, 32767 gives 1500, and 16384 gives 1000 after truncation.
        periods.push_back(static_cast<int>(r / 32767.0f * 1000.0f + 500.0f));
    }
}

void ChaosBeam::Liberate()
{
    finished = true;
    // Leaves the world before the destruction is requested. The finished flag is already set, so
    // an owner that polls it knows at once to let go.
    if (IsInWorld())
        if (World* world = World::GetCurrent())
            world->RemoveEntity(this);
    ObjectManager::Get()->DestroyObjectEx(this, "ChaosBeam", 93);
}

void ChaosBeam::SetEffectEntity(EffectEntity* entity)
{
    effectEntityId = entity != nullptr ? entity->GetObjectId() : 0;
}

EffectEntity* ChaosBeam::GetEffectEntity() const
{
    // The destructor comes through here as well, so the manager's existence is tested before Get
    // is called.
    if (effectEntityId == 0 || !ObjectManager::HasInstantiated())
        return nullptr;
    return ObjectManager::Get()->GetObject<EffectEntity>(effectEntityId);
}

void ChaosBeam::UpdateSelf(int elapsedMs)
{
    LineEffect::UpdateSelf(elapsedMs);
    Region* region = GetStartPosition().GetRegion();
    if (region == nullptr)
        return;
    const Vec3 start = GetStartPosition().GetRegionPosition();
    // The end point is brought into the start's region, so that the two can be subtracted.
    const Vec3 end = region->GetRelativePosition(GetEndPosition());
    beamTimer += elapsedMs;
    const float t = static_cast<float>(beamTimer) * 0.001f;
    // Only the jitter runs on scaled time; the shared sway below uses t, so SetTimeScale leaves it
    // alone.
    const float scaledTime = t * timeScale;

    const Vec3 along = end - start;
    const float length = along.Length();
    const float exactCount = kPointsPerUnit * length;
    // A beam whose ends are not numbers has no points; a very long one is
    // cut to its first points anyway, so its count only needs to stay an int.
    const int count = std::isfinite(exactCount) ? static_cast<int>(std::min(exactCount, 1.0e9f)) : 0;
    // A 120-unit beam has a count of 600 but keeps 500 points, the last one 99.8 units along. The
    // step and the envelope still go by the full count.
    const int used = std::min(count, kMaxPoints);
    std::vector<Polyline>& lines = GetLines();
    if (lines.size() < static_cast<std::size_t>(beamCount) + 1)
        lines.resize(static_cast<std::size_t>(beamCount) + 1);

    Vec3 step, side, up;
    // A count above 0 means a length of at least 0.2, so neither Unit nor the division meets a
    // zero.
    if (count > 0) {
        step = along.Unit() * length / static_cast<float>(count);
        // A vertical beam has no horizontal perpendicular; it sways along x.
        const Vec3 across = step.Cross(Vec3(0.0f, 1.0f, 0.0f));
        side = across.LengthSquared() > 0.0f ? across.Unit() : Vec3(1.0f, 0.0f, 0.0f);
        up = side.Cross(step).Unit();
    }

    // The sway all beams share; it rises over the first and last 20 points.
    std::vector<Vec3> sway(static_cast<std::size_t>(used));
    for (int i = 0; i < used; ++i) {
        const float fi = static_cast<float>(i);
        // Point 0 gets 0, which pins the sway to the start; point 10 gets 0.5, and from point 20
        // it is 1 until the end comes near.
        const float envelope = std::min({1.0f, 0.05f * fi, 0.05f * static_cast<float>(count - i)});
        const float wave = std::cos(fi * 0.032258064f + 2.0f * t) + std::sin(fi * 0.043478262f - t * 0.33333334f);
        sway[static_cast<std::size_t>(i)] = side * (2.0f * ampScale * wave * envelope);
    }

    for (int b = 0; b < beamCount; ++b) {
        Polyline& line = lines[static_cast<std::size_t>(b)];
        line.clear();
        const float period = static_cast<float>(periods[static_cast<std::size_t>(b)]) * 0.001f;
        for (int j = 0; j < used; ++j) {
            const float fj = static_cast<float>(j);
            const Vec3 centre = start + step * fj;
            // The period acts in opposite ways on the two offsets: a longer one stretches the slow
            // wave of a1 along the beam and tightens that of a2. Beams with different periods
            // therefore take different paths at the same moment.
            const float a1 = std::cos(fj / (10.0f * period) + scaledTime * 0.33333334f) *
                             std::sin(fj * 0.25f + 2.0f * scaledTime);
            const float a2 = std::sin(fj / (2.0f / period) + scaledTime * 0.5f) * std::cos(fj * 0.1f + 2.0f * scaledTime);
            // The amplitude rises from 0 over the first unit and swells to
            // 2.5 over the last.
            const float toEnd = (centre - end).Length();
            const float fromStart = (centre - start).Length();
            // Half a unit from the end the gain is 1 + 1.5 * 0.5 = 1.75. The end is tested first,
            // so on a beam shorter than one unit every point takes the end's swell.
            const float gain = toEnd < 1.0f ? 1.0f + 1.5f * (1.0f - toEnd) : fromStart < 1.0f ? fromStart : 1.0f;
            line.push_back(centre + sway[static_cast<std::size_t>(j)] + (side * a1 + up * a2) * (0.3f * gain) - start);
        }
    }
    lines[static_cast<std::size_t>(beamCount)].clear();

    if (EffectEntity* effect = GetEffectEntity()) {
        std::vector<SimpleSeg> segments;
        for (int b = 0; b <= beamCount; ++b) {
            const Polyline& line = lines[static_cast<std::size_t>(b)];
            // Starting at 1 pairs each point with the one before it; the empty extra line and a
            // single point give no segment.
            for (std::size_t k = 1; k < line.size(); ++k)
                segments.push_back(SimpleSeg{line[k - 1], line[k]});
        }
        effect->SetDynamicLines(segments, std::vector<bool>(segments.size(), true));
    }
}

} // namespace GAME
