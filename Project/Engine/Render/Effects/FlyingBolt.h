#pragma once

#include "Engine/Render/Effects/LineEffect.h"

namespace GAME {

// A short straight bolt of ten points along the third axis of the entity
// that carries it.
class FlyingBolt : public LineEffect
{
    GAME_DECLARE_CLASS(FlyingBolt)

public:
    static constexpr const char* kBoltTexture = "SandBox/Tobrin/illegal_lightning.tex";
    static constexpr int kPoints = 10;
    static constexpr float kLength = 1.4f;
    static constexpr float kPointSpacing = 0.14f;

    FlyingBolt();

    // Reads no field: the ribbon is made straight and the bolt's texture set.
    void Load(const LoadTable& table) override;

protected:
    void UpdateSelf(int elapsedMs) override;
};

} // namespace GAME
