/*
 * Draws three beams between a caster and the chains attached to a chained Riroda, then makes a
 * Monster caster lose its sickle. Load makes the beams and keeps their ids. ActivateNow finds the
 * chains and sends their ids as target results, TargetResult puts the beams in the world and
 * restarts their progress, and Update moves each beam through its course until all three are done.
 * The progress and done arrays share one index with the beam ids, and currentTarget and active
 * link a result to the updates that follow it.
 */
#include "Game/Skills/Beams/Skill_OrmenosChainLaser.h"

#include "Engine/Core/Name.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/BeamQueries.h"
#include "Game/Creatures/Monster.h"
#include "Game/Creatures/RirodaChained.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Beams/BossBeams.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_OrmenosChainLaser, SkillActivatedSpell)

namespace {

const Name& ChainLaserCasterPoint()
{
    static const Name name = Name::Create("Beam");
    return name;
}

// The index must be 0 to 2, as it is not checked here; beam 0 ends at "Beam1" and beam 2 at
// "Beam3".
const Name& ChainLaserTargetPoint(int index)
{
    static const Name names[Skill_OrmenosChainLaser::kBeamCount] = {Name::Create("Beam1"), Name::Create("Beam2"),
                                                                   Name::Create("Beam3")};
    return names[index];
}

} // namespace

Skill_OrmenosChainLaser::Skill_OrmenosChainLaser()
{
    kindLabel = "^bOrmenos Chain Laser";
    primary = true;
    secondary = true;
}

Skill_OrmenosChainLaser::~Skill_OrmenosChainLaser()
{
    // The beams are this skill's, in the world or not: none outlives it.
    if (ObjectManager::Get() == nullptr)
        return;
    // Going through the ids means that a beam which is already gone is passed over instead of
    // being reached through a stale pointer.
    for (const uint32_t id : beams)
        if (ChainLaserBeam* beam = FindObject<ChainLaserBeam>(id); beam != nullptr)
            beam->Liberate();
}

void Skill_OrmenosChainLaser::Load(const LoadTable& table)
{
    SkillActivated::Load(table);
    const std::string beamRecord = table.GetValue("chainLaserBeam", "");
    beamVelocity = table.GetFloat("beamVelocity", 1.0f);
    if (beamRecord.empty() || ObjectManager::Get() == nullptr)
        return;
    // A slot that already holds an id keeps its beam, so loading again makes no second set. A slot
    // whose create fails stays 0 and is tried again by the next Load.
    for (uint32_t& id : beams) {
        if (id != 0)
            continue;
        // Another class made from the record is discarded by the typed create.
        if (ChainLaserBeam* beam = ObjectManager::Get()->CreateObjectFromFile<ChainLaserBeam>(beamRecord);
            beam != nullptr)
            id = beam->GetObjectId();
    }
}

bool Skill_OrmenosChainLaser::PreLoad(int priority, bool force)
{
    for (int i = 0; i < kBeamCount; ++i)
        if (ChainLaserBeam* beam = GetBeam(i); beam != nullptr)
            beam->PreLoad(priority, force);
    return SkillActivatedSpell::PreLoad(priority, force);
}

// Gives null for an empty slot, without an object manager, or when the id no longer finds a
// ChainLaserBeam, so callers must test the result each time.
ChainLaserBeam* Skill_OrmenosChainLaser::GetBeam(int index) const
{
    const uint32_t id = beams[static_cast<std::size_t>(index)];
    return id != 0 && ObjectManager::Get() != nullptr ? FindObject<ChainLaserBeam>(id) : nullptr;
}

void Skill_OrmenosChainLaser::ActivateNow(Character& character, const Name& /*event*/, uint32_t /*targetId*/,
                                          const WorldVec3& /*targetPosition*/)
{
    SkillServicesBase* services = GetManager() != nullptr ? GetManager()->GetSkillServices() : nullptr;
    if (services == nullptr || gGameEngine == nullptr)
        return;
    const std::vector<RirodaChained*> chained =
        BeamEntitiesInSphere<RirodaChained>(character.GetCoords().GetOrigin(), kChainSearchRadius);
    if (chained.empty())
        return;
    // Only the first Riroda in the search result is used, even when several stand within the
    // radius.
    RirodaChained& riroda = *chained.front();
    // Attachments that are not RirodaChains are passed over. Each chains object is sent as a
    // result of its own with a single id, not gathered into one list.
    for (int slot = 0; slot < riroda.GetNumAttachedEntities(); ++slot) {
        const auto* chains = DynamicCast<RirodaChains>(riroda.GetAttachedEntity(slot));
        if (chains != nullptr)
            services->SendTargetResult(this, {chains->GetObjectId()}, character.GetCoords(),
                                       gGameEngine->GetRandomSeed(), 0, false);
    }
}

