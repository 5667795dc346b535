// Following paths over the real path finder: arrival, speed, corrections,
// the reachability cache and steering round other characters.
#include <cmath>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/PathFinding/Path.h"
#include "Engine/PathFinding/PathMesh.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterMovementManager.h"
#include "Game/Creatures/Monster.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/MovementWorld.h"

namespace GAME {
namespace {

// A game engine record with only a path slowdown length.
class SlowdownRecord : public LoadTable
{
public:
    explicit SlowdownRecord(float length) : length(length) {}
    // The name is compared by content, not by pointer. Requests for other names go on to LoadTable
    // with the caller's default.
    float GetFloat(const char* name, float defaultValue) const override
    {
        return std::string(name) == "pathSlowdownLength" ? length : LoadTable::GetFloat(name, defaultValue);
    }

private:
    float length;
};

class CharacterMovementManagerTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        MovementWorldTest::SetUp();
        // The function tells which cells are blocked; returning false for all of them gives an
        // open floor. Tests that need a wall build their own.
        BuildFloor([](int, int) { return false; });
    }

    // A wall across z = 10 with two one-cell gaps: at x = 10 and at `otherGap`.
    void BuildGappedWall(int otherGap)
    {
        // A cell covers one unit, so the gap at 10 spans x = 10 to 11 and its middle is 10.5,
        // where the tests line characters up with it.
        BuildFloor([otherGap](int x, int z) { return z == 10 && x != 10 && x != otherGap; });
    }
};

TEST_F(CharacterMovementManagerTest, ATargetWithinHalfAUnitIsAlreadyReached)
{
    Character* wolf = Spawn(kWolf, Vec3(2, 0, 2));
    ASSERT_NE(wolf, nullptr);
    CharacterMovementManager& movement = *wolf->GetMovementManager();
    const struct
    {
        float away;
        bool there;
    } cases[] = {{0.0f, true}, {0.4f, true}, {0.6f, false}, {5.0f, false}};
    for (const auto& c : cases) {
        // Removes the path of the previous case, so that the check for a path below sees only what
        // this call did.
        movement.Reset();
        // Starts as the opposite of the expected answer, so the test fails if the call leaves the
        // flag unwritten.
        bool alreadyThere = !c.there;
        // The call succeeds in both situations. Being there already is reported through the flag,
        // and then no path is made.
        ASSERT_TRUE(movement.SetNewPathTarget(At(2, 2), At(2 + c.away, 2), alreadyThere)) << c.away;
        EXPECT_EQ(alreadyThere, c.there) << c.away;
        EXPECT_EQ(movement.GetPath() != nullptr, !c.there) << c.away;
        if (!c.there) {
            EXPECT_EQ(movement.GetPathTarget(), At(2 + c.away, 2));
        }
    }

    // On failure the flag must be cleared as well, so that a caller cannot take an unreachable
    // target for a reached one.
    bool alreadyThere = true;
    EXPECT_FALSE(movement.SetNewPathTarget(At(2, 2), At(40, 40), alreadyThere)) << "off the floor";
    EXPECT_FALSE(alreadyThere);
}

TEST_F(CharacterMovementManagerTest, ARunFollowsThePathAndEndsWhenLessThanTheJumpIsLeft)
{
    Character* wolf = Spawn(kWolf, Vec3(10, 0, 2));
    ASSERT_NE(wolf, nullptr);
    // The target is 0.64 away, just beyond the half unit that would count as already reached, so a
    // run starts.
    wolf->MoveTo(At(10, 2.64f), 1.0f, AnimationSet_TypeRun);
    ASSERT_EQ(wolf->GetActionState(), Character_ActionStateMove);
    EXPECT_EQ(wolf->GetPathTarget(), At(10, 2.64f));

    Frame(100); // 6 units a second: 0.6 of 0.64
    ASSERT_EQ(wolf->GetActionState(), Character_ActionStateMove);
    ASSERT_NE(wolf->GetPath(), nullptr);
    EXPECT_NEAR(wolf->GetPath()->GetLength(), 0.04f, 0.011f);
    EXPECT_NEAR(wolf->GetPathPosition().GetRegionPosition().z, 2.6f, 0.011f);
    EXPECT_NEAR(wolf->GetCoords().GetOrigin().GetRegionPosition().z, 2.6f, 0.011f) << "placed at the path position";

    // About 0.04 is left and the step covers only 0.006 of it. The move ends all the same, and the
    // path position is put on the path's end rather than left short of it.
    Frame(1); // a step of 0.006 still ends it
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateForcedStop);
    EXPECT_EQ(wolf->GetPath(), nullptr);
    EXPECT_NEAR(wolf->GetPathPosition().GetRegionPosition().z, 2.64f, 0.011f) << "at the path's end";
}

