// The rules' target queries over a built world, the random pick among
// candidates, and the selection of unique and unified spawn proxies.
#include <algorithm>
#include <map>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Levels/InstanceGroup.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Attributes/Character/CharAttributeAccumulator.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Proxy.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EntityTestPeer.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/GameRecordWriter.h"

namespace GAME {

namespace {
const Team kPlayers(2, 0);
const Team kMonsters(3, 0);
} // namespace

// Places nine creatures around the origin so that the ones to be rejected fail for a single
// reason. The dead and the hidden wolf stand among the foes, the hermit is on the monsters' team
// and is left out for its class, and so is the gate on the players' team. Tests ask on behalf of
// kPlayers, with the caster at the origin.
class GameEngineTargetsTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        // The base sets up the world and the record writer first; the world is then made current,
        // and the creature records are written before MakeGameEngine.
        CharacterWorldTest::SetUp();
        World::SetCurrent(&world);
        records.Record("Records/Creatures/Wolf.dbr", {{"Class", std::string("Character")}, {"characterLife", 50.0f}});
        records.Record("Records/Creatures/Hermit.dbr", {{"Class", std::string("Npc")}, {"characterLife", 50.0f}});
        records.Record("Records/Creatures/Gate.dbr",
                       {{"Class", std::string("DynamicBarrier")}, {"characterLife", 50.0f}});
        MakeGameEngine();
        foe = Place("Records/Creatures/Wolf.dbr", Vec3(5, 0, 0), kMonsters);
        dead = Place("Records/Creatures/Wolf.dbr", Vec3(6, 0, 0), kMonsters);
        hidden = Place("Records/Creatures/Wolf.dbr", Vec3(7, 0, 0), kMonsters);
        npc = Place("Records/Creatures/Hermit.dbr", Vec3(4, 0, 0), kMonsters);
        ally = Place("Records/Creatures/Wolf.dbr", Vec3(-3, 0, 0), kPlayers);
        gate = Place("Records/Creatures/Gate.dbr", Vec3(-4, 0, 0), kPlayers);
        caster = Place("Records/Creatures/Wolf.dbr", Vec3(0, 0, 0), kPlayers);
        // At 8 along x and 14 along z it is about 16.1 from the origin and 60 degrees off the x
        // axis: beyond the radius of 12 but within the cone length of 20.
        aside = Place("Records/Creatures/Wolf.dbr", Vec3(8, 0, 14), kMonsters);
        distant = Place("Records/Creatures/Wolf.dbr", Vec3(40, 0, 0), kMonsters);
        Frame(10);
        // Both were placed as ordinary wolves and are changed after the frame, so they differ from
        // the foe in this state and their position alone.
        ObjectManager::Get()->GetObject<Character>(dead)->SetLifeState(Character_LifeStateDead);
        ObjectManager::Get()->GetObject<Character>(hidden)->SetVisibility(false);
    }
    void TearDown() override
    {
        // The current world is unset before the base takes the world down, so the global doesn't
        // outlive it.
        World::SetCurrent(nullptr);
        CharacterWorldTest::TearDown();
    }

    // Gives 0 if the creature couldn't be placed. SetUp goes on in that case, so a test that
    // depends on the placement has to check an id itself.
    uint32_t Place(const char* record, const Vec3& position, const Team& team)
    {
        Character* character = PlaceCharacter(record, position);
        if (character == nullptr)
            return 0;
        character->SetTeam(team);
        return character->GetObjectId();
    }
    // The order here is the order the filter test expects back.
    std::vector<Entity*> Everyone() const
    {
        std::vector<Entity*> all;
        for (uint32_t id : {foe, dead, hidden, npc, ally, gate, caster, aside, distant})
            all.push_back(ObjectManager::Get()->GetObject<Entity>(id));
        return all;
    }
    static std::vector<uint32_t> Sorted(std::vector<uint32_t> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // None of the dead, hidden, NPC, friendly or excluded ones.
    bool OnlyValidFoes(const std::vector<uint32_t>& ids) const
    {
        // Checks absence alone, so an empty list passes too; the callers also make sure that the
        // foe was found.
        for (uint32_t id : {dead, hidden, npc, ally, gate, caster})
            if (std::count(ids.begin(), ids.end(), id) != 0)
                return false;
        return true;
    }
    WorldVec3 Origin() const { return WorldVec3(region, Vec3(0, 0, 0)); }

    uint32_t foe = 0, dead = 0, hidden = 0, npc = 0, ally = 0, gate = 0, caster = 0, aside = 0, distant = 0;
};

