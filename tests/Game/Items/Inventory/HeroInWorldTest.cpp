#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "HeroGearFixture.h"

namespace GAME {
namespace {

// The hero under its player controller in the fight world, with two swords
// of fixed damage and a shield anyone may hold.
class HeroInWorldTest : public HeroGearTest
{
protected:
    static constexpr const char* kLightSword = "Records/Gear/LightSword.dbr";
    static constexpr const char* kHeavySword = "Records/Gear/HeavySword.dbr";
    static constexpr const char* kGuard = "Records/Gear/Guard.dbr";
    static constexpr const char* kGreatSword = "Records/Gear/GreatSword.dbr";

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(HeroGearTest::SetUp());
        for (const auto& [path, damage] : {std::pair{kLightSword, 12.0f}, {kHeavySword, 30.0f}})
            items.Sword({{"offensivePhysicalMin", damage},
                         {"offensivePhysicalMax", damage},
                         {"levelRequirement", int32_t{0}},
                         {"characterStrength", std::vector<float>{}}},
                        path);
        items.Shield({{"levelRequirement", int32_t{0}}}, kGuard);
        items.Sword({{"levelRequirement", int32_t{0}}, {"strengthRequirement", int32_t{50}}}, kGreatSword);
        Mount();
    }
    EquipmentCtrl& Gear() { return controller->GetEquipmentCtrl(); }
    // Built as loot is, so its damage is rolled from its record.
    uint32_t Forge(const char* record)
    {
        ItemReplicaInfo info;
        info.baseName = record;
        Item* item = Item::CreateItem(info);
        EXPECT_NE(item, nullptr) << record;
        return item != nullptr ? item->GetObjectId() : 0;
    }
};

// The character window's figures: one hand's damage, or the mean of both
// hands when two weapons are held; a shield counts as no weapon.
TEST_F(HeroInWorldTest, UIDamageIsTheWeaponsOrTheMeanOfBothHands)
{
    struct Case
    {
        const char* name;
        const char* right;
        const char* left;
        uint32_t damage;
    };
    const Case cases[] = {
            {"a sword alone", kLightSword, nullptr, 12},
            {"a sword and a shield", kLightSword, kGuard, 12},
            {"two swords", kLightSword, kHeavySword, 21},
            {"a sword in the left hand alone", nullptr, kHeavySword, 30},
    };
    Gear().SetAllowDualWeapons(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t none = 0;
        Gear().PlaceItem_HandRight(none, false, true);
        if (none != 0)
            ObjectManager::Get()->DestroyObjectEx(ObjectManager::Get()->GetObject(none), __FILE__, __LINE__);
        none = 0;
        Gear().PlaceItem_HandLeft(none, false, true);
        if (none != 0)
            ObjectManager::Get()->DestroyObjectEx(ObjectManager::Get()->GetObject(none), __FILE__, __LINE__);
        for (const auto& [record, right] : {std::pair{c.right, true}, {c.left, false}}) {
            if (record == nullptr)
                continue;
            uint32_t id = Forge(record);
            if (right)
                Gear().PlaceItem_HandRight(id, false, true);
            else
                Gear().PlaceItem_HandLeft(id, false, true);
            ASSERT_EQ(id, 0u);
        }
        uint32_t damage = 99;
        uint32_t bonus = 99;
        hero->CalculateUIDamageValues(damage, bonus);
        EXPECT_EQ(damage, c.damage);
        EXPECT_EQ(bonus, 0u) << "no skill adds to it";
    }
}

// Under its player controller the hero switches its weapon sets and the
// tutorial tells of them; driven from elsewhere it only keeps the flag.
TEST_F(HeroInWorldTest, TheAlternateConfigSwitchesTheSetsOnlyUnderThePlayerController)
{
    ASSERT_NE(gGameEngine, nullptr);
    hero->SetAlternateConfig(true);
    EXPECT_TRUE(hero->GetAlternateConfig());
    EXPECT_TRUE(Gear().GetAlternateEquipment());
    EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(17));
    hero->SetAlternateConfig(false);
    EXPECT_FALSE(Gear().GetAlternateEquipment());

    hero->SetIsControllingCharacter(false);
    ASSERT_EQ(ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId()), nullptr);
    hero->SetAlternateConfig(true);
    EXPECT_TRUE(hero->GetAlternateConfig());
    controller = nullptr;
}

// Something the hero calls up stands on a free spot beside it that it can
// walk to, never on the hero itself.
TEST_F(HeroInWorldTest, ANearSpawnSpotIsAFreeReachableSpotBesideTheHero)
{
    const WorldCoords own = hero->GetCoords();
    const WorldCoords near = hero->GetNearSpawnCoords();
    ASSERT_EQ(near.GetRegion(), own.GetRegion());
    const Vec3 offset = near.GetOrigin().GetRegionPosition() - own.GetOrigin().GetRegionPosition();
    const float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    EXPECT_GT(distance, 0.5f);
    EXPECT_LT(distance, 8.0f);
    EXPECT_TRUE(hero->CanMoveTo(near.GetOrigin(), 0.5f));
}

