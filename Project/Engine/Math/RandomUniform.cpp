#include "Engine/Math/RandomUniform.h"

namespace GAME {

namespace {

constexpr uint32_t kMultiplier = 16807u;
constexpr uint32_t kModulus = 2147483647u;

// The product deliberately wraps to 32 bits before the remainder.
uint32_t Step(uint32_t value)
{
    return static_cast<uint32_t>(value * kMultiplier) % kModulus;
}

} // namespace

void RandomUniform::Seed(uint32_t seed)
{
    state = Step(seed);
}

double RandomUniform::Advance()
{
    state = Step(state);
    // Double precision keeps u below 1 for every state (a float quotient would
    // round the largest states up to exactly 1).
    return static_cast<double>(state) / static_cast<double>(kModulus);
}

int RandomUniform::IGenerate(int low, int high)
{
    const double u = Advance();
    // The span is formed in double so that extreme bounds cannot overflow an int.
    const double span = static_cast<double>(high) - static_cast<double>(low);
    return static_cast<int>(static_cast<double>(low) + span * u + 0.5);
}

float RandomUniform::FGenerate(float low, float high)
{
    const double u = Advance();
    return static_cast<float>(static_cast<double>(low) + static_cast<double>(high - low) * u);
}

uint32_t RandomUniform::GetState() const
{
    return state;
}

void RandomUniform::SetState(uint32_t newState)
{
    state = newState;
}

} // namespace GAME