TEST_F(GameEngineTargetsTest, FilterKeepsLivingVisibleCharactersOfTheAskedSideInOrder)
{
    // The distant wolf is the last one placed.
    ASSERT_NE(distant, 0u);
    struct Case
    {
        const char* what;
        bool friends;
        bool includeHidden;
        uint32_t excluded;
        std::vector<uint32_t> expected;
    };
    // The excluded id matters on both sides: it drops one foe in the third case and the caster
    // among its own friends in the fourth. The dead wolf is missing even where hidden ones are
    // allowed.
    const Case cases[] = {
        {"foes", false, false, 0, {foe, aside, distant}},
        {"foes with the hidden", false, true, 0, {foe, hidden, aside, distant}},
        {"foes but one", false, false, aside, {foe, distant}},
        {"friends: no barrier, not the caster", true, false, caster, {ally}},
    };
    for (const Case& test : cases) {
        // The list starts with a foreign id, which has to survive: the filter appends to its
        // output and doesn't clear it.
        std::vector<uint32_t> out{99};
        rules->FilterInvalidTargets(kPlayers, Everyone(), out, test.excluded, test.friends, test.includeHidden);
        std::vector<uint32_t> expected{99};
        expected.insert(expected.end(), test.expected.begin(), test.expected.end());
        EXPECT_EQ(out, expected) << test.what;
    }
}

TEST_F(GameEngineTargetsTest, SphereConeAndFrustumAskTheWorldThenFilter)
{
    std::vector<uint32_t> out;
    // The foe at 5 is inside the radius and the distant wolf at 40 is not. The dead, the hidden
    // and the hermit are inside as well, so their absence is the work of the filter.
    rules->GetTargetsInRadius(kPlayers, Origin(), 12.0f, out, caster, false, false);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), foe);
    EXPECT_EQ(std::count(out.begin(), out.end(), distant), 0) << "the distant one is outside";
    EXPECT_TRUE(OnlyValidFoes(out));
    out.clear();
    rules->GetAllTargetsInRadius(kPlayers, Origin(), 12.0f, out, caster, false);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out.front(), ally) << "friends first";

    // Aside stands 60 degrees off the axis: outside a cone 30 degrees wide, inside one 160 wide.
    out.clear();
    // The angle is the full width of the cone, 15 degrees to each side here and 80 in the second
    // call. Its length of 20 reaches the aside wolf both times, so the angle alone decides about
    // that one; the distant wolf is on the axis but too far away.
    rules->GetTargetsInCone(kPlayers, Origin(), Vec3(1, 0, 0), 30.0f, 20.0f, out, caster, false, false);
    EXPECT_EQ(Sorted(out), Sorted({foe}));
    out.clear();
    rules->GetTargetsInCone(kPlayers, Origin(), Vec3(1, 0, 0), 160.0f, 20.0f, out, caster, false, false);
    EXPECT_EQ(Sorted(out), Sorted({foe, aside}));

    // A box 4 wide around x = 5, from z = -5 to z = 5.
    Frustum box;
    box.SetFromCoords(Coords::FromOrigin(Vec3(5, 0, -5)), 4, 4, 4, 4, 10);
    out.clear();
    // Debug volumes are noted only while they are switched on. The first query leaves the list
    // empty, so the one entry found later belongs to the second query.
    rules->SetShowDebugVolumes(false);
    rules->GetTargetsInFrustum(kPlayers, WorldFrustum(region, box), out, caster, false, false);
    EXPECT_TRUE(rules->GetDebugFrustums().empty());
    EXPECT_EQ(std::count(out.begin(), out.end(), foe), 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), distant), 0);
    EXPECT_TRUE(OnlyValidFoes(out));
    rules->SetShowDebugVolumes(true);
    // Appends to the list filled by the query before; from here on only the debug entry is looked
    // at.
    rules->GetTargetsInFrustum(kPlayers, WorldFrustum(region, box), out, caster, false, false);
    ASSERT_EQ(rules->GetDebugFrustums().size(), 1u);
    EXPECT_EQ(rules->GetDebugFrustums().front().milliseconds, 1500);
    EXPECT_EQ(rules->GetDebugFrustums().front().region, region);
}

TEST_F(GameEngineTargetsTest, PickObjectChoosesAmongTheCandidatesLeft)
{
    // The second list holds the ids that may not be picked. If nothing is left, or there was
    // nothing to begin with, the result is 0.
    EXPECT_EQ(rules->PickObject({1, 2, 3}, {3, 2, 1}), 0u);
    EXPECT_EQ(rules->PickObject({}, {}), 0u);
    EXPECT_EQ(rules->PickObject({1, 2, 3}, {1, 3}), 2u);
    // The pick is random, so repeated draws check the range and no particular id.
    for (int i = 0; i < 20; ++i) {
        const uint32_t picked = rules->PickObject({4, 5, 6}, {});
        EXPECT_TRUE(picked >= 4 && picked <= 6);
    }
}

