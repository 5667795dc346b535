#pragma once

#include "Engine/Core/CriticalSection.h"
#include "Engine/Math/RandomUniform.h"

namespace GAME {

// The same generator with each operation under its own lock, so that draws from
// several threads each advance the state exactly once.
class RandomUniformLocked : public RandomUniform
{
public:
    void Seed(uint32_t seed) override;
    int IGenerate(int low, int high) override;
    float FGenerate(float low, float high) override;
    uint32_t GetState() const override;
    void SetState(uint32_t newState) override;

private:
    mutable CriticalSection section;
};

} // namespace GAME
