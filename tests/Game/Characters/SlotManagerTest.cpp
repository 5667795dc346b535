// Places around a character handed to those who close in on it.
#include <gtest/gtest.h>

#include "Game/Characters/Character.h"
#include "Game/Characters/SlotManager.h"
#include "Support/Game/MovementWorld.h"
#include "Support/Game/RecordingController.h"

namespace GAME {
namespace {

// Every test starts with a wolf at (10, 0, 10) on a floor without blocked cells; its attack slots
// are the ones under test.
class SlotManagerTest : public MovementWorldTest
{
protected:
    void SetUp() override
    {
        MovementWorldTest::SetUp();
        BuildFloor([](int, int) { return false; });
        owner = Spawn(kWolf, Vec3(10, 0, 10));
        ASSERT_NE(owner, nullptr);
    }

    // The slot granted, by index; -1 for none.
    int Request(Character& requester, float radius, bool skipReachTest = false)
    {
        // The position starts out filled, so a refusal has to clear it for the null region check
        // below to pass.
        WorldVec3 granted(region, Vec3(1, 2, 3));
        slots().RequestSlot(granted, requester.GetObjectId(), radius, skipReachTest);
        for (int i = 0; i < slots().GetNumSlots(); ++i)
            if (slots().GetOccupant(i) == requester.GetObjectId()) {
                // The position handed back must be that of the slot now marked with the
                // requester's id, so the two results cannot disagree.
                EXPECT_EQ(granted, slots().GetSlotPosition(i));
                return i;
            }
        EXPECT_EQ(granted.GetRegion(), nullptr) << "an empty position when nothing is granted";
        return -1;
    }

    SlotManager& slots() { return *owner->GetAttackSlots(); }