TEST_F(CharacterMovementManagerTest, SpeedSlowsDownNearTheEndButNotBelowOne)
{
    GameEngine& rules = MakeGameEngine();
    // Sets the slowdown length to 4 units, the distance from the end at which the speed starts to
    // fall.
    GameEngineTestPeer::ReadRecord(rules, SlowdownRecord(4.0f));
    Character* wolf = Spawn(kWolf, Vec3(2, 0, 10));
    ASSERT_NE(wolf, nullptr);
    CharacterMovementManager& movement = *wolf->GetMovementManager();
    EXPECT_EQ(movement.CalculateSpeed(), 0.0f) << "no path";
    EXPECT_EQ(wolf->GetSpeed(), 0.0f);

    // Within the last 4 units the speed is 6 * left / 4: 1 unit left gives 1.5. Half a unit would
    // give 0.75 and is raised to 1. At exactly 4 units the full 6 still applies.
    const struct
    {
        float left;
        float speed;
    } cases[] = {{8.0f, 6.0f}, {4.0f, 6.0f}, {1.0f, 1.5f}, {0.5f, 1.0f}};
    for (const auto& c : cases) {
        movement.Reset();
        bool alreadyThere = false;
        // A new path from the same start is planned for each case, so its whole length is the
        // distance left.
        ASSERT_TRUE(movement.SetNewPathTarget(At(2, 10), At(2 + c.left, 10), alreadyThere));
        ASSERT_NEAR(movement.GetPath()->GetLength(), c.left, 1e-4f);
        EXPECT_NEAR(movement.CalculateSpeed(), c.speed, 1e-4f) << c.left << " left";
    }
}

TEST_F(CharacterMovementManagerTest, ACorrectionReplansOnlyWhenMoreThanHalfAUnitOff)
{
    Character* wolf = Spawn(kWolf, Vec3(10, 0, 2), 1.0f);
    ASSERT_NE(wolf, nullptr);
    wolf->MoveTo(At(10, 12), 1.0f, AnimationSet_TypeRun);
    ASSERT_TRUE(wolf->IsMoving());
    // Kept to tell by identity whether a correction replaced the path.
    const Path* first = wolf->GetPath();

    // A small correction is dropped entirely: the path, its start and the path position all stay
    // as they were, with no partial move towards the corrected point.
    wolf->UpdatePathPosition(At(10.4f, 2));
    EXPECT_EQ(wolf->GetPath(), first) << "0.4 off is ignored";
    EXPECT_EQ(wolf->GetPathPosition(), At(10, 2));
    EXPECT_LT((wolf->GetPath()->GetStart() - At(10, 2)).Length(), 0.02f);

    wolf->UpdatePathPosition(At(10.6f, 2));
    EXPECT_EQ(wolf->GetPathPosition(), At(10.6f, 2)) << "0.6 off re-plans";
    EXPECT_EQ(wolf->GetPathTarget(), At(10, 12)) << "to the same target";
    ASSERT_NE(wolf->GetPath(), nullptr);
    EXPECT_LT((wolf->GetPath()->GetStart() - At(10.6f, 2)).Length(), 0.02f);

    // A correction while standing changes nothing.
    wolf->CharacterStopMoving();
    // The point is far more than half a unit away, so only the fact that the wolf stands can be
    // the reason that nothing happens.
    wolf->UpdatePathPosition(At(15, 5));
    EXPECT_EQ(wolf->GetPathPosition(), At(10.6f, 2));
}

