/*
 * Raises rings of wall characters and takes them down when their time is up. ActivateNow works out
 * places and object ids and sends them; SkillSpawnObject releases the old walls and creates the
 * new. The same message with empty lists serves as the release, which Update sends when the time
 * runs out. The walls are held by object id, so one that has gone is just not found.
 */
#include "Game/Skills/Summons/Skill_DefensiveWall.h"

#include <cmath>

#include "Engine/Core/Singleton.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/PathFinder.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServicesBase.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_DefensiveWall, SkillActivatedSpell)

namespace {

// `v` turned about the vertical axis by `degrees`.
Vec3 DefensiveWallYaw(const Vec3& v, float degrees)
{
    // Degrees to radians. A turn of 90 takes (1, 0, 0) to (0, 0, -1); the height is kept.
    const float radians = degrees * 0.017453292f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return Vec3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

} // namespace

Skill_DefensiveWall::Skill_DefensiveWall()
{
    kindLabel = "^bDefensive Wall";
    primary = false;
    secondary = true;
    repeatable = false;
    skillType = static_cast<Skill_Type>(1);
}

void Skill_DefensiveWall::OnDestroy()
{
    // The caster is going: its walls go with it through the usual release.
    if (!walls.empty())
        if (Character* caster = GetManager()->GetParent(); caster != nullptr)
            ReleaseWalls(*caster);
    // The base comes last, as the release above still needs the manager and the caster.
    SkillActivatedSpell::OnDestroy();
}

void Skill_DefensiveWall::PreLoadResources()
{
    SkillActivatedSpell::PreLoadResources();
    PreLoadPet();
}

void Skill_DefensiveWall::ActivateNow(Character& character, const Name& /*event*/, uint32_t targetId,
                                      const WorldVec3& targetPosition)
{
    SkillServicesBase* services = GetManager()->GetSkillServices();
    ObjectManager* objects = ObjectManager::Get();
    if (services == nullptr || objects == nullptr || gGameEngine == nullptr ||
        !Singleton<PathFinder>::HasInstantiated())
        return;
    WorldCoords centre = character.GetCoords();
    // Type 0 centres the rings on the chosen point; with any other type the caster's own place is
    // the centre.
    if (GetSkillType() == static_cast<Skill_Type>(0))
        centre.SetOrigin(targetPosition);
    const SkillProfile& profile = *GetSkillProfile();
    const unsigned level = GetCurrentLevel();
    const int rings = profile.GetSpawnObjectsNumberOfRings(level);
    const float spacing = profile.GetSpawnObjectsSpacingAngle();
    // A spacing of 0 or below gives no walls rather than a division by zero.
    const int perRing = spacing > 0.0f ? static_cast<int>(360.0f / spacing) : 0;
    float distance = profile.GetSpawnObjectsDistanceInnerCircle();
    std::vector<WorldCoords> places;
    std::vector<uint32_t> ids;
    for (int ring = 0; ring < rings; ++ring) {
        // The offset has the distance on both axes, so a wall stands about 1.414 times as far out:
        // 3 gives 4.24. Each ring starts half a spacing further round, so at 60 degrees ring 1
        // starts at 30 and faces the gaps of ring 0.
        Vec3 offset = DefensiveWallYaw(Vec3(distance, 0.0f, distance), static_cast<float>(ring) * spacing * 0.5f);
        // A spacing of 50 gives 360 / 50, cut to 7 walls at 0 to 300 degrees, and leaves a last
        // gap of 60.
        for (int wall = 0; wall < perRing; ++wall) {
            WorldVec3 point = centre.GetOrigin();
            point.TranslateInRegion(offset);
            std::vector<WorldVec3> found;
            // A place without a free point is skipped and draws no id, so entry i of the places
            // always belongs to entry i of the ids.
            if (PathFinder::Get()->FillPointSet(point, {1.0f}, found, true) && !found.empty()) {
                // One random yaw turns both the X and the Z axis, which keeps them at right
                // angles.
                const float yaw = gGameEngine->GetRandomGen().FGenerate(0.0f, 360.0f);
                WorldVec3 spot = found.front();
                spot.TranslateToFloor(Vec3(0.0f, 0.0f, 0.0f));
                places.emplace_back(spot, DefensiveWallYaw(centre.GetXAxis(), yaw), centre.GetYAxis(),
                                    DefensiveWallYaw(centre.GetZAxis(), yaw));
                ids.push_back(objects->CreateObjectID());
            }
            // Turned on even after a skipped place, so the other walls keep their angles.
            offset = DefensiveWallYaw(offset, spacing);
        }
        distance += profile.GetSpawnObjectsDistanceIncrement();
    }
    // Nothing is sent without a place, so walls of an earlier cast stay up and no mana is taken.
    if (ids.empty())
        return;
    services->SendSpawnObject(this, centre, targetId, places, ids, gGameEngine->GetRandomSeed());
    timeToLive = profile.GetSpawnObjectTimeToLive(level);
    // Without a time to live the walls stand until a new cast, StopSkill or OnDestroy.
    timed = timeToLive > 0;
    PrimaryActivateSecondarySkills(character, 0, {}, centre.GetOrigin());
}

void Skill_DefensiveWall::SkillSpawnObject(Character& character, const WorldCoords& origin, unsigned /*targetId*/,
                                           const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                                           unsigned seed)
{
    // Empty ids mean a release, which must not cost mana or start the cooldown.
    if (!ids.empty()) {
        SubtractManaCost();
        StartCooldown();
        PlayHitSound(origin.GetOrigin());
        CreateTargetFx(origin);
    }
    // Has to come before the spawning: it ends every wall in the list, and the new ones would go
    // too.
    ReleaseWalls(character);
    for (std::size_t i = 0; i < ids.size() && i < places.size(); ++i)
        SpawnWall(character, places[i], ids[i], seed);
    ActivateSecondarySkills(character, 0, ids, origin.GetOrigin());
}

void Skill_DefensiveWall::SpawnWall(Character& caster, const WorldCoords& coords, unsigned objectId,
                                    unsigned /*seed*/)
{
    const std::string& record = GetSkillProfile()->GetSpawnObject(GetCurrentLevel());
    ObjectManager* objects = ObjectManager::Get();
    Character* wall = objects != nullptr && !record.empty()
                              ? objects->CreateObjectFromFile<Character>(record, objectId)
                              : nullptr;
    if (wall == nullptr) {
        if (gEngine != nullptr)
            gEngine->Log(LogPriorityWarning, "Failed to spawn wall object (%s)", record.c_str());
        return;
    }
    wall->SetTeam(caster.GetTeam());
    wall->JoinMe(caster.GetObjectId(), -1, false, false);
    if (World* world = World::GetCurrent(); world != nullptr)
        world->AddEntity(wall, coords, false);
    walls.push_back(wall->GetObjectId());
}

void Skill_DefensiveWall::Update(Character& character, int ms)
{
    SkillActivatedSpell::Update(character, ms);
    SkillServicesBase* services = GetManager()->GetSkillServices();
    if (services == nullptr || walls.empty())
        return;
    timeToLive -= ms;
    if (timeToLive > 0 || !timed || releasing)
        return;
    // Keeps the release from being sent again on each update until ReleaseWalls clears the flag.
    releasing = true;
    services->SendSpawnObject(this, character.GetCoords(), 0, {}, {}, 0);
    PrimaryStopSecondarySkills(character);
}

void Skill_DefensiveWall::ReleaseWalls(Character& caster)
{
    releasing = false;
    bool sounded = false;
    // Taken out first: a wall's death may come back to this skill.
    std::vector<uint32_t> released;
    released.swap(walls);
    for (const uint32_t id : released) {
        Character* wall = FindObject<Character>(id);
        if (wall == nullptr)
            continue;
        // Only the first wall still found plays the sound, so a full ring doesn't play it many
        // times over.
        if (!sounded) {
            PlayDeactivateSound(wall->GetCoords().GetOrigin());
            sounded = true;
        }
        wall->ControllerKillMe();
    }
    (void)caster;
}

void Skill_DefensiveWall::StopSkill(Character& character)
{
    // Ends the walls directly, without the message Update sends.
    ReleaseWalls(character);
    PrimaryStopSecondarySkills(character);
}

} // namespace GAME
