/*
 * Spawns gangs of monsters under the synergy controller and follows a team from forming to
 * breaking up. A test spawns with Gang(), sends the members after a hero with Fight(), then steps
 * frames so that the controllers can search, and reads the result back through InMode() and
 * LeaderOf(). The whole gang is set fighting before the first frame, so the search meets all
 * candidates together. Tests with several cases reuse the same spot and clear it with Dismiss() in
 * between.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/ChaosBeam.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Control/Special/ControllerMonsterSynergy.h"
#include "Game/Control/Special/SpecialMonsterScene.h"
#include "Support/Game/GameEngineTestPeer.h"

namespace GAME {
namespace {

constexpr const char* kSynergySkill = "Records/Skills/SynergyBlast.dbr";
constexpr const char* kBeam = "Records/Effects/SynergyBeam.dbr";

// Synergy monsters that see nobody by themselves and barely move: the tests
// set who fights whom. Each searches every frame; teams of six charge for a
// second; the team's skill, special attack 0, reaches far.
class SynergyMonsterTest : public SpecialMonsterSceneTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SpecialMonsterSceneTest::SetUp());
        // The skill's Long profile is what ties it to the longRange value recorded below.
        records.Record(kSynergySkill, {Text("Class", "SkillActivated"), Text("distanceProfile", "Long"),
                                       {"skillMaxLevel", 1}});
        records.Record(kBeam, {Text("Class", "ChaosBeam")});
        // A long reach of 12: every member reaches the enemies from where it stands.
        records.Record("Records/Game/SynergyRanges.dbr", {{"longRange", 12.0f}});
        Mount();
        const LoadTable* ranges = ObjectManager::Get()->LoadTableFile("Records/Game/SynergyRanges.dbr");
        ASSERT_NE(ranges, nullptr);
        // The table can be loaded only after Mount(), and the rules take the new range from it
        // here, before a monster is spawned.
        GameEngineTestPeer::ReadRecord(*rules, *ranges);
    }

    // The result keeps the order of the places, so gang[i] stands at places[i]; tests rely on this
    // to split a gang between enemies or to find the central monster. A failed spawn is kept as
    // null, so callers assert each entry before use.
    std::vector<CommandLogMonster*> Gang(const std::vector<Vec3>& places, const char* beam = kBeam)
    {
        std::vector<CommandLogMonster*> gang;
        // The shortest and longest search interval are both 50, the length of the frames stepped
        // here, which leaves no chance in when a search falls due. The synergy skill is given
        // twice, as an ordinary skill at level 1 and as the special attack with a chance of 100.
        for (const Vec3& at : places)
            gang.push_back(SpawnSpecial("ControllerMonsterSynergy", at,
                                        {{"ViewDistance", 1.0f},
                                         {"synergyTeamSize", 6},
                                         {"synergyChargeTime", 1000},
                                         {"synergySearchIntervalMin", 50},
                                         {"synergySearchIntervalMax", 50},
                                         Text("synergyChaosBeam", beam),
                                         {"synergyNumBeams", 2}},
                                        {Text("skillName1", kSynergySkill),
                                         {"skillLevel1", std::vector<int32_t>{1}},
                                         Text("specialAttackSkillName", kSynergySkill),
                                         {"specialAttackChance", 100.0f}},
                                        0.01f));
        return gang;
    }

    static ControllerMonsterSynergy* SynergyOf(const Monster& monster)
    {
        return ControllerAs<ControllerMonsterSynergy>(monster);
    }

    // The monster pursues the enemy with its default attack.
    static void Fight(const Monster& monster, const Character& enemy)
    {
        // The state is entered directly, since with a view distance of 1 the monsters would not
        // find the hero themselves.
        Enter(monster, "Pursue", enemy.GetObjectId(), 0, ControllerOf(monster)->GetDefaultSkillId());
    }

    // Keeps the gang's order. It reads the controller of each monster without a check, so the gang
    // must hold no null and no destroyed monster.
    static std::vector<CommandLogMonster*> InMode(const std::vector<CommandLogMonster*>& gang,
                                                  ControllerMonsterSynergy::Mode mode)
    {
        std::vector<CommandLogMonster*> out;
        for (CommandLogMonster* monster : gang)
            if (SynergyOf(*monster)->GetMode() == mode)
                out.push_back(monster);
        return out;
    }

    static ControllerMonsterSynergy* LeaderOf(const std::vector<CommandLogMonster*>& gang)
    {
        const std::vector<CommandLogMonster*> leaders = InMode(gang, ControllerMonsterSynergy::ModeLeader);
        // Null stands for no leader as well as for two or more, so a test that asserts the result
        // also proves that just one team formed.
        return leaders.size() == 1 ? SynergyOf(*leaders[0]) : nullptr;
    }

    // The case's characters go, so that the next case starts alone.
    void Dismiss(const std::vector<CommandLogMonster*>& gang, const std::vector<Character*>& heroes)
    {
        // A gang may hold nulls from failed spawns; those are passed over.
        for (CommandLogMonster* monster : gang)
            if (monster != nullptr)
                ObjectManager::Get()->DestroyObjectEx(monster, __FILE__, __LINE__);
        for (Character* hero : heroes)
            ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
        StepFrames(1, 50);
    }

    // A ring of `count` places around the point.
    static std::vector<Vec3> Ring(const Vec3& centre, float radius, int count)
    {
        std::vector<Vec3> places;
        for (int i = 0; i < count; ++i) {
            // The angle is in radians, a full turn split evenly. With count 6 the places are 60
            // degrees apart, starting on the +x side, and at radius 2 neighbours stand 2 apart.
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            places.push_back(centre + Vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle)));
        }
        return places;
    }
};

// Six idle synergy monsters fighting make a team, five do not: one leads, the
// others follow it under its team number, and all hate the team's enemy.
TEST_F(SynergyMonsterTest, ATeamFormsOnlyWithEnoughIdleSynergyMonstersFighting)
{
    // The counts lie on either side of the synergyTeamSize of 6 that Gang() sets.
    const struct
    {
        int count;
        bool forms;
    } cases[] = {{5, false}, {6, true}};
    const float x = 10.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Character* hero = SpawnHero(Vec3(x, 0, 16));
        ASSERT_NE(hero, nullptr);
        std::vector<CommandLogMonster*> gang = Gang(Ring(Vec3(x, 0, 10), 2.0f, c.count));
        for (CommandLogMonster* monster : gang) {
            ASSERT_NE(monster, nullptr);
            Fight(*monster, *hero);
        }
        StepFrames(2, 50);
        EXPECT_EQ(InMode(gang, ControllerMonsterSynergy::ModeIdle).size(), c.forms ? 0u : gang.size());
        if (!c.forms) {
            // The five must go before the next case: together with its six they would make eleven
            // candidates on the same spot.
            Dismiss(gang, {hero});
            continue;
        }
        ControllerMonsterSynergy* leader = LeaderOf(gang);
        ASSERT_NE(leader, nullptr);
        // If the number were 0 for the whole gang, the comparison of team numbers below would pass
        // without telling anything.
        EXPECT_NE(leader->GetTeamNumber(), 0);
        EXPECT_EQ(InMode(gang, ControllerMonsterSynergy::ModeMember).size(), 5u);
        for (CommandLogMonster* monster : gang) {
            EXPECT_EQ(SynergyOf(*monster)->GetTeamNumber(), leader->GetTeamNumber());
            EXPECT_EQ(SynergyOf(*monster)->GetAngerManager().GetForcedTarget(), hero->GetObjectId());
        }
        EXPECT_EQ(leader->GetComrades().size(), 6u) << "the leader counts itself";
        Dismiss(gang, {hero});
    }
}

// The team's enemy is the one most of them fight; a tie goes to the lower id.
TEST_F(SynergyMonsterTest, TheTeamTakesTheEnemyMostOfItFightsTheLowerIdOnATie)
{
    // The first two cases mirror each other, so whichever hero has the lower id, one of them puts
    // the majority on the higher id and shows that numbers count before ids.
    const struct
    {
        int onA;
        int onB;
        bool lowerIdWins;
    } cases[] = {{5, 3, false}, {3, 5, false}, {3, 3, true}};
    const float x = 10.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.onA) + " on A, " + std::to_string(c.onB) + " on B");
        Character* a = SpawnHero(Vec3(x - 2.0f, 0, 17));
        Character* b = SpawnHero(Vec3(x + 2.0f, 0, 17));
        ASSERT_TRUE(a && b);
        std::vector<CommandLogMonster*> gang = Gang(Ring(Vec3(x, 0, 10), 2.5f, c.onA + c.onB));
        // The first onA monsters take A and the rest B: with 5 and 3, monsters 0 to 4 fight A and
        // 5 to 7 fight B.
        for (size_t i = 0; i < gang.size(); ++i) {
            ASSERT_NE(gang[i], nullptr);
            Fight(*gang[i], static_cast<int>(i) < c.onA ? *a : *b);
        }
        StepFrames(2, 50);
        // The tie is worked out from the real ids, so the test does not depend on which hero was
        // created first.
        const uint32_t expected = c.lowerIdWins   ? std::min(a->GetObjectId(), b->GetObjectId())
                                  : c.onA > c.onB ? a->GetObjectId()
                                                  : b->GetObjectId();
        EXPECT_EQ(InMode(gang, ControllerMonsterSynergy::ModeIdle).size(), 0u) << "fewer than twice six: all join";
        for (CommandLogMonster* monster : gang)
            EXPECT_EQ(SynergyOf(*monster)->GetAngerManager().GetForcedTarget(), expected);
        Dismiss(gang, {a, b});
    }
}

// Thirteen candidates, twice six and more: only the six nearest the member at
// the centre of their rectangle join, that one leading.
TEST_F(SynergyMonsterTest, FromThirteenCandidatesTheSixNearestTheCentreJoin)
{
    Character* hero = SpawnHero(Vec3(4, 0, 12));
    ASSERT_NE(hero, nullptr);
    const Vec3 centre(10, 0, 12);
    // The centre goes in first, so gang[0] is the expected leader, and the five of the inner ring
    // follow as 1 to 5.
    std::vector<Vec3> places{centre};
    for (const Vec3& near : Ring(centre, 1.2f, 5))
        places.push_back(near);
    // The far ones span the rectangle whose centre is the first monster.
    for (const Vec3& offset : {Vec3(3.5f, 0, 0), Vec3(-3.5f, 0, 0), Vec3(0, 0, 3.5f), Vec3(0, 0, -3.5f),
                               Vec3(3, 0, 3), Vec3(-3, 0, -3), Vec3(3, 0, -3)})
        places.push_back(centre + offset);
    // One centre, five near and seven far. The far ones reach 3.5 to each side, so the rectangle
    // runs from 6.5 to 13.5 in x and 8.5 to 15.5 in z, with its middle at (10, 12). The nearest of
    // them is 3.5 away against 1.2 for the ring, so the choice of six is never close.
    ASSERT_EQ(places.size(), 13u);
    std::vector<CommandLogMonster*> gang = Gang(places);
    for (CommandLogMonster* monster : gang) {
        ASSERT_NE(monster, nullptr);
        Fight(*monster, *hero);
    }
    StepFrames(1, 50);
    // The seven left over may well make a team of their own.
    ControllerMonsterSynergy* leader = SynergyOf(*gang[0]);
    // The monster is asked by its index, not through LeaderOf(), which would give null if the
    // other seven had a leader too.
    ASSERT_EQ(leader->GetMode(), ControllerMonsterSynergy::ModeLeader);
    // Tests both directions: monsters 0 to 5 must share the leader's number and 6 to 12 must not.
    for (size_t i = 0; i < gang.size(); ++i)
        EXPECT_EQ(SynergyOf(*gang[i])->GetTeamNumber() == leader->GetTeamNumber(), i < 6) << i;
    EXPECT_EQ(leader->GetComrades().size(), 6u);
}

// The beams tie every member to the leader and charge for the charge time;
// then the leader uses the team's skill, which the ordinary choice never
// picks, and when it ends the team breaks up for good, beams or none.
TEST_F(SynergyMonsterTest, TheChargedTeamSuperAttacksOnceThenDisbands)
{
    const struct
    {
        const char* beam;
        bool beams;
    } cases[] = {{kBeam, true}, {"", false}};
    const float x = 10.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beams ? "beams" : "no beams");
        Character* hero = SpawnHero(Vec3(x, 0, 16));
        ASSERT_NE(hero, nullptr);
        std::vector<CommandLogMonster*> gang = Gang(Ring(Vec3(x, 0, 10), 2.0f, 6), c.beam);
        for (CommandLogMonster* monster : gang) {
            ASSERT_NE(monster, nullptr);
            Fight(*monster, *hero);
        }
        // One member can answer for all here, as Gang() gives them the same records and no team
        // exists before the first frame.
        ControllerMonsterSynergy* any = SynergyOf(*gang[0]);
        const uint32_t skill = gang[0]->FindSkillId(kSynergySkill);
        ASSERT_NE(skill, 0u);
        EXPECT_EQ(any->GetSynergyAttack().skillId, skill);
        // The skill is known as the synergy attack but its special attack slot reads 0, so even a
        // chance of 100 leaves the ordinary choice with the default skill.
        EXPECT_EQ(any->GetSpecialAttackSkillId(0), 0u);
        EXPECT_EQ(any->ChooseBestSkill(hero->GetObjectId(), false), any->GetDefaultSkillId());

        StepFrames(2, 50);
        ControllerMonsterSynergy* leader = LeaderOf(gang);
        ASSERT_NE(leader, nullptr);
        const Monster* leading = leader->GetMonster();
        // Ids are kept, not pointers, because the beams are expected to be gone later and an id
        // can still be looked up then.
        std::vector<uint32_t> beams;
        // Each entry pairs a member with its beam. The leader is among its own comrades, so its
        // entry is held to the same check.
        for (const auto& [member, beam] : leader->GetComrades()) {
            EXPECT_EQ(beam != 0, c.beams);
            if (beam == 0)
                continue;
            const ChaosBeam* made = ObjectManager::Get()->GetObject<ChaosBeam>(beam);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->GetParent(), leading);
            EXPECT_EQ(made->GetNumBeams(), 2);
            beams.push_back(beam);
        }
        // Two frames have run already, so after these nine between 450 and 550 of the 1000 have
        // been charged, depending on the frame in which the team formed. That is 0.45 to 0.55,
        // hence the tolerance of a little over one frame, 0.05.
        StepFrames(9, 50);
        EXPECT_NE(StateOf(*leading), "SuperAttack") << "charging";
        for (const uint32_t beam : beams)
            EXPECT_NEAR(ObjectManager::Get()->GetObject<ChaosBeam>(beam)->GetTopPercent(), 0.5f, 0.051f);
        StepUntil([&] { return StateOf(*leading) == "SuperAttack"; }, 12);
        // The wait above can end without the state being reached, so it is asserted before the
        // attack is looked into.
        ASSERT_EQ(StateOf(*leading), "SuperAttack");
        EXPECT_TRUE(leader->IsSuperAttackStarted());
        EXPECT_EQ(leader->GetCurrentEnemy(), hero->GetObjectId());
        // Only the action's name is searched for, so the rest of the text may change freely.
        std::vector<std::string> actions;
        leader->GetActionsAsStrings(actions);
        EXPECT_NE(std::find_if(actions.begin(), actions.end(),
                               [](const std::string& line) { return line.find("AttackAction") != std::string::npos; }),
                  actions.end());

        // No frame is stepped before the checks below, so the break-up has to follow from the end
        // of the animation itself.
        EndAnimation(*leading);
        EXPECT_EQ(StateOf(*leading), "RepositionForAttack");
        EXPECT_EQ(InMode(gang, ControllerMonsterSynergy::ModeIdle).size(), gang.size());
        EXPECT_TRUE(leader->GetComrades().empty());
        EXPECT_FALSE(leader->IsSuperAttackStarted());
        // These frames add up to 2000, twice the charge time, so a second charge would have had
        // time to end in another attack.
        StepFrames(40, 50);
        for (const uint32_t beam : beams)
            EXPECT_EQ(ObjectManager::Get()->GetObject<ChaosBeam>(beam), nullptr) << "freed";
        EXPECT_NE(StateOf(*leading), "SuperAttack") << "not again alone";
        Dismiss(gang, {hero});
    }
}

// While the team charges, too few members left in the radius, or the
// leader's death, break it up: every beam freed, everyone idle.
TEST_F(SynergyMonsterTest, LosingMembersOrTheLeaderWhileChargingBreaksTheTeamUp)
{
    // The two ways to lose a team in mid-charge: the number falls short, or the one who holds the
    // comrades is gone.
    enum class Loss { MemberLeaves, LeaderDies };
    const float x = 10.0f;
    for (const Loss loss : {Loss::MemberLeaves, Loss::LeaderDies}) {
        SCOPED_TRACE(loss == Loss::MemberLeaves ? "a member leaves" : "the leader dies");
        Character* hero = SpawnHero(Vec3(x, 0, 5));
        ASSERT_NE(hero, nullptr);
        std::vector<CommandLogMonster*> gang = Gang(Ring(Vec3(x, 0, 9), 2.0f, 6));
        for (CommandLogMonster* monster : gang) {
            ASSERT_NE(monster, nullptr);
            Fight(*monster, *hero);
        }
        StepFrames(2, 50);
        ControllerMonsterSynergy* leader = LeaderOf(gang);
        ASSERT_NE(leader, nullptr);
        // Taken before the loss, as the leader's list is expected to be empty after it.
        std::vector<uint32_t> beams;
        for (const auto& comrade : leader->GetComrades())
            beams.push_back(comrade.second);
        Monster* leading = leader->GetMonster();
        if (loss == Loss::MemberLeaves) {
            // A plain member is taken, so that the team fails by number and not for want of its
            // leader. It lands about 14 away from the ring's centre and leaves five, one short of
            // the team size.
            CommandLogMonster* leaver = InMode(gang, ControllerMonsterSynergy::ModeMember).front();
            leaver->SetPathPosition(WorldVec3(region, Vec3(19.5f, 0.0f, 19.5f)));
        } else {
            leader->KillMe();
        }
        // Only three frames, 150 of the 1000, have passed after this one, so the charge cannot
        // have ended by itself.
        StepFrames(1, 50);
        EXPECT_EQ(InMode(gang, ControllerMonsterSynergy::ModeIdle).size(), gang.size());
        EXPECT_TRUE(leader->GetComrades().empty());
        // The modes and the list are checked after one frame; the beams get one more before they
        // must be gone.
        StepFrames(1, 50);
        for (const uint32_t beam : beams)
            EXPECT_EQ(ObjectManager::Get()->GetObject<ChaosBeam>(beam), nullptr);
        EXPECT_NE(StateOf(*leading), "SuperAttack");
        Dismiss(gang, {hero});
    }
}

} // namespace
} // namespace GAME