void Skill_OrmenosChainLaser::TargetResult(Character& character, const std::vector<uint32_t>& targets,
                                           const WorldCoords& /*origin*/, unsigned /*seed*/, unsigned /*weaponId*/,
                                           bool /*useWeapon*/)
{
    World* world = World::GetCurrent();
    for (const uint32_t id : targets) {
        // An id that finds no Actor here is skipped and leaves the beams and the current target as
        // they were.
        const Actor* target = ObjectManager::Get()->GetObject<Actor>(id);
        if (target == nullptr)
            continue;
        CreateTargetFx(target->GetCoords());
        PlayHitSound(target->GetCoords().GetOrigin());
        for (int i = 0; i < kBeamCount; ++i) {
            ChainLaserBeam* beam = GetBeam(i);
            if (beam == nullptr)
                continue;
            beam->SetEndPoints(target->GetAttachedCoords(ChainLaserTargetPoint(i)).GetOrigin(),
                               character.GetAttachedCoords(ChainLaserCasterPoint()).GetOrigin());
            beam->SetTopBottomPercent(0.0f, 0.0f);
            // Progress and done must be reset together: Update skips a beam marked done, and an
            // old progress above 2 would end the new course at once.
            progress[static_cast<std::size_t>(i)] = 0.0f;
            done[static_cast<std::size_t>(i)] = false;
            if (world != nullptr) {
                // A beam stays in the world after its course, so one used before is taken out
                // first and then added again at the caster's present place.
                if (beam->IsInWorld())
                    world->RemoveEntity(beam);
                world->AddEntity(beam, character.GetCoords(), false);
            }
        }
        beamsInWorld = true;
        // All targets share the same three beams, so with several ids the last one found is the
        // one that Update follows.
        currentTarget = id;
        active = true;
    }
}

void Skill_OrmenosChainLaser::Update(Character& character, int ms)
{
    SkillActivatedSpell::Update(character, ms);
    // The target id is kept after the course ends; from then on the done flags make the loop below
    // pass over every beam.
    if (currentTarget == 0)
        return;
    const Actor* target = ObjectManager::Get()->GetObject<Actor>(currentTarget);
    for (int i = 0; i < kBeamCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (done[index])
            continue;
        ChainLaserBeam* beam = GetBeam(i);
        // A beam that was never made counts as done; so does one whose chains are gone.
        if (beam == nullptr || target == nullptr) {
            if (beam != nullptr)
                beam->SetTopBottomPercent(0.0f, 0.0f);
            done[index] = true;
            continue;
        }
        // Velocity is progress per second: at 0.5, an update of 100 ms adds 0.05, and the full
        // course to 2 takes about four seconds.
        progress[index] += static_cast<float>(ms) * beamVelocity * 0.001f;
        if (progress[index] > 2.0f) {
            beam->SetTopBottomPercent(0.0f, 0.0f);
            done[index] = true;
            continue;
        }
        beam->SetEndPoints(character.GetAttachedCoords(ChainLaserCasterPoint()).GetOrigin(),
                           target->GetAttachedCoords(ChainLaserTargetPoint(i)).GetOrigin());
        // From 0 to 1 the top percent grows; from 1 to 2 the top stays full while the bottom
        // follows it. Progress 0.4 gives (0.4, 0) and progress 1.25 gives (1, 0.25).
        if (progress[index] > 1.0f)
            beam->SetTopBottomPercent(1.0f, progress[index] - 1.0f);
        else
            beam->SetTopBottomPercent(progress[index], 0.0f);
    }
    // Beams that were never made keep done at true, so without a beam record this passes on the
    // first Update after a result.
    if (!active || !done[0] || !done[1] || !done[2])
        return;
    // Clearing the flag first limits the sickle call to one for each finished course, although
    // Update keeps running with all beams done.
    active = false;
    if (auto* monster = DynamicCast<Monster>(&character); monster != nullptr)
        monster->UnequipAndExplodeSickle(true);
}

} // namespace GAME