// Gear the hero keeps in a slot without wearing it (too weak for it, or in
// the set not in use) is the hero's: it goes when the hero goes.
TEST_F(HeroInWorldTest, GearKeptButNotWornGoesWithTheHero)
{
    uint32_t kept = Forge(kGreatSword);
    const uint32_t keptId = kept;
    Gear().PlaceItem_HandRight(kept, false, true);
    ASSERT_EQ(kept, 0u);
    uint32_t spare = Forge(kLightSword);
    const uint32_t spareId = spare;
    Gear().PlaceItem_HandRight(spare, true, true);
    ASSERT_EQ(spare, 0u);
    ASSERT_TRUE(Worn(keptId));
    hero->IncrementBaseAttribute(CharAttributeType_Strength, -30.0f);
    StepFrames(40, 16);
    ASSERT_FALSE(Worn(keptId)) << "too weak to wear it";
    ASSERT_EQ(Gear().GetItem_HandRight(), keptId) << "yet it stays in its slot";
    ASSERT_FALSE(Worn(spareId));

    world.RemoveEntity(hero);
    ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
    ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
    hero = nullptr;
    controller = nullptr;
    EXPECT_EQ(ObjectManager::Get()->GetObject(keptId), nullptr);
    EXPECT_EQ(ObjectManager::Get()->GetObject(spareId), nullptr);
}

// The hero's side follows its party from frame to frame: the members of a party are friends and
// no longer side with the player team's guards; a hero outside a party stands with them and with
// every other such hero, unless heroes may fight each other: then it is a side of its own.
TEST_F(HeroInWorldTest, TheHerosSideFollowsItsPartyEachFrame)
{
    records.Record("Records/Creatures/Guard.dbr", {{"Class", std::string("Guard")}, {"characterLife", 30.0f}});
    Player* mate = DynamicCast<Player>(Spawn(kHero, Vec3(14, 0, 10)));
    Character* guard = Spawn("Records/Creatures/Guard.dbr", Vec3(12, 0, 14));
    ASSERT_TRUE(mate != nullptr && guard != nullptr);
    ASSERT_EQ(guard->GetTeam(), TeamManager::DefaultPlayerTeam());
    const uint32_t heroId = hero->GetObjectId();
    const uint32_t mateId = mate->GetObjectId();
    enum Led
    {
        Nobody,
        ByHero,
        ByMate,
    };
    const auto party = [&](Led led) { return led == ByHero ? heroId : led == ByMate ? mateId : 0u; };
    struct Case
    {
        const char* name;
        bool heroesFight;
        Led heroParty, mateParty;
        Led heroSide; // Nobody: the player team's own side, 0
        bool friends, foes, guardFriend;
    };
    const Case cases[] = {
            {"both alone", false, Nobody, Nobody, Nobody, true, false, true},
            {"together in the hero's party", false, ByHero, ByHero, ByHero, true, false, false},
            {"the hero alone in the mate's party", false, ByMate, Nobody, ByMate, false, false, false},
            {"the party broken up", false, Nobody, Nobody, Nobody, true, false, true},
            {"both alone, heroes fight", true, Nobody, Nobody, ByHero, false, true, false},
            {"together, heroes fight", true, ByMate, ByMate, ByMate, true, false, false},
    };
    TeamManager* teams = gGameEngine->GetTeamManager();
    ASSERT_NE(teams, nullptr);
    GameInfo& game = gEngine->GetGameInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.SetPvP(c.heroesFight);
        game.SetJoinedGameIsPvP(c.heroesFight);
        std::vector<PlayerNetBasicInfo> list(2);
        list[0].heartbeat.playerId = heroId;
        list[0].heartbeat.partyId = static_cast<int32_t>(party(c.heroParty));
        list[1].heartbeat.playerId = mateId;
        list[1].heartbeat.partyId = static_cast<int32_t>(party(c.mateParty));
        gGameEngine->GetPlayerManagerClient()->HandlePlayerUpdate(list);
        StepFrames(1, 16);
        EXPECT_EQ(hero->GetTeam().GetTeamMajor(), 2u);
        EXPECT_EQ(hero->GetTeam().GetTeamMinor(), party(c.heroSide));
        EXPECT_EQ(teams->IsFriend(heroId, mateId), c.friends);
        EXPECT_EQ(teams->IsFoe(heroId, mateId), c.foes);
        EXPECT_EQ(teams->IsFriend(heroId, guard->GetObjectId()), c.guardFriend);
        EXPECT_FALSE(teams->IsFoe(heroId, guard->GetObjectId())) << "a guard is never the hero's foe";
    }
    game.SetPvP(false);
    game.SetJoinedGameIsPvP(false);
}

// The main player's region is the engine's region of note each frame; another hero's is not.
TEST_F(HeroInWorldTest, TheMainPlayersRegionIsTheRegionOfNote)
{
    for (const bool mainPlayer : {false, true}) {
        SCOPED_TRACE(mainPlayer ? "the main player" : "another hero");
        gGameEngine->SetPlayer(mainPlayer ? hero : nullptr);
        gEngine->SetRegionOfNote(nullptr);
        StepFrames(1, 16);
        EXPECT_EQ(gEngine->GetRegionOfNote(), mainPlayer ? hero->GetRegion() : nullptr);
    }
    gGameEngine->SetPlayer(nullptr);
}

} // namespace
} // namespace GAME
