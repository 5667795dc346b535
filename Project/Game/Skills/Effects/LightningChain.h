#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldVec3.h"

namespace GAME {

class Character;

// The bolts of one chain cast, one link at a time: a link's bolt grows from
// where the one before it arrived to its own target and waits there; when it
// arrives (or could not be made) the link acts; once every link has acted the
// bolts fade from the start. One chain at a time: a new one starts only once
// the last bolt has gone. Bolts still out when the chain goes are taken down
// with it, so none is left drawing a chain nobody strikes.
class LightningChain
{
public:
    struct Link
    {
        uint32_t bolt = 0;
        uint32_t target = 0;
        bool done = false;
        // The link took its end points (a target gone before that never does).
        bool started = false;
        WorldVec3 end;
        WorldVec3 start;
    };

    // What the skill that owns the chain decides.
    struct Hooks
    {
        // The target while it may still be struck, else null.
        std::function<const Character*(uint32_t)> resolveTarget;
        std::function<WorldVec3(const Character&)> targetPoint;
        // A bolt from one point to the other that waits at its target; 0
        // when none could be made.
        std::function<uint32_t(const WorldVec3&, const WorldVec3&)> createBolt;
        std::function<void(uint32_t target, const WorldVec3& end, const WorldVec3& start)> arrived;
    };

    LightningChain() = default;
    ~LightningChain() { Release(); }
    LightningChain(const LightningChain&) = delete;
    LightningChain& operator=(const LightningChain&) = delete;

    // How a cast chooses the targets its chain will strike: each try rolls
    // 0..100 against the chance in percent (taken when the roll is at most
    // it, or only below it with `belowChance`), then picks an unexcluded
    // character among those `findCandidates` gives around the last one
    // picked; the first try that finds none ends the chain. Picked targets
    // join `excluded`.
    struct TargetSearch
    {
        WorldVec3 from;
        int tries = 0;
        float chance = 0.0f;
        bool belowChance = false;
        std::function<void(const WorldVec3& center, std::vector<uint32_t>& candidates)> findCandidates;
    };
    static std::vector<uint32_t> PickTargets(const TargetSearch& search, std::vector<uint32_t>& excluded);
    // A bolt of the lightning record from one point to the other that waits
    // at its target, placed in the world at `at`; 0 when none could be made.
    static uint32_t MakeBolt(const std::string& record, const WorldVec3& from, const WorldVec3& to,
                             const WorldCoords& at);

    // Nothing starts (false) while a chain still grows or fades.
    bool Begin(const WorldVec3& origin, const std::vector<uint32_t>& targets);
    // Grows or acts on the next link, or fades the next bolt.
    void Update(const Hooks& hooks);
    void Release();

    const std::vector<Link>& GetLinks() const { return links; }
    bool IsDecaying() const { return decaying; }
    bool IsActive() const { return !links.empty(); }

private:
    void Grow(const Hooks& hooks);
    void Decay();

    std::vector<Link> links;
    WorldVec3 chainStart;
    bool decaying = false;
};

} // namespace GAME