TEST_F(CharacterMovementManagerTest, APathFoundByTheReachabilityTestIsTakenByTheNextMove)
{
    Character* wolf = Spawn(kWolf, Vec3(2, 0, 2));
    ASSERT_NE(wolf, nullptr);
    CharacterMovementManager& movement = *wolf->GetMovementManager();
    // Ends this close are answered without a search, which is why no path is cached afterwards.
    EXPECT_TRUE(movement.CanMoveTo(At(2, 2), At(2.05f, 2), 0.5f, 0.0f)) << "closer than 0.1";
    EXPECT_EQ(movement.GetCachedPath(), nullptr);
    // A failed search must leave nothing in the cache that the next move could take.
    EXPECT_FALSE(movement.CanMoveTo(At(2, 2), At(40, 2), 0.5f, 0.0f)) << "no floor there";
    EXPECT_EQ(movement.GetCachedPath(), nullptr);

    ASSERT_TRUE(movement.CanMoveTo(At(2, 2), At(8, 2), 0.5f, 0.0f));
    const Path* cached = movement.GetCachedPath();
    ASSERT_NE(cached, nullptr);
    // The character's own version takes no start point; the wolf still stands at (2, 2), so the
    // ends match those of the cached path.
    EXPECT_TRUE(wolf->CanMoveTo(At(8, 2), 0.5f)) << "answered from the cache";
    EXPECT_EQ(movement.GetCachedPath(), cached);

    bool alreadyThere = false;
    ASSERT_TRUE(movement.SetNewPathTarget(At(2, 2), At(8, 2), alreadyThere));
    // The path changes hands: it becomes the current path and the cache is left empty, so one path
    // is never held in both places.
    EXPECT_EQ(movement.GetPath(), cached) << "the same path, not a second search";
    EXPECT_EQ(movement.GetCachedPath(), nullptr);

    // Other ends search again.
    ASSERT_TRUE(movement.CanMoveTo(At(2, 2), At(8, 6), 0.5f, 0.0f));
    cached = movement.GetCachedPath();
    // The target is one unit off the cached one. That is no match, so a new path is searched and
    // the cached one stays for a later move to (8, 6).
    ASSERT_TRUE(movement.SetNewPathTarget(At(2, 2), At(8, 7), alreadyThere));
    EXPECT_NE(movement.GetPath(), cached);
    EXPECT_EQ(movement.GetCachedPath(), cached) << "kept for its own ends";
}

TEST_F(CharacterMovementManagerTest, AReachabilityTestRefusesLongDetoursAndFarEnds)
{
    ClearFloor();
    // Only the gap at x = 8 leads across the wall.
    BuildFloor([](int x, int z) { return z == 10 && x != 8; });
    Character* wolf = Spawn(kWolf, Vec3(10, 0, 8));
    ASSERT_NE(wolf, nullptr);
    CharacterMovementManager& movement = *wolf->GetMovementManager();
    // 4 straight, about 5.7 round by the gap.
    EXPECT_FALSE(movement.CanMoveTo(At(10, 8), At(10, 12), 0.5f, 1.2f));
    // The last argument limits the path length as a multiple of the straight distance. Here 5.7 /
    // 4 is about 1.4, which 1.2 refuses and 1.6 allows.
    EXPECT_TRUE(movement.CanMoveTo(At(10, 8), At(10, 12), 0.5f, 1.6f));
    EXPECT_TRUE(movement.CanMoveTo(At(10, 8), At(10, 12), 0.5f, 0.0f)) << "0 allows any detour";
    // Into the wall: the path ends on the floor half a unit short.
    EXPECT_FALSE(movement.CanMoveTo(At(10, 8), At(10, 10.7f), 0.5f, 0.0f));
    // The third argument is how far from the target the path may end. The target lies 0.7 inside
    // the wall, so 0.5 is too strict and 1.0 is enough.
    EXPECT_TRUE(movement.CanMoveTo(At(10, 8), At(10, 10.7f), 1.0f, 0.0f));
}

TEST_F(CharacterMovementManagerTest, ACharacterInTheWayIsWalkedRoundUnlessTheDetourIsTooLong)
{
    // The blocker stands in the gap at x = 10; round by the gap at x = 8 is
    // about 5 from 3 away (too long), about 13.6 from 13 away.
    const struct
    {
        float from;
        float to;
        bool detour;
    } cases[] = {{9.0f, 12.0f, false}, {4.0f, 17.0f, true}};
    BuildGappedWall(8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Character* wolf = Spawn(kWolf, Vec3(10.5f, 0, c.from));
        Character* blocker = Spawn(kBear, Vec3(10.5f, 0, 10.5f), 0.0f);
        ASSERT_TRUE(wolf && blocker);
        wolf->MoveTo(At(10.5f, c.to), 1.0f, AnimationSet_TypeRun);
        ASSERT_TRUE(wolf->IsMoving());
        ASSERT_NE(wolf->GetPath(), nullptr);
        // The shortest frame is enough, because the first avoidance check comes with the first
        // frame of the move.
        Frame(1);
        EXPECT_EQ(wolf->GetMovementManager()->GetLocalPath() != nullptr, c.detour);
        if (c.detour) {
            // On a detour the two positions part: the character is drawn along the local path,
            // while its path position keeps to the main path.
            EXPECT_LT(wolf->GetCoords().GetOrigin().GetRegionPosition().x, 10.5f) << "drawn on the detour, left";
            EXPECT_NEAR(wolf->GetPathPosition().GetRegionPosition().x, 10.5f, 0.011f)
                << "the path position stays on the path";
        }
        // The next case needs the gap free for its own blocker. The list is emptied as well, so
        // that it keeps no pointers to destroyed characters.
        wolf->DestroyMe();
        blocker->DestroyMe();
        characters.clear();
    }
}

