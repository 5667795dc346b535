#pragma once

#include <string>

#include "Engine/Math/Vec3.h"
#include "Engine/Models/GMIEffect.h"

namespace GAME {

class GraphicsTexture;

// Encases a mesh instance in ice: swaps in an ice shader, grows the instance
// by a thickness over time, and melts away once told to finish, after which
// the listener hears of it and the instance retires the effect.
class GMIEffectIcey : public GMIEffect
{
public:
    enum State : int
    {
        Growing = 0,
        Grown = 1,
        Finishing = 2,
        Finished = 3,
    };

    static constexpr const char* kSkinnedShader = "ZIrad/Shaders/IceySkinned.ssh";
    static constexpr const char* kStaticShader = "ZIrad/Shaders/IceyStatic.ssh";
    static constexpr float kAlphaMultiplier = 0.8f;

    // Rates are thickness per second. The environment map is loaded at once;
    // the ice shader goes on unless the instance is fading or dissolving.
    GMIEffectIcey(GraphicsMeshInstance* instance, GMIEffectListener* listener, int effectId, float targetThickness,
                  float growthRate, float deflateRate, const std::string& environmentMap);
    ~GMIEffectIcey() override;

    // True for an instance with a mesh whose shaders are all of the standard
    // kind ("standard" or "Standard" in every file name).
    static bool IsCompatible(const GraphicsMeshInstance* instance);

    void Update(int milliseconds) override;
    void SetShaderParameters(const GraphicsShader2* shader) override;
    void CleanParent() override;
    // Starts melting; nothing once melting or melted.
    void BeginFinishing() override;

    void SetUniformScaleFactor(float value) { uniformScaleFactor = value; }
    void SetDeflateRate(float value) { deflateRate = value; }
    float GetThickness() const { return thickness; }
    State GetState() const { return state; }
    const GraphicsShader2* GetInstalledShader() const { return installedShader; }

private:
    float thickness = 0.0f;
    float targetThickness;
    float growthRate;
    float deflateRate;
    float uniformScaleFactor = 1.0f;
    Vec3 baseScale;
    State state = Growing;
    const GraphicsTexture* environmentMap = nullptr;
    GraphicsShader2* installedShader = nullptr;
    // The listener hears of the end once, however often the finished effect
    // is updated before the instance lets it go.
    bool reported = false;
};

} // namespace GAME
