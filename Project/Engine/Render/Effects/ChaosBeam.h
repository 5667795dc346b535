#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Render/Effects/LineEffect.h"

namespace GAME {

class EffectEntity;

// Several writhing lightning beams between two world points, rebuilt every
// frame from sums of sines and cosines of time and point index. Skills and
// monsters set the end points each frame and call Liberate when done.
class ChaosBeam : public LineEffect
{
    GAME_DECLARE_CLASS(ChaosBeam)

public:
    static constexpr const char* kDefaultTexture = "Effects/MonsterFX/Telkine_Chaos_Bolt_Line01.tex";
    static constexpr const char* kDefaultShader = "Shaders/Effects/Chaos.ssh";
    // Five points a unit of length; at most this many a beam.
    static constexpr float kPointsPerUnit = 5.0f;
    static constexpr int kMaxPoints = 500;

    ChaosBeam();
    ~ChaosBeam() override;

    // "TextureStretch", "Texture", "Shader"; the colour goes back to white.
    void Load(const LoadTable& table) override;

    // The box becomes a 40-unit cube around the entity, however long the beam.
    void SetEndPoints(const WorldVec3& from, const WorldVec3& to);
    // n beams, each with a period of 500 to 1500 ms drawn anew; the lines
    // keep one more, always empty.
    void SetNumBeams(int count);
    void SetTimeScale(float value) { timeScale = value; }
    void SetAmpScale(float value) { ampScale = value; }
    void SetOffset(int value) { offset = value; }
    // Out of the world and destroyed deferred.
    void Liberate();

    bool IsFinished() const { return finished; }
    int GetNumBeams() const { return beamCount; }
    const std::vector<int>& GetPeriods() const { return periods; }
    int GetBeamTimer() const { return beamTimer; }

protected:
    void UpdateSelf(int elapsedMs) override;
    // The effect entity that emits along the beams: stopped and left to end
    // itself when the beam goes. Held by id, so one that has gone is skipped.
    void SetEffectEntity(EffectEntity* entity);
    EffectEntity* GetEffectEntity() const;

private:
    bool finished = false;
    uint32_t effectEntityId = 0;
    std::vector<int> periods;
    int beamCount = 0;
    int beamTimer = 0;
    int offset = 0;
    float timeScale = 1.0f;
    float ampScale = 1.0f;
};

} // namespace GAME