// Within the search budget the movement gives: the way round a character in
// the middle of the open floor, and the long way round a wall by a gap at
// either end of it.
TEST_F(CharacterMovementManagerTest, TheWayRoundACharacterAndTheLongWayRoundAWallAreFound)
{
    Character* wolf = Spawn(kWolf, Vec3(10, 0, 2));
    Character* blocker = Spawn(kBear, Vec3(10, 0, 10), 0.0f);
    ASSERT_TRUE(wolf && blocker);
    wolf->MoveTo(At(10, 18), 1.0f, AnimationSet_TypeRun);
    ASSERT_NE(wolf->GetPath(), nullptr);
    Frame(700); // 4.2 units on, the bear within the look ahead
    const Path* detour = wolf->GetMovementManager()->GetLocalPath();
    ASSERT_NE(detour, nullptr);
    // After 4.2 units the wolf is at z = 6.2, so 11.8 is the straight distance to the target and
    // any way round must be longer. The upper bound is 1.5 times what is left of the main path.
    EXPECT_GT(detour->GetLength(), 11.8f);
    EXPECT_LT(detour->GetLength(), 1.5f * wolf->GetPath()->GetLength());
    wolf->DestroyMe();
    blocker->DestroyMe();
    characters.clear();

    for (int gap : {0, 19}) {
        SCOPED_TRACE(gap);
        ClearFloor();
        BuildFloor([gap](int x, int z) { return z == 10 && x != gap; });
        Character* walker = Spawn(kWolf, Vec3(10, 0, 5));
        ASSERT_NE(walker, nullptr);
        walker->MoveTo(At(10, 15), 1.0f, AnimationSet_TypeRun);
        ASSERT_TRUE(walker->IsMoving());
        ASSERT_NE(walker->GetPath(), nullptr);
        // From (10, 5) to the near edge of either gap is 9 across and 5 up, about 10.3. The way
        // back to (10, 15) is the same again, so the path must exceed 20.6 where the straight line
        // is 10.
        EXPECT_GT(walker->GetPath()->GetLength(), 2 * std::hypot(9.0f, 5.0f));
        walker->DestroyMe();
        characters.clear();
    }
}

TEST_F(CharacterMovementManagerTest, OwnFollowersAreNotWalkedRound)
{
    // Two lanes through gaps in a wall, each with a gap beside it to go
    // round by, and a goblin standing in each lane's gap; one follows its wolf.
    ClearFloor();
    // The lanes run through the gaps at 6 and 14; the gaps at 4 and 16 are the ways round.
    BuildFloor([](int x, int z) { return z == 10 && x != 4 && x != 6 && x != 14 && x != 16; });
    Character* leader = Spawn(kWolf, Vec3(6.5f, 0, 4));
    auto* follower = DynamicCast<Monster>(Spawn(kGoblin, Vec3(6.5f, 0, 10.5f), 0.0f));
    Character* other = Spawn(kWolf, Vec3(14.5f, 0, 4));
    auto* stranger = DynamicCast<Monster>(Spawn(kGoblin, Vec3(14.5f, 0, 10.5f), 0.0f));
    ASSERT_TRUE(leader && follower && other && stranger);
    follower->SetLeader(leader->GetObjectId());
    // The stranger has no leader. The lanes are otherwise alike, so a different outcome can only
    // come from the follower's bond.
    EXPECT_EQ(stranger->GetLeader(), 0u);
    leader->MoveTo(At(6.5f, 17), 1.0f, AnimationSet_TypeRun);
    other->MoveTo(At(14.5f, 17), 1.0f, AnimationSet_TypeRun);
    Frame(1);
    EXPECT_EQ(leader->GetMovementManager()->GetLocalPath(), nullptr);
    EXPECT_NE(other->GetMovementManager()->GetLocalPath(), nullptr);
}

