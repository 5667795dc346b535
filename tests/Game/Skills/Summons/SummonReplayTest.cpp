/*
 * Plays summons on a controlling host and replays them on a remote one to check that both end
 * alike. A hero and two skills are built under fixed ids, casts are made while a mirror collects
 * the packets, and the resulting ids and positions are noted. The scene is then torn down, rebuilt
 * without control and fed the packets, and the second result must equal the first. The first
 * result has to be taken before the teardown, while its objects still exist.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../Launchers/LauncherWorld.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillState.h"
#include "Game/Skills/Summons/Skill_DefensiveWall.h"
#include "Support/Game/ReplayMirror.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

// Both builds of the scene use the same ids, so what the packets say about the hero and its skills
// finds its object on either side.
constexpr uint32_t kSummonMirrorHero = 0x00000d01u;
constexpr uint32_t kSummonMirrorSkills[] = {0x00000d11u, 0x00000d12u};
// Runs parallel to the skill ids: index 0 is the pet skill and index 1 the wall skill, in Scene,
// Take and Cast alike.
constexpr const char* kSummonMirrorRecords[] = {"Records/Skills/MirrorPets.dbr", "Records/Skills/MirrorWalls.dbr"};

// What one machine ends with: the pets in the hero's pen and the walls of
// the wall skill, each id with where it stands.
struct SummonMirrorSide
{
    std::vector<std::pair<uint32_t, std::pair<int, int>>> pets;
    std::vector<std::pair<uint32_t, std::pair<int, int>>> walls;
    // Compares the lists in order, so pets and walls must also come in the same sequence on both
    // sides.
    bool operator==(const SummonMirrorSide&) const = default;
};

// Pets and walls decided on the host that controls the hero, then raised
// on a remote host from the packets alone.
class SummonReplayTest : public LauncherWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LauncherWorldTest::SetUp());
        // Three pets per cast against a limit of 4, so two casts must release 6 - 4 = 2. The wall
        // record below gives 2 rings of 360 / 90 = 4, or 8 walls.
        WriteSkill(kSummonMirrorRecords[0], "Skill_SpawnPet",
                   {{"spawnObjects", std::vector<std::string>{kGoblin}}, {"petBurstSpawn", std::vector<int>{3}},
                    {"petLimit", std::vector<int>{4}}});
        WriteSkill(kSummonMirrorRecords[1], "Skill_DefensiveWall",
                   {{"spawnObjects", std::vector<std::string>{kGoblin}},
                    {"spawnObjectsNumberOfRings", std::vector<int>{2}},
                    {"spawnObjectsSpacingAngle", 90.0f},
                    {"spawnObjectsDistanceInnerCircle", 3.0f},
                    {"spawnObjectsDistanceIncrement", 1.5f}});
        Mount();
    }

    void Scene()
    {
        ObjectManager& objects = *ObjectManager::Get();
        auto* made = objects.CreateObjectFromFile<Character>(kHero, kSummonMirrorHero);
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(world.AddEntity(made, WorldCoords(region, Coords::FromOrigin(Vec3(10, 0, 10))), true));
        made->SetTeam(TeamManager::DefaultPlayerTeam());
        made->SetCurrentMana(100.0f);
        for (int i = 0; i < 2; ++i) {
            auto* skill = objects.CreateObjectFromFile<Skill>(kSummonMirrorRecords[i], kSummonMirrorSkills[i]);
            ASSERT_NE(skill, nullptr);
            made->GetSkillManager().AddSkillId(skill->GetObjectId());
            skill->SetSkillLevel(1);
            skill->ReceiveStateUpdate(SkillState(1, true), true);
        }
        StepFrames(1, 16);
    }

    static std::pair<int, int> Spot(uint32_t id)
    {
        const auto* character = ObjectManager::Get()->GetObject<Character>(id);
        // An id without a character keeps its entry with a marker position, so a lost object shows
        // up in the comparison instead of crashing it.
        if (character == nullptr)
            return {-1000, -1000};
        const Vec3 at = character->GetCoords().GetOrigin().GetRegionPosition();
        // Positions are kept in hundredths and cut to whole numbers: 3.257 becomes 325, and the
        // sides compare as integers.
        return {static_cast<int>(at.x * 100.0f), static_cast<int>(at.z * 100.0f)};
    }

    static SummonMirrorSide Take(const std::vector<uint32_t>& candidates)
    {
        SummonMirrorSide side;
        auto* hero = ObjectManager::Get()->GetObject<Character>(kSummonMirrorHero);
        // Goblins serve as both pets and walls, so the hero's pen picks out the pets; the walls
        // come from the skill's own list, in its order.
        for (const uint32_t id : candidates)
            if (hero->GetPetPen().HasPet(id))
                side.pets.push_back({id, Spot(id)});
        auto* walls = ObjectManager::Get()->GetObject<Skill_DefensiveWall>(kSummonMirrorSkills[1]);
        for (const uint32_t id : walls->GetWallIds())
            side.walls.push_back({id, Spot(id)});
        return side;
    }

    // Every character made after the scene's, by id.
    static std::vector<uint32_t> Spawned()
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        std::vector<uint32_t> ids;
        for (Object* object : objects)
            if (auto* character = DynamicCast<Character>(object);
                character != nullptr && character->IsInWorld() && object->GetObjectId() != kSummonMirrorHero)
                ids.push_back(object->GetObjectId());
        // Sorted because Take lists the pets in this order and the comparison depends on it.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    void Cast(ReplayMirror& mirror, int skill)
    {
        auto* hero = ObjectManager::Get()->GetObject<Character>(kSummonMirrorHero);
        hero->ActivateSkill(hero->GetSkillReferenceNumber(kSummonMirrorSkills[skill]), Name::Create("Hit"), 0,
                            hero->GetCoords().GetOrigin());
        // Packets are collected and looped back before each of three frames, so a cast gets time
        // to play out before the next one.
        for (int i = 0; i < 3; ++i) {
            mirror.Collect();
            mirror.LoopBack();
            StepFrames(1, 16);
        }
    }
};

TEST_F(SummonReplayTest, TheRemoteHostRaisesTheSamePetsAndWallsUnderTheSameIdsInTheSamePlaces)
{
    ReplayMirror mirror(*gEngine);
    mirror.BeginControlling();
    ASSERT_NO_FATAL_FAILURE(Scene());
    const std::vector<uint32_t> scene = {kSummonMirrorHero, kSummonMirrorSkills[0], kSummonMirrorSkills[1]};
    mirror.SetControlledHere(scene, true);
    ObjectManager::Get()->GetObject<Character>(kSummonMirrorHero)->GetSkillManager().SetAsControllingManager();
    mirror.Collect();
    {
        ScopedGameSeed seed(31);
        Cast(mirror, 0);
        Cast(mirror, 0);
        Cast(mirror, 1);
        mirror.Collect();
    }
    const std::vector<uint32_t> made = Spawned();
    const SummonMirrorSide decided = Take(made);
    EXPECT_EQ(decided.pets.size(), 4u) << "six summoned, the two oldest released";
    EXPECT_EQ(decided.walls.size(), 8u);

    std::vector<uint32_t> all = scene;
    all.insert(all.end(), made.begin(), made.end());
    mirror.TearDownScene(all);
    StepFrames(2, 16);
    mirror.BeginRemote();
    ASSERT_NO_FATAL_FAILURE(Scene());
    // The scene's ids are now marked as not controlled here, and the hero's manager is not made
    // the controlling one this time, so this side follows the packets.
    mirror.SetControlledHere(scene, false);
    {
        // Other rolls here: only the carried ids and places may count.
        ScopedGameSeed seed(907);
        mirror.Replay();
        StepFrames(5, 16);
    }
    for (const ReceivedCommandResult result : mirror.GetCommandResults())
        EXPECT_EQ(result, ReceivedCommandResult::Applied);
    EXPECT_EQ(Take(Spawned()), decided);
}

} // namespace
} // namespace GAME
