/*
 * Casts summoning skills in a small game world and checks which creatures appear, who owns them
 * and how they leave again. Each test writes its skill records first, calls Begin(), learns the
 * skills from those records and then activates them on the fixture's hero. Results are read from
 * two sides: the list of monsters that exist in the world, and the pet pen or wall list that
 * counts them as the caster's. The two can differ, because a pet released from a pen may still
 * stand in the world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../Launchers/LauncherWorld.h"
#include "Engine/Records/ObjectLookup.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Monster.h"
#include "Game/Control/Monster/ControllerMonster.h"
#include "Game/Creatures/PetPen.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/Summons/Skill_DefensiveWall.h"
#include "Game/Skills/Summons/Skill_MonsterGenerator.h"
#include "Game/Skills/Summons/Skill_OnDeathSpawnActor.h"
#include "Game/Skills/Summons/Skill_SpawnPet.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

constexpr const char* kSummon = "Records/Skills/Summon.dbr";
constexpr const char* kWall = "Records/Creatures/Wall.dbr";

// Adds a wall record and lookup helpers to the launcher world. The helpers work on ids as well as
// pointers, since an id can still be looked up after its object is gone while a pointer cannot.
class SummonSkillsTest : public LauncherWorldTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion only leaves the function it stands in, so the base SetUp is wrapped to
        // stop here too when it fails.
        ASSERT_NO_FATAL_FAILURE(LauncherWorldTest::SetUp());
        records.Record(kWall, {{"Class", std::string("Monster")}, {"characterLife", 50.0f},
                               {"unloadedBoundingBoxExtents", 0.2f}});
    }

    // The pets of the skill in the pen, oldest first, as the pen counts them.
    static std::vector<uint32_t> PetsIn(const PetPen& pen, const std::vector<uint32_t>& candidates)
    {
        // The order of the result is that of the candidates, not of the pen, so callers pass ids
        // already sorted by age.
        std::vector<uint32_t> in;
        for (const uint32_t id : candidates)
            if (pen.HasPet(id))
                in.push_back(id);
        return in;
    }

    // Every monster of the record that exists, by id.
    static std::vector<Monster*> MonstersOf(const std::string& record)
    {
        std::vector<Object*> objects;
        ObjectManager::Get()->GetObjectList(objects);
        std::vector<Monster*> found;
        for (Object* object : objects)
            if (auto* monster = DynamicCast<Monster>(object);
                monster != nullptr && monster->IsInWorld() && monster->GetObjectName() == record)
                found.push_back(monster);
        // Tests take the end of this list as the newest spawns, which relies on later objects
        // having larger ids. The object list itself is not trusted to be in that order.
        std::sort(found.begin(), found.end(),
                  [](const Monster* a, const Monster* b) { return a->GetObjectId() < b->GetObjectId(); });
        return found;
    }

    static std::vector<uint32_t> Ids(const std::vector<Monster*>& monsters)
    {
        std::vector<uint32_t> ids;
        for (const Monster* monster : monsters)
            ids.push_back(monster->GetObjectId());
        return ids;
    }
};

TEST_F(SummonSkillsTest, EachSpawnBeyondThePetLimitReleasesTheOldestAndALimitOfZeroNone)
{
    const struct
    {
        int limit;
        std::size_t kept;
        std::size_t released;
    } cases[] = {{4, 4, 2}, {0, 6, 0}, {3, 3, 3}};
    // Two bursts of three make six goblins. With limit 4 the pen keeps 4, with limit 3 just the
    // second burst, and with limit 0 all six.
    for (const auto& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        // gtest has already run SetUp once and will run TearDown once at the end, so tearing down
        // first keeps the calls paired while each limit gets a fresh world and its own version of
        // the skill record.
        TearDown();
        ASSERT_NO_FATAL_FAILURE(SetUp());
        WriteSkill(kSummon, "Skill_SpawnPet",
                   {{"spawnObjects", std::vector<std::string>{kGoblin}},
                    {"petLimit", std::vector<int>{c.limit}},
                    {"petBurstSpawn", std::vector<int>{3}}});
        ASSERT_NO_FATAL_FAILURE(Begin());
        auto* skill = LearnAs<Skill_SpawnPet>(kSummon);
        ASSERT_NE(skill, nullptr);
        Cast(*skill, 0, hero->GetCoords().GetOrigin());
        const std::vector<uint32_t> first = Ids(MonstersOf(kGoblin));
        ASSERT_EQ(first.size(), 3u) << "a cast brings its whole burst";
        Cast(*skill, 0, hero->GetCoords().GetOrigin());
        // All six are still found right after the second cast, released or not. That is why the
        // pen, and not existence in the world, decides below which were kept.
        const std::vector<uint32_t> all = Ids(MonstersOf(kGoblin));
        ASSERT_EQ(all.size(), 6u);
        const std::vector<uint32_t> kept = PetsIn(hero->GetPetPen(), all);
        EXPECT_EQ(kept.size(), c.kept);
        // Compares ids and not just the count. For limit 4 the expected list is the last four of
        // the six, so dropping a newer pet in place of an older one would fail.
        EXPECT_EQ(std::vector<uint32_t>(all.end() - static_cast<long>(c.kept), all.end()), kept)
                << "the newest stay, the oldest went first";
    }
}

TEST_F(SummonSkillsTest, AnEscortTopsUpOnlyWhatIsMissingAndWaitsWhileComplete)
{
    WriteSkill(kSummon, "Skill_SpawnPetMonster",
               {{"spawnObjects", std::vector<std::string>{kGoblin}}, {"petBurstSpawn", std::vector<int>{3}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* skill = LearnAs<Skill_SpawnPet>(kSummon);
    ASSERT_NE(skill, nullptr);
    Cast(*skill, 0, hero->GetCoords().GetOrigin());
    ASSERT_EQ(hero->GetPetPen().GetNumPetsFromSkill(skill->GetObjectId()), 3);
    // Unjoining takes the goblin out of the pen but leaves it standing in the world, which the
    // count of monsters after the next cast depends on.
    hero->GetPetPen().ReleaseOldestPetFromSkill(skill->GetObjectId(), PetPen_ReleaseTypeUnJoin);
    ASSERT_EQ(hero->GetPetPen().GetNumPetsFromSkill(skill->GetObjectId()), 2);

    Cast(*skill, 0, hero->GetCoords().GetOrigin());
    // Three from the first cast and one from the second make four bodies, although the pen holds
    // three. A full second burst would have made six.
    EXPECT_EQ(MonstersOf(kGoblin).size(), 4u) << "two alive of three: one more";
    EXPECT_EQ(hero->GetPetPen().GetNumPetsFromSkill(skill->GetObjectId()), 3);
    // The enabled state is read after a few frames have run, here and below, not straight after
    // the pen changes.
    StepFrames(2, 16);
    EXPECT_FALSE(skill->IsSkillEnabled()) << "a complete escort keeps the skill disabled";
    hero->GetPetPen().ReleaseOldestPetFromSkill(skill->GetObjectId(), PetPen_ReleaseTypeUnJoin);
    StepFrames(2, 16);
    EXPECT_TRUE(skill->IsSkillEnabled()) << "one of the escort gone: the skill may top it up again";
    Cast(*skill, 0, hero->GetCoords().GetOrigin());
    EXPECT_EQ(hero->GetPetPen().GetNumPetsFromSkill(skill->GetObjectId()), 3);
    StepFrames(2, 16);
    EXPECT_FALSE(skill->IsSkillEnabled());
}

TEST_F(SummonSkillsTest, QuestCompanionsGoToTheQuestPenAndLeaveTheirLeaderWhenDismissed)
{
    WriteSkill(kSummon, "Skill_SpawnQuestPet",
               {{"spawnObjects", std::vector<std::string>{kGoblin}}, {"petBurstSpawn", std::vector<int>{2}}});
    // No spawnObjects here: the missing pet record is what turns this skill into a dismissal.
    WriteSkill("Records/Skills/Dismiss.dbr", "Skill_SpawnQuestPet", {});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* skill = LearnAs<Skill_SpawnPet>(kSummon);
    auto* dismiss = LearnAs<Skill_SpawnPet>("Records/Skills/Dismiss.dbr");
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(dismiss, nullptr);
    Cast(*skill, 0, At(12, 12));
    const std::vector<Monster*> pets = MonstersOf(kGoblin);
    ASSERT_EQ(pets.size(), 2u);
    EXPECT_EQ(hero->GetQuestPetPen().GetNumPets(), 2);
    EXPECT_EQ(hero->GetPetPen().GetNumPets(), 0);
    for (const Monster* pet : pets) {
        EXPECT_TRUE(pet->IsQuestPet());
        EXPECT_EQ(pet->GetLeader(), hero->GetObjectId());
        // Only the ground distance counts; the height is left out, so a companion set on the floor
        // at another height still passes.
        const Vec3 off = pet->GetCoords().GetOrigin() - At(12, 12);
        EXPECT_LT(std::abs(off.x) + std::abs(off.z), 1.0f) << "companions appear at the chosen point";
    }

    Cast(*dismiss, 0, At(12, 12));
    EXPECT_EQ(hero->GetQuestPetPen().GetNumPets(), 0) << "a skill without a pet record dismisses them";
    // The companions are looked up again by id, because the pointers taken before the dismissal
    // would dangle if it had destroyed them.
    for (const uint32_t id : Ids(pets)) {
        const auto* pet = FindObject<Monster>(id);
        ASSERT_NE(pet, nullptr) << "released companions leave, they do not die";
        EXPECT_TRUE(pet->IsAlive());
        EXPECT_NE(pet->GetLeader(), hero->GetObjectId());
    }
}

TEST_F(SummonSkillsTest, AMirageAtTheTopIndexKeepsTheCasterAndPutsADecoyOnEveryPoint)
{
    WriteSkill(kSummon, "Skill_AktaiosMirage",
               {{"spawnObjects", std::vector<std::string>{kGoblin}}, {"petBurstSpawn", std::vector<int>{2}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    auto* skill = LearnAs<Skill_SpawnPet>(kSummon);
    ASSERT_NE(skill, nullptr);
    // The draw over three points is 0..3; find a seed that draws the top.
    uint32_t seed = 1;
    // Each probe seeds the generator afresh and looks at its first draw. The same seed is set
    // again around the activation, so the test depends on the skill making this draw before any
    // other.
    for (; seed < 200; ++seed) {
        ScopedGameSeed probe(seed);
        if (gGameEngine->GetRandomGen().IGenerate(0, 3) == 3)
            break;
    }
    ASSERT_LT(seed, 200u);
    // A foe and a friendly monster close by, each angry at someone.
    Character* foe = Spawn(kGoblin, Vec3(5, 0, 12));
    Character* friendly = Spawn(kGoblin, Vec3(9, 0, 9));
    ASSERT_NE(foe, nullptr);
    ASSERT_NE(friendly, nullptr);
    foe->SetTeam(TeamManager::DefaultMonsterTeam());
    friendly->SetTeam(hero->GetTeam());
    auto* foeMind = AttachAs<ControllerMonster>(*foe, "ControllerMonster");
    auto* friendMind = AttachAs<ControllerMonster>(*friendly, "ControllerMonster");
    ASSERT_NE(foeMind, nullptr);
    ASSERT_NE(friendMind, nullptr);
    StepFrames(1, 16);
    // Both monsters start with anger of 50, so a zero later can only come from the mirage, and the
    // friendly one's anger shows that it was not wiped along with the foe's.
    foeMind->GetAngerManager().AddAnger(hero->GetObjectId(), 50.0f, true);
    friendMind->GetAngerManager().AddAnger(foe->GetObjectId(), 50.0f, true);
    const WorldVec3 before = hero->GetCoords().GetOrigin();
    {
        ScopedGameSeed scoped(seed);
        skill->ActivateNow(*hero, Name::Create("Hit"), 0, before);
    }
    StepFrames(1, 16);
    const std::vector<Monster*> decoys = MonstersOf(kGoblin);
    // Two burst points plus the caster's own spot give three decoys; with the two goblins spawned
    // above that makes five of the same record.
    EXPECT_EQ(decoys.size(), 5u) << "the caster's own spot gets a decoy too (beside the two goblins)";
    const Vec3 moved = hero->GetCoords().GetOrigin() - before;
    // A squared distance below 0.01 means less than 0.1 units along the ground; height is ignored
    // because the caster may be lowered to the floor.
    EXPECT_LT(moved.x * moved.x + moved.z * moved.z, 0.01f) << "kept in place, only set on the floor";
    for (const Monster* decoy : decoys)
        if (decoy != foe && decoy != friendly) {
            EXPECT_EQ(decoy->GetUIActorDescriptionRedirectId(), hero->GetObjectId());
        }
    EXPECT_FLOAT_EQ(foeMind->GetAngerManager().GetAnger(hero->GetObjectId()), 0.0f) << "the foe lost track";
    EXPECT_GT(friendMind->GetAngerManager().GetAnger(foe->GetObjectId()), 0.0f) << "friends are left alone";
}

TEST_F(SummonSkillsTest, ACasterThatIsDestroyedTakesItsPetsAndWallsWithItThroughTheirRelease)
{
    WriteSkill(kSummon, "Skill_SpawnPet",
               {{"spawnObjects", std::vector<std::string>{kGoblin}}, {"petBurstSpawn", std::vector<int>{2}}});
    // One ring with a wall every 90 degrees gives 360 / 90 = 4 walls, the number asserted after
    // the cast.
    WriteSkill("Records/Skills/Walls.dbr", "Skill_DefensiveWall",
               {{"spawnObjects", std::vector<std::string>{kWall}},
                {"spawnObjectsNumberOfRings", std::vector<int>{1}},
                {"spawnObjectsSpacingAngle", 90.0f},
                {"spawnObjectsDistanceInnerCircle", 2.0f}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    hero->SetCurrentMana(100.0f);
    auto* pets = LearnAs<Skill_SpawnPet>(kSummon);
    auto* walls = LearnAs<Skill_DefensiveWall>("Records/Skills/Walls.dbr");
    ASSERT_NE(pets, nullptr);
    ASSERT_NE(walls, nullptr);
    Cast(*pets, 0, hero->GetCoords().GetOrigin());
    Cast(*walls, 0, hero->GetCoords().GetOrigin());
    std::vector<uint32_t> spawned = Ids(MonstersOf(kGoblin));
    ASSERT_EQ(spawned.size(), 2u);
    ASSERT_EQ(walls->GetWallIds().size(), 4u);
    spawned.insert(spawned.end(), walls->GetWallIds().begin(), walls->GetWallIds().end());
    for (const uint32_t id : spawned) {
        auto* spawn = FindObject<Monster>(id);
        ASSERT_NE(spawn, nullptr);
        ASSERT_NE(Attach(*spawn, "ControllerAI"), nullptr);
    }
    // Living and following the hero is confirmed after some frames with controllers attached, so
    // that a death seen later is due to the caster going and not to an earlier problem.
    StepFrames(2, 16);
    for (const uint32_t id : spawned) {
        const auto* spawn = FindObject<Monster>(id);
        ASSERT_NE(spawn, nullptr);
        ASSERT_TRUE(spawn->IsAlive());
        ASSERT_EQ(spawn->GetLeader(), hero->GetObjectId());
    }

    world.RemoveEntity(hero);
    ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
    // The fixture's pointer must not outlive the object it named.
    hero = nullptr;
    // Released as the caster goes, through the release the pen and the wall
    // list use, not left to notice on their own later that it is gone.
    for (const uint32_t id : spawned)
        if (const auto* spawn = FindObject<Monster>(id); spawn != nullptr) {
            EXPECT_FALSE(spawn->IsAlive()) << id << ": released with its caster";
        }
    // A few more frames run without the caster, so that spawns or lists still reaching for it
    // would show up here.
    StepFrames(3, 16);
}

} // namespace
} // namespace GAME