TEST_F(CharacterMovementManagerTest, OnlyCharactersRenderedLatelyStepAside)
{
    Character* wolf = Spawn(kWolf, Vec3(10, 0, 2));
    Character* blocker = Spawn(kBear, Vec3(10, 0, 5), 0.0f);
    ASSERT_TRUE(wolf && blocker);
    // Lets six animation updates pass in which neither character is rendered.
    for (int frames = 0; frames < 6; ++frames)
        animations.Get()->Update(nullptr, false, nullptr);
    wolf->MoveTo(At(10, 18), 1.0f, AnimationSet_TypeRun);
    Frame(1);
    EXPECT_EQ(wolf->GetMovementManager()->GetLocalPath(), nullptr) << "6 frames unseen";
    // The bear stands only 3 units ahead, so a check would have had something to find. The timer
    // still at 0 shows that the whole avoidance step was skipped.
    EXPECT_EQ(wolf->GetMovementManager()->GetAvoidanceTimer(), 0) << "not even counted down to a check";
}

TEST_F(CharacterMovementManagerTest, AvoidanceChecksComeEveryTwoToFourHundredMilliseconds)
{
    Character* wolf = Spawn(kWolf, Vec3(10, 0, 2), 0.001f);
    Character* blocker = Spawn(kBear, Vec3(10, 0, 5), 0.0f);
    ASSERT_TRUE(wolf && blocker);
    std::set<int> timers;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Seeding makes each draw repeatable, and 40 different seeds give enough draws to see the
        // spread.
        SeedRand15(seed);
        // The old path goes and the wolf is set idle, so that MoveTo starts a fresh move with each
        // seed.
        wolf->GetMovementManager()->Reset();
        wolf->SetActionState(Character_ActionStateIdle);
        wolf->MoveTo(At(10, 18), 1.0f, AnimationSet_TypeRun);
        ASSERT_TRUE(wolf->IsMoving());
        const int before = wolf->GetMovementManager()->GetAvoidanceTimer();
        // Runs exactly as long as the timer still has to go, so the next check falls in this frame
        // and draws a new interval. With nothing left to wait, 1 ms is used, because a frame of 0
        // would not move the character.
        Frame(before > 0 ? before : 1);
        const int timer = wolf->GetMovementManager()->GetAvoidanceTimer();
        EXPECT_GE(timer, 200);
        EXPECT_LE(timer, 400);
        timers.insert(timer);
    }
    EXPECT_GT(timers.size(), 10u) << "drawn, not fixed";
}

TEST_F(CharacterMovementManagerTest, ADetourFoundWithoutAMainPathIsDropped)
{
    Character* wolf = Spawn(kWolf, Vec3(10, 0, 2));
    Character* blocker = Spawn(kBear, Vec3(10, 0, 5), 0.0f);
    ASSERT_TRUE(wolf && blocker);
    wolf->MoveTo(At(10, 18), 1.0f, AnimationSet_TypeRun);
    ASSERT_TRUE(wolf->IsMoving());
    // Takes away the main path while the action state still says move, so the next frame finds the
    // bear ahead but no path to return to.
    wolf->GetMovementManager()->ClearPath();
    Frame(1);
    EXPECT_EQ(wolf->GetMovementManager()->GetLocalPath(), nullptr);
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateForcedStop) << "a move without a path ends";
}

TEST_F(CharacterMovementManagerTest, APathWhoseMeshWentAwayEndsWhereTheCharacterIs)
{
    ClearFloor();
    // The straight line from (4, 6) to (4, 16) is walled off, so the path must go through a gap at
    // x = 0 or x = 10.
    BuildGappedWall(0);
    Character* wolf = Spawn(kWolf, Vec3(4, 0, 6), 1.0f);
    ASSERT_NE(wolf, nullptr);
    wolf->MoveTo(At(4, 16), 1.0f, AnimationSet_TypeRun);
    ASSERT_TRUE(wolf->IsMoving());
    ASSERT_NE(wolf->GetPath()->GetSegment(0).mesh, nullptr) << "round the wall: a mesh path";
    Frame(100);
    // Copied before the floor goes, as the place where the character has to stay.
    const WorldVec3 reached = wolf->GetPathPosition();
    ASSERT_NE(reached.GetRegion(), nullptr);

    // Removes the mesh that the path's segments refer to while the wolf is still under way.
    ClearFloor();
    Frame(100);
    EXPECT_EQ(wolf->GetActionState(), Character_ActionStateForcedStop);
    EXPECT_EQ(wolf->GetPathPosition(), reached) << "no end to jump to";
    EXPECT_EQ(wolf->GetCoords().GetOrigin(), reached);
}

} // namespace
} // namespace GAME
