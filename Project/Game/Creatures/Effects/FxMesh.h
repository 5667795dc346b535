#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Characters/AnimationSound.h"
#include "Game/Creatures/Effects/Fx.h"

namespace GAME {

class GraphicsAnim;
class GraphicsMeshInstance;

// An animated mesh effect: it fades in, holds and fades out while its
// animation plays once or loops, plays sounds on its animation's events, and
// when placed in the world removes and destroys itself once it is done. One
// that hangs on another entity stays until its owner stops it.
class FxMesh : public Fx
{
    GAME_DECLARE_CLASS(FxMesh)

public:
    enum FadeState : int32_t
    {
        FadeNone = 0,
        FadeIn = 1,
        FadeSustain = 2,
        FadeOut = 3,
    };

    FxMesh();
    ~FxMesh() override;

    void Load(const LoadTable& table) override;
    bool PreLoad(int elapsedMs, bool force) override;
    void InitialUpdate() override;
    void AddToScene(GraphicsSceneRenderer& renderer, const Frustum* frustum) override;
    void AnimationCallback(int channel, const Name& event) override;
    void UpdateBoundingBox() override;

    void LoadResources() override;
    void Start() override;
    void Stop() override;
    using Fx::AddToWorld;
    virtual void AddToWorld(const WorldCoords& coords);
    virtual void EndAnimation();

    const std::string& GetAttachPoint() const { return attachPoint; }
    bool IsRunning() const { return running; }
    bool HasAnimationEnded() const { return animationEnded; }
    FadeState GetFadeState() const { return static_cast<FadeState>(fadeState); }
    GraphicsMeshInstance* GetMeshInstance() const { return meshInstance.get(); }
    const GraphicsAnim* GetAnimation() const { return animation; }

protected:
    void UpdateSelf(int elapsedMs) override;

private:
    void SetBrightness(float brightness);

    std::string meshName;
    std::string animationName;
    std::string attachPoint;
    const GraphicsAnim* animation = nullptr;
    std::unique_ptr<GraphicsMeshInstance> meshInstance;
    bool animationEnded = true;
    bool loop = false;
    float speed = 1.0f;
    int32_t fadeInTime = 0;
    int32_t fadeOutTime = 0;
    int32_t sustainTime = 0;
    int32_t fadeTimer = 0;
    int32_t fadeState = FadeNone;
    bool running = false;
    AnimationSound sounds;
};

} // namespace GAME
