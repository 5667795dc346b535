/*
 * Sends lightning from target to target, one bolt at a time. PickTargets can choose the targets
 * and Begin queues them as links; repeated Update calls then grow the chain, starting a bolt,
 * waiting for it to arrive and reporting the hit through the hooks. Once no link is left to do,
 * the bolts decay one after another and the list empties, which lets Begin accept a new chain.
 * Release drops everything at once.
 */
#include "Game/Skills/Effects/LightningChain.h"

#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Lightning.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

std::vector<uint32_t> LightningChain::PickTargets(const TargetSearch& search, std::vector<uint32_t>& excluded)
{
    std::vector<uint32_t> picks;
    if (gGameEngine == nullptr)
        return picks;
    WorldVec3 searchPoint = search.from;
    for (int step = 0; step < search.tries; ++step) {
        const float roll = static_cast<float>(gGameEngine->GetRandomGen().IGenerate(0, 100));
        // The two modes differ when the roll equals the chance: with 30 and 30, belowChance fails
        // and the other passes. A failed roll uses up a try but does not end the search.
        if (search.belowChance ? roll >= search.chance : roll > search.chance)
            continue;
        std::vector<uint32_t> candidates;
        search.findCandidates(searchPoint, candidates);
        const uint32_t picked = gGameEngine->PickObject(candidates, excluded);
        const Character* next = picked != 0 ? FindObject<Character>(picked) : nullptr;
        // Finding nobody ends the search, since another try would start from the same point.
        if (next == nullptr)
            break;
        picks.push_back(picked);
        // Changes the caller's list, so later steps exclude the targets already picked.
        excluded.push_back(picked);
        searchPoint = next->GetCoords().GetOrigin();
    }
    return picks;
}

uint32_t LightningChain::MakeBolt(const std::string& record, const WorldVec3& from, const WorldVec3& to,
                                 const WorldCoords& at)
{
    ObjectManager* objects = ObjectManager::Get();
    // Each failure answers 0, which a link reads as having no bolt.
    if (record.empty() || objects == nullptr)
        return 0;
    Lightning* bolt = objects->CreateObjectFromFile<Lightning>(record);
    if (bolt == nullptr)
        return 0;
    bolt->SetTarget(from, to);
    bolt->DoSetPauseAtTarget();
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(bolt, at, false);
    return bolt->GetObjectId();
}

bool LightningChain::Begin(const WorldVec3& origin, const std::vector<uint32_t>& targets)
{
    // A chain that is still growing or decaying refuses a new one.
    if (!links.empty())
        return false;
    chainStart = origin;
    for (const uint32_t id : targets) {
        Link link;
        link.target = id;
        links.push_back(link);
    }
    decaying = false;
    return true;
}

void LightningChain::Update(const Hooks& hooks)
{
    if (decaying)
        Decay();
    else if (!links.empty())
        Grow(hooks);
}

void LightningChain::Grow(const Hooks& hooks)
{
    WorldVec3 running = chainStart;
    for (Link& link : links) {
        if (link.done) {
            // A link whose target vanished before its bolt began never took
            // an end point: the next bolt starts where the last one arrived.
            if (link.started)
                running = link.end;
            continue;
        }
        if (!link.started) {
            const Character* target = hooks.resolveTarget(link.target);
            if (target == nullptr) {
                link.done = true;
                continue;
            }
            link.end = hooks.targetPoint(*target);
            link.start = running;
            link.started = true;
            link.bolt = hooks.createBolt(link.start, link.end);
            // One step per call: arrival is checked from the next Update on.
            return;
        }
        // A bolt that could not be made (no record, or a record that makes
        // none) counts as arrived: the chain would otherwise wait for ever
        // and the skill never cast again.
        const Lightning* bolt = link.bolt != 0 ? FindObject<Lightning>(link.bolt) : nullptr;
        if (bolt == nullptr || bolt->HasReachedTarget()) {
            link.done = true;
            // Marked done and copied before the hook runs, so a hook that empties the links, for
            // instance through Release, leaves no dangling reference in use here.
            const Link reached = link;
            hooks.arrived(reached.target, reached.end, reached.start);
        }
        return;
    }
    decaying = true;
}

// Unpauses the first bolt that still exists and waits until it is gone before turning to the next.
void LightningChain::Decay()
{
    for (Link& link : links) {
        if (link.bolt == 0)
            continue;
        if (LineEffect* bolt = FindObject<LineEffect>(link.bolt); bolt != nullptr) {
            bolt->SetPause(false);
            return;
        }
        link.bolt = 0;
    }
    links.clear();
    decaying = false;
}

void LightningChain::Release()
{
    ObjectManager* objects = ObjectManager::Get();
    for (Link& link : links) {
        if (objects == nullptr || link.bolt == 0)
            continue;
        if (Lightning* bolt = FindObject<Lightning>(link.bolt); bolt != nullptr) {
            // Taken out of the world before it is destroyed; a bolt without a region skips this.
            if (World* world = World::GetCurrent(); world != nullptr && bolt->GetCoords().GetRegion() != nullptr)
                world->RemoveEntity(bolt);
            objects->DestroyObjectEx(bolt, __FILE__, __LINE__);
        }
        link.bolt = 0;
    }
    links.clear();
    decaying = false;
}

} // namespace GAME
