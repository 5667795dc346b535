#pragma once

#include <cstdint>
#include <vector>

#include "Engine/World/WorldVec3.h"
#include "Game/Skills/Effects/LightningChain.h"
#include "Game/Skills/SkillSecondary.h"

namespace GAME {

// What the two chain kinds share: a line jumps from the primary's target to
// further characters one link at a time, each link acting when its line
// arrives; then the lines fade from the start. A new chain starts only once
// the last line has gone.
class SkillSecondary_Chain : public SkillSecondary
{
public:
    using Link = LightningChain::Link;

    void Update(Character& character, int ms) override;
    void TargetResult(Character& character, const std::vector<uint32_t>& targets, const WorldCoords& origin,
                      unsigned seed, unsigned weaponId, bool useWeapon) override;
    void ActivateNow(Character& character, uint32_t targetId, const std::vector<uint32_t>& targets,
                     const WorldVec3& position) override;

    const std::vector<Link>& GetLinks() const { return chain.GetLinks(); }
    bool IsDecaying() const { return chain.IsDecaying(); }

protected:
    // Foes for the lightning, friends for the bonus.
    virtual bool ChainsFriends() const = 0;
    // The link's target has been reached.
    virtual void CompleteLink(Character& character, uint32_t targetId, const WorldVec3& end,
                              const WorldVec3& start) = 0;
    // A bolt from "lightningName" that waits at its target; 0 without one.
    uint32_t CreateLine(const WorldVec3& from, const WorldVec3& to);

    unsigned storedSeed = 0;

private:
    LightningChain::Hooks ChainHooks(Character& character);

    LightningChain chain;
};

} // namespace GAME
