/*
 * Builds the small fight that the launcher tests share: records for a foe, a bolt and a hero, then
 * the hero, foes and skills made from them. SetUp and WriteSkill only write records, and Begin
 * mounts them and creates the hero, so records come first and Learn and Cast come after Begin.
 * Cast sends a skill on its way, and Projectiles and Taken read back what came of it.
 */
#include "LauncherWorld.h"

#include <algorithm>

#include "Engine/Core/Name.h"
#include "Engine/World/World.h"
#include "Game/Rules/TeamManager.h"
#include "Game/Skills/SkillManager.h"
#include "Support/Game/CombatCharacter.h"

namespace GAME {

void LauncherWorldTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
    // The foe's life of 500 is also the figure Taken subtracts from, so the two have to change
    // together.
    records.Record(kFoe, {{"Class", CombatCharacter::RecordClass()}, {"characterLife", 500.0f},
                          {"unloadedBoundingBoxExtents", 0.5f}});
    records.Record(kBolt, {Text("Class", "ProjectileArrowLike"), {"projectileVelocity", 20.0f},
                           {"projectileDistance", 14.0f}});
    // The hero with mana to pay for its casts.
    records.Record(kHero, {{"Class", std::string("Player")}, {"characterLife", 50.0f}, {"characterMana", 100.0f},
                           {"unloadedBoundingBoxExtents", 0.5f}});
}

void LauncherWorldTest::WriteSkill(const std::string& path, const std::string& className,
                                   const SkillRecords::Fields& fields)
{
    // The caller's fields go after the defaults, so a name can be in the list twice, such as
    // offensivePhysicalMax with 10 and then 40.
    SkillRecords::Fields all = {{"skillMaxLevel", 1},
                                {"offensivePhysicalMin", std::vector<float>{10.0f}},
                                {"offensivePhysicalMax", std::vector<float>{10.0f}},
                                {"skillManaCost", std::vector<float>{10.0f}}};
    all.insert(all.end(), fields.begin(), fields.end());
    skillRecords.Skill(path, className, all);
}

void LauncherWorldTest::Begin()
{
    Mount();
    hero = Spawn(kHero, Vec3(5, 0, 5));
    ASSERT_NE(hero, nullptr);
    hero->SetTeam(TeamManager::DefaultPlayerTeam());
    hero->GetSkillManager().SetAsControllingManager();
    // Tests count payments from this 100: one cast at the default cost of 10 leaves 90.
    hero->SetCurrentMana(100.0f);
}

// Gives null if the foe cannot be created or placed, so callers check the result before using it.
Character* LauncherWorldTest::Foe(const Vec3& position)
{
    auto* foe = ObjectManager::Get()->CreateObjectFromFile<Character>(kFoe);
    if (foe == nullptr)
        return nullptr;
    if (!world.AddEntity(foe, WorldCoords(region, Coords::FromOrigin(position)), true))
        return nullptr;
    foe->SetTeam(TeamManager::DefaultMonsterTeam());
    return foe;
}

// The skill gets an id from the manager and is tied to the hero through it. Gives null when the
// record makes no skill.
Skill* LauncherWorldTest::Learn(const std::string& path)
{
    auto* skill = ObjectManager::Get()->CreateObjectFromFile<Skill>(path);
    if (skill == nullptr)
        return nullptr;
    hero->GetSkillManager().AddSkillId(skill->GetObjectId());
    skill->SetSkillLevel(1);
    skill->ReceiveStateUpdate(SkillState(1, true), true);
    return skill;
}

void LauncherWorldTest::Cast(Skill& skill, uint32_t targetId, const WorldVec3& point)
{
    hero->ActivateSkill(hero->GetSkillReferenceNumber(skill.GetObjectId()), Name::Create("Hit"), targetId, point);
    StepFrames(1, 16);
}

// Sorting by id is what gives the order of age, and callers take back() as the newest. The
// pointers are good only while the projectiles exist, so fetch them again after stepping frames.
std::vector<ProjectileBase*> LauncherWorldTest::Projectiles(const Skill& skill)
{
    std::vector<Object*> objects;
    ObjectManager::Get()->GetObjectList(objects);
    std::vector<ProjectileBase*> made;
    for (Object* object : objects)
        if (auto* projectile = DynamicCast<ProjectileBase>(object);
            projectile != nullptr && projectile->GetInfo().skillId == skill.GetObjectId())
            made.push_back(projectile);
    std::sort(made.begin(), made.end(), [](const ProjectileBase* a, const ProjectileBase* b) {
        return a->GetObjectId() < b->GetObjectId();
    });
    return made;
}

float LauncherWorldTest::Taken(const Character& foe)
{
    return 500.0f - foe.GetCurrentLife();
}

} // namespace GAME