    Character* owner = nullptr;
};

TEST_F(SlotManagerTest, FourSlotsLieAroundTheOwnerInTurn)
{
    Character* wolf = Spawn(kWolf, Vec3(14, 0, 10));
    ASSERT_NE(wolf, nullptr);
    ASSERT_EQ(slots().GetNumSlots(), 4);
    ASSERT_EQ(Request(*wolf, 3.0f), 0);
    // With radius 3 around (10, 10), slot 0 lies at +x and the following ones a quarter turn
    // further each: +z, -x, -z. The other tests rely on this numbering.
    const Vec3 expected[] = {Vec3(13, 0, 10), Vec3(10, 0, 13), Vec3(7, 0, 10), Vec3(10, 0, 7)};
    for (int i = 0; i < 4; ++i) {
        const WorldVec3 position = slots().GetSlotPosition(i);
        EXPECT_EQ(position.GetRegion(), region);
        EXPECT_NEAR((position.GetRegionPosition() - expected[i]).Length(), 0.0f, 0.011f) << i;
    }
    // Index 4 is one past the last slot and gives an empty position.
    EXPECT_EQ(slots().GetSlotPosition(4).GetRegion(), nullptr);
    EXPECT_EQ(slots().GetRadius(), 3.0f);

    // The positions follow the owner and the radius.
    owner->SetPathPosition(At(10, 12));
    // The slot is requested again after the move, before positions are read: slot 1 is then 3
    // beyond (10, 12) in z, at (10, 15). With radius 2 below, slot 2 comes to (8, 12).
    ASSERT_EQ(Request(*wolf, 3.0f), 0);
    EXPECT_NEAR((slots().GetSlotPosition(1).GetRegionPosition() - Vec3(10, 0, 15)).Length(), 0.0f, 0.011f);
    ASSERT_EQ(Request(*wolf, 2.0f), 0);
    EXPECT_NEAR((slots().GetSlotPosition(2).GetRegionPosition() - Vec3(8, 0, 12)).Length(), 0.0f, 0.011f);

    // Changing the number of slots drops the occupants and sets the radius back to 0 until another
    // request.
    slots().SetNumSlots(6);
    EXPECT_EQ(slots().GetRadius(), 0.0f);
    EXPECT_EQ(slots().GetOccupant(0), 0u);
}

TEST_F(SlotManagerTest, ARequesterKeepsOneSlotAndGetsTheSameAgain)
{
    Character* wolf = Spawn(kWolf, Vec3(10, 0, 16));
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(Request(*wolf, 3.0f), 1) << "+z is nearest";
    EXPECT_EQ(Request(*wolf, 3.0f), 1);
    int held = 0;
    // Request returns the first slot that holds the id, so a second slot held by the same wolf
    // would show only in this count.
    for (int i = 0; i < 4; ++i)
        held += slots().GetOccupant(i) == wolf->GetObjectId() ? 1 : 0;
    EXPECT_EQ(held, 1);

    slots().ReleaseSlot(wolf->GetObjectId());
    EXPECT_EQ(slots().GetOccupant(1), 0u);
}

TEST_F(SlotManagerTest, NothingIsGrantedForRadiusZeroOrANonCharacter)
{
    Character* wolf = Spawn(kWolf, Vec3(10, 0, 16));
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(Request(*wolf, 0.0f), -1);
    WorldVec3 granted(region, Vec3(1, 2, 3));
    // An id without a character still gets its position cleared here, unlike RequestDefenseSlot,
    // which leaves it as it was.
    slots().RequestSlot(granted, 987654, 3.0f, false);
    EXPECT_EQ(granted.GetRegion(), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(slots().GetOccupant(i), 0u);
}

TEST_F(SlotManagerTest, ASlotInAWallOrOutOfReachIsPassedOver)
{
    // SetUp has already built an open floor, which must go before the one with obstacles is built.
    ClearFloor();
    // A pillar on the +x slot; a pit closed all round at the +z slot.
    BuildFloor([](int x, int z) {
        // True marks a blocked cell. Cell (10, 13) stays open inside a blocked block of x 8 to 12
        // and z 12 to 14, so it can be stood on but not walked to.
        return (x == 13 && z == 10) || (z >= 12 && z <= 14 && x >= 8 && x <= 12 && !(x == 10 && z == 13));
    });
    // Slots in the middle of cells: the pillar's, the pit's, then -x and -z.
    owner->SetPathPosition(At(10.5f, 10.5f));
    Character* wolf = Spawn(kWolf, Vec3(14.5f, 0, 11.5f));
    ASSERT_NE(wolf, nullptr);
    // From (14.5, 11.5) the slots are about 1.4 (+x), 4.5 (+z), 5.7 (-z) and 7.1 (-x) away. The
    // first is blocked and the second unreachable, which leaves slot 3 as the nearest usable one.
    EXPECT_EQ(Request(*wolf, 3.0f), 3) << "past the pillar and the pit to -z, then -x is farther";
    EXPECT_EQ(Request(*wolf, 3.0f, true), 1) << "the reach test skipped: the pit, but still not the pillar";
}

TEST_F(SlotManagerTest, ADeadOccupantsSlotIsFree)
{
    Character* first = Spawn(kWolf, Vec3(16, 0, 10));
    Character* second = Spawn(kWolf, Vec3(15, 0, 11));
    ASSERT_TRUE(first && second);
    // The slot is taken while the first wolf is alive, so it has an occupant when that wolf is
    // marked dead.
    ASSERT_EQ(Request(*first, 3.0f), 0);
    first->SetLifeState(Character_LifeStateDead);
    EXPECT_EQ(Request(*second, 3.0f), 0);
}

TEST_F(SlotManagerTest, OnlyANearerRequesterOfTheSameSizeDisplacesAnOccupant)
{
    // With a single slot a refused requester has nowhere else to go, so a refusal shows as -1.
    slots().SetNumSlots(1);
    Character* far = Spawn(kWolf, Vec3(18, 0, 10));
    ASSERT_NE(far, nullptr);
    RecordingController* farController = RecordingController::AttachTo(*far);
    ASSERT_EQ(Request(*far, 3.0f), 0);

    const struct
    {
        const char* record;
        Vec3 position;
        bool takes;
    } cases[] = {
        {kWolf, Vec3(19, 0, 10), false}, // farther
        {kBear, Vec3(14, 0, 10), false}, // nearer, but another size
        {kWolf, Vec3(14, 0, 10), true},
    };
    for (const auto& c : cases) {
        Character* requester = Spawn(c.record, c.position);
        ASSERT_NE(requester, nullptr);
        EXPECT_EQ(Request(*requester, 3.0f), c.takes ? 0 : -1) << c.record;
        EXPECT_EQ(slots().GetOccupant(0), c.takes ? requester->GetObjectId() : far->GetObjectId());
        EXPECT_EQ(farController->lostSlots, c.takes ? 1 : 0) << "the displaced occupant is told";
    }
}

TEST_F(SlotManagerTest, TheCharacterWrappersUseTheirRadii)
{
    Character* ally = Spawn(kBear, Vec3(10, 0, 18));
    ASSERT_NE(ally, nullptr);
    WorldVec3 slot;
    // No radius is passed: the wrapper works out the 3.5 checked below by itself. The ally stands
    // on the +z side, hence slot 1.
    owner->RequestDefenseSlot(slot, ally->GetObjectId(), false);
    ASSERT_EQ(owner->GetDefenseSlots()->GetOccupant(1), ally->GetObjectId());
    EXPECT_NEAR((slot - At(10, 10)).Length(), 3.5f, 0.011f) << "0.5 + 1 + 2";
    owner->ReleaseDefenseSlot(ally->GetObjectId());
    EXPECT_EQ(owner->GetDefenseSlots()->GetOccupant(1), 0u);

    slot = At(1, 1);
    owner->RequestDefenseSlot(slot, 987654, false);
    EXPECT_EQ(slot, At(1, 1)) << "no requester: untouched";
}

} // namespace
} // namespace GAME
