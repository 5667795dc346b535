#pragma once

#include <cstdint>
#include <string>

#include "Engine/Models/Actor.h"
#include "Game/Creatures/Monster.h"

namespace GAME {

// The chains that hold the chained Riroda: broken, they dissolve and throw
// off three bursts at their "Beam1" to "Beam3" points.
class RirodaChains : public Actor
{
    GAME_DECLARE_CLASS(RirodaChains)

public:
    RirodaChains() = default;

    // "dissolveEffect", "dissolveTime", "dissolveTexture",
    // "dissolveColorR", "dissolveColorG", "dissolveColorB", "burstFX".
    void Load(const LoadTable& table) override;

    void BreakTheChains();

    const std::string& GetDissolveEffect() const { return dissolveEffect; }
    float GetDissolveTime() const { return dissolveTime; }
    const std::string& GetDissolveTexture() const { return dissolveTexture; }
    int GetDissolveColorRed() const { return dissolveColorRed; }
    int GetDissolveColorGreen() const { return dissolveColorGreen; }
    int GetDissolveColorBlue() const { return dissolveColorBlue; }
    const std::string& GetBurstEffect() const { return burstEffect; }

private:
    std::string dissolveEffect;
    float dissolveTime = 1.0f;
    std::string dissolveTexture;
    int dissolveColorRed = 255;
    int dissolveColorGreen = 255;
    int dissolveColorBlue = 255;
    std::string burstEffect;
};

// The chained Riroda of the quest scene: carries its chains, and answers
// the scene's animation events (breaking the chains, opening the portal,
// dissolving into it).
class RirodaChained : public Monster
{
    GAME_DECLARE_CLASS(RirodaChained)

public:
    // The portals that "OpenPortal" unlocks lie this near.
    static constexpr float kPortalRadius = 40.0f;

    RirodaChained() = default;
    ~RirodaChained() override;

    // Monster's keys, then "chains": the chains made from that record.
    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    void AnimationCallback(int channel, const Name& event) override;

    RirodaChains* GetChains() const;
    bool AreChainsAttached() const { return chainsAttached; }

private:
    void OpenPortal();
    void EnterPortal();

    // Held by id: attached chains go with the entity tree.
    uint32_t chains = 0;
    bool chainsAttached = false;
};

} // namespace GAME
