/*
 * Checks what InspectHelperPacket::SyphonData gathers about the local player; the packet is filled
 * in place and never turned into bytes. The fixture declares gear records and makes its hero the
 * main player. The tests then equip the hero through its controller, add play statistics, call
 * SyphonData and read the answer. Two tests take away the player controller or the main player to
 * show which parts of the answer depend on each.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory/HeroGearFixture.h"
#include "Game/Items/PlayStats.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {
namespace {

// The answer to an inspection built from a real hero: its player controller's equipment
// slots, both weapon sets, and its play statistics.
class InspectAnswerTest : public HeroGearTest
{
protected:
    static constexpr const char* kHelm = "Records/Gear/Helm.dbr";
    static constexpr const char* kRing = "Records/Gear/Ring.dbr";
    static constexpr const char* kSword = "Records/Gear/Sword.dbr";
    static constexpr const char* kShield = "Records/Gear/Shield.dbr";
    static constexpr const char* kSpare = "Records/Gear/Spare.dbr";

    void SetUp() override
    {
        // The base set-up must come first, since items, rules and hero are used right after it.
        // The macro stops here if it fails, before those are touched.
        ASSERT_NO_FATAL_FAILURE(HeroGearTest::SetUp());
        // A level requirement of 0 keeps the hero's level from deciding whether a piece can be
        // worn.
        const ItemRecords::Fields anyone = {{"levelRequirement", int32_t{0}}};
        items.Helm(anyone, kHelm);
        items.Ring(anyone, kRing);
        items.Sword(anyone, kSword);
        items.Sword(anyone, kSpare);
        items.Shield(anyone, kShield);
        // All five records are declared before this call. A new one belongs above it too, together
        // with its path constant.
        Mount();
        rules->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
        // SyphonData depends on the local player being known, so this stops a test whose hero was
        // not accepted as that player.
        ASSERT_EQ(rules->GetPlayerId(), hero->GetObjectId());
    }

    EquipmentCtrl& Gear() { return controller->GetEquipmentCtrl(); }

    // Makes an item and puts it in the place chosen by the member function. The placing call takes
    // the id by reference and leaves there the id of what it displaced. The variable starts as the
    // new id, so 0 afterwards shows both that the call acted and that the place was empty.
    uint32_t Wear(const std::string& record, void (EquipmentCtrl::*place)(uint32_t&, bool))
    {
        const uint32_t id = Make(record);
        uint32_t swapped = id;
        (Gear().*place)(swapped, true);
        EXPECT_EQ(swapped, 0u) << record;
        return id;
    }
    // The same check as in Wear, for the hands, whose placing calls also choose a weapon set. It
    // must run while the first set is active, because secondSet is passed as the inactive one.
    uint32_t Hold(const std::string& record, bool right, bool secondSet)
    {
        const uint32_t id = Make(record);
        uint32_t swapped = id;
        // The second set is the inactive one while the first is active.
        if (right)
            Gear().PlaceItem_HandRight(swapped, secondSet, true);
        else
            Gear().PlaceItem_HandLeft(swapped, secondSet, true);
        EXPECT_EQ(swapped, 0u) << record;
        return id;
    }
    static uint32_t IdOf(const ItemReplicaInfo& info) { return info.objectId; }
};

TEST_F(InspectAnswerTest, TheAnswerCarriesEveryPlaceBothSetsAndTheStatistics)
{
    // Each piece has its own id, so an item reported in the wrong place or set is noticed. The
    // second set gets only a right-hand weapon, which leaves its left hand as an empty place to
    // check.
    const uint32_t helm = Wear(kHelm, &EquipmentCtrl::PlaceItem_Head);
    const uint32_t ring = Wear(kRing, &EquipmentCtrl::PlaceItem_Finger2);
    const uint32_t sword = Hold(kSword, true, false);
    const uint32_t shield = Hold(kShield, false, false);
    const uint32_t spare = Hold(kSpare, true, true);

    PlayStats& stats = hero->GetPlayStats();
    stats.SetGreatestMonsterKilledName("Grey Wolf");
    stats.SetGreatestMonsterKilledLevel(7);
    stats.IncrementKills(10, 1);
    stats.IncrementKills(10, 1);
    stats.IncrementDeaths();
    stats.TallyDamageInflicted(42.5f, PlayStatsDamageType());
    // The time is in milliseconds: 1501 minutes are 90,060,000, which still fits in an int. Since
    // 1501 = 1440 + 60 + 1, the answer should show one day, one hour and one minute.
    stats.Update(1501 * 60 * 1000);
    ASSERT_EQ(stats.GetPlayTimeInMinutes(), 1501u);

    // Either weapon set chosen: the answer is the same and the choice survives it.
    for (const bool alternate : {false, true}) {
        SCOPED_TRACE(alternate ? "second set in use" : "first set in use");
        Gear().SetAlternateEquipment(alternate);
        InspectHelperPacket answer;
        answer.SyphonData();
        // Reading both weapon sets must not leave the hero switched to the other one.
        EXPECT_EQ(Gear().GetIsAlternate(), alternate);

        EXPECT_EQ(answer.GetPlayerId(), hero->GetObjectId());
        EXPECT_EQ(answer.GetRequesterId(), 0u);
        EXPECT_EQ(IdOf(answer.GetHeadInfo()), helm);
        EXPECT_EQ(answer.GetHeadInfo().baseName, kHelm);
        EXPECT_EQ(IdOf(answer.GetFinger2Info()), ring);
        // The argument false means the first set and true the second, whichever is in use. The
        // expected ids are therefore the same in both passes of the loop.
        EXPECT_EQ(IdOf(answer.GetRightHandInfo(false)), sword);
        EXPECT_EQ(IdOf(answer.GetLeftHandInfo(false)), shield);
        EXPECT_EQ(IdOf(answer.GetRightHandInfo(true)), spare);
        EXPECT_EQ(IdOf(answer.GetLeftHandInfo(true)), 0u);
        // These seven places and the five filled ones make up all twelve, so no place goes
        // unchecked.
        for (const ItemReplicaInfo* empty : {&answer.GetNeckInfo(), &answer.GetUpperBodyInfo(), &answer.GetLowerBodyInfo(),
                                             &answer.GetFinger1Info(), &answer.GetForearmInfo(), &answer.GetArtifactInfo(),
                                             &answer.GetLeftHandInfo(true)}) {
            EXPECT_EQ(empty->objectId, 0u);
            EXPECT_TRUE(empty->baseName.empty());
        }

        EXPECT_EQ(answer.GetGreatestMonsterName(), u"Grey Wolf");
        EXPECT_EQ(answer.GetGreatestMonsterLevel(), 7u);
        EXPECT_EQ(answer.GetNumberKilled(), 2.0f);
        EXPECT_EQ(answer.GetNumberDeaths(), 1.0f);
        EXPECT_EQ(answer.GetGreatestDamageInflicted(), 42.5f);
        EXPECT_EQ(answer.GetPlayDays(), 1u);
        EXPECT_EQ(answer.GetPlayHours(), 1u);
        EXPECT_EQ(answer.GetPlayMinutes(), 1u);
        EXPECT_EQ(answer.GetEquipAlternate(), hero->GetAlternateConfig());
    }
}

TEST_F(InspectAnswerTest, PlayTimeSplitsIntoDaysHoursAndMinutes)
{
    struct Case
    {
        uint32_t minutes;
        uint32_t days, hours, mins;
    };
    // The cases sit on both sides of an hour and of a day: 59 and 60, 1439 and 1440. The last is
    // 4320 + 1500 = 5820 minutes; its 25 hours carry over into a fourth day and leave one hour.
    const Case cases[] = {{0, 0, 0, 0}, {59, 0, 0, 59}, {60, 0, 1, 0}, {1439, 0, 23, 59}, {1440, 1, 0, 0},
                          {1501, 1, 1, 1}, {3 * 1440 + 25 * 60, 4, 1, 0}};
    // Update adds to the time already played and the hero is shared by the cases, so only the
    // difference is passed on: from 59 to 60 that is one minute, or 60,000 ms. The cases must stay
    // in rising order, since the unsigned subtraction would wrap around.
    uint32_t played = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        hero->GetPlayStats().Update(static_cast<int>((c.minutes - played) * 60 * 1000));
        played = c.minutes;
        InspectHelperPacket answer;
        answer.SyphonData();
        EXPECT_EQ(answer.GetPlayDays(), c.days);
        EXPECT_EQ(answer.GetPlayHours(), c.hours);
        EXPECT_EQ(answer.GetPlayMinutes(), c.mins);
    }
}

TEST_F(InspectAnswerTest, WithoutAPlayerControllerThePlayerAndItemsStayEmpty)
{
    // The hero is dressed before the controller is replaced, because Wear and Hold go through the
    // player controller. The empty places below then cannot be explained by a hero without gear.
    Wear(kHelm, &EquipmentCtrl::PlaceItem_Head);
    Hold(kSword, true, false);
    hero->GetPlayStats().IncrementDeaths();
    // The hero handed to a controller of another kind.
    ASSERT_NE(Attach(*hero, "ControllerMonster"), nullptr);

    InspectHelperPacket answer;
    answer.SyphonData();
    // The hero is still the main player here, yet its id is left out: the id and the items both
    // depend on the player controller.
    EXPECT_EQ(answer.GetPlayerId(), 0u);
    for (const ItemReplicaInfo& item : answer.items) {
        EXPECT_EQ(item.objectId, 0u);
        EXPECT_TRUE(item.baseName.empty());
    }
    // The statistics are the character's own and still travel.
    EXPECT_EQ(answer.GetNumberDeaths(), 1.0f);
}

TEST_F(InspectAnswerTest, WithoutALocalPlayerNothingIsFilled)
{
    Wear(kHelm, &EquipmentCtrl::PlaceItem_Head);
    hero->GetPlayStats().IncrementDeaths();
    // Undoes the choice made in SetUp, after the hero has received gear and a death that could be
    // reported.
    rules->GetPlayerManagerClient()->SetMainPlayer(0);

    InspectHelperPacket answer;
    answer.SyphonData();
    EXPECT_EQ(answer.GetPlayerId(), 0u);
    EXPECT_EQ(answer.GetHeadInfo().objectId, 0u);
    // Unlike the case without a player controller, the statistics stay at zero too, although the
    // hero has one death.
    EXPECT_EQ(answer.GetNumberDeaths(), 0.0f);
}

} // namespace
} // namespace GAME