// Builds proxy groups without a world. The rules are a plain member and are still alive while
// TearDown destroys the objects and then the group manager.
class GameEngineProxyTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DestroyAllObjects();
        InstanceGroupManager::Destroy();
    }

    // Makes a group with the given number of new proxies and remembers them under the group's
    // name. With 0 proxies the group exists but gets no entry in members.
    InstanceGroup* Group(const char* type, const char* name, int proxies)
    {
        InstanceGroup* group = InstanceGroupManager::Get()->CreateNewGroup();
        group->SetType(type);
        group->SetName(name);
        for (int i = 0; i < proxies; ++i) {
            auto* proxy = static_cast<Proxy*>(ObjectManager::Get()->CreateObjectFromClassName("Proxy"));
            group->AddEntity(proxy);
            members[name].push_back(proxy);
        }
        return group;
    }

    GameEngine rules;
    std::map<std::string, std::vector<Proxy*>> members;
};

TEST_F(GameEngineProxyTest, TheFirstAskSelectsOneUniqueProxyOfItsGroupForGood)
{
    rules.Initialize(); // proxies may join the proxy groups
    Group("Unique Proxies", "bosses", 4);
    InstanceGroup* empty = Group("Unique Proxies", "none", 0);
    Group("Unified Proxies", "packs", 1);

    const std::vector<Proxy*>& bosses = members["bosses"];
    EXPECT_EQ(rules.GetProxyType(bosses[0]), GameEngine::ProxyTypeUnique);
    EXPECT_EQ(rules.GetProxyType(members["packs"][0]), GameEngine::ProxyTypeUnified);
    auto* loose = static_cast<Proxy*>(ObjectManager::Get()->CreateObjectFromClassName("Proxy"));
    // A proxy in no group has no type, and asking about its selection is answered with false.
    EXPECT_EQ(rules.GetProxyType(loose), GameEngine::ProxyTypeNone);
    EXPECT_FALSE(rules.IsUniqueProxySelected(loose));

    std::vector<bool> selected;
    // Two rounds over four proxies give eight answers. Two true ones could still come from a
    // single round, so the halves are compared as well: together the checks mean one proxy, the
    // same each time.
    for (int round = 0; round < 2; ++round)
        for (Proxy* proxy : bosses)
            selected.push_back(rules.IsUniqueProxySelected(proxy));
    EXPECT_EQ(std::count(selected.begin(), selected.end(), true), 2) << "one proxy, the same in both rounds";
    EXPECT_TRUE(std::equal(selected.begin(), selected.begin() + 4, selected.begin() + 4));
    // A group without members has nothing to choose from and gives a null result.
    EXPECT_TRUE(rules.LoadAndSelectOneProxy(empty).IsNull());

    unsigned pool = 0;
    // Until a pool is set the call reports false. Afterwards it returns true and writes the pool
    // through its second argument.
    EXPECT_FALSE(rules.GetUnifiedProxyPool(members["packs"][0], pool));
    rules.SetUnifiedProxyPool(members["packs"][0], 3);
    ASSERT_TRUE(rules.GetUnifiedProxyPool(members["packs"][0], pool));
    EXPECT_EQ(pool, 3u);
    rules.ClearProxyInfo();
    // Clearing forgets the pool; the lookup goes by the group's name here and not by the proxy.
    EXPECT_FALSE(rules.GetUnifiedProxyPoolName("packs", pool));
}

} // namespace GAME

namespace GAME {

TEST(GameEnginePetBonusTest, OnlyTheOwnersBonusesForItsPetTypesContributeAtTheirLevel)
{
    GameRecordWriter records;
    // The strength has one value per level, so level 2 of this bonus gives 7 and not 4. The second
    // record names no pet types.
    records.Record("records/pets/wolfbonus.dbr", {{"Class", std::string("PetBonus")},
                                                  {"characterStrength", std::vector<float>{4.0f, 7.0f}},
                                                  {"petTypeNames", std::vector<std::string>{"Wolf"}}});
    records.Record("records/pets/anybonus.dbr",
                   {{"Class", std::string("PetBonus")}, {"characterStrength", std::vector<float>{100.0f}}});
    ASSERT_TRUE(records.Mount());
    GameEngine rules;
    // The arguments are the owner's id, the bonus record and the level.
    rules.SetPetBonus(1, "records/pets/wolfbonus.dbr", 2);
    rules.SetPetBonus(2, "records/pets/anybonus.dbr", 1);
    struct Case
    {
        uint32_t owner;
        std::vector<std::string> petTypes;
        float strength;
    };
    // Wolf matches and gives 7, Boar doesn't and gives 0. An empty list of pet types doesn't
    // filter, so owner 1 gets 7 again. Owner 2's bonus names no types and reaches the Boar with
    // 100, and owner 3 has no bonus at all.
    const Case cases[] = {{1, {"Wolf"}, 7.0f}, {1, {"Boar"}, 0.0f}, {1, {}, 7.0f}, {2, {"Boar"}, 100.0f}, {3, {}, 0.0f}};
    for (const Case& test : cases) {
        // New for each case, because contributions add up and would otherwise carry over.
        CharAttributeAccumulator accumulator;
        rules.ContributePetBonusCharAttributes(test.owner, test.petTypes, accumulator);
        EXPECT_FLOAT_EQ(accumulator.GetValue(CharAttributeType_Strength), test.strength) << test.owner;
    }
}

} // namespace GAME
