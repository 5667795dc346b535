#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Math/RandomUniform.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/Light.h"
#include "Game/Combat/ParametersCombat.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Player.h"
#include "Game/Items/PlayerSpawnPoint.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/ControllerRecords.h"
#include "Support/Game/RecordingLocalization.h"

namespace GAME {
namespace {

// A hero made from its record in a world with game rules, the main player
// of the game once made so.
class PlayerFrameTest : public CharacterWorldTest
{
protected:
    static constexpr const char* kHero = "Records/Test/FrameHero.dbr";
    static constexpr const char* kLight = "Records/Test/HeroLight.dbr";
    static constexpr const char* kPlayerPak = "Records/Game/PlayerBalance.dbr";

    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record(kHero, {{"Class", std::string("Player")},
                               {"characterLife", 50.0f},
                               {"acceleratedLifeRegenPercent", 10.0f},
                               {"characterStrength", 10.0f},
                               {"playerLight", std::string(kLight)}});
        records.Record(kLight, {{"Class", std::string("Light")}});
        ControllerRecords controllers(records);
        controllers.Controller("Records/Controllers/Player/PlayerController.dbr", "ControllerPlayer");
        controllers.Controller("Records/Controllers/Player/CharacterControllerStub.dbr", "ControllerCharacter");
    }
    void TearDown() override
    {
        if (rules != nullptr)
            rules->SetPlayer(nullptr);
        CharacterWorldTest::TearDown();
        if (Jukebox::HasInstantiated())
            Jukebox::Destroy();
    }
    void Rules(std::vector<GameRecordWriter::Field> balance = {})
    {
        balance.push_back({"playerAttributePak", std::string(kPlayerPak)});
        records.Record(GameEngine::kRecordPath, balance);
        records.Record(kPlayerPak, {{"characterStrength", std::vector<float>{3.0f, 8.0f}}});
        MakeGameEngine();
    }
    // Controlling heroes are made so before their first frame, as the game
    // makes its own.
    Player* Hero(bool controlling, bool mainPlayer, const Vec3& at = Vec3(10, 0, 10))
    {
        auto* hero = DynamicCast<Player>(MakeCharacter(kHero));
        EXPECT_NE(hero, nullptr);
        if (hero == nullptr)
            return nullptr;
        if (controlling)
            hero->SetIsControllingCharacter(true);
        if (mainPlayer)
            rules->SetPlayer(hero);
        EXPECT_TRUE(world.AddEntity(hero, WorldCoords(WorldVec3(region, at), Vec3(1, 0, 0), Vec3(0, 1, 0),
                                                      Vec3(0, 0, 1)),
                                    true));
        Frame(16);
        return hero;
    }
};

// Notes the camera shakes sent while it lives: whose they are.
class PlayerFrameShakes : public EventHandlerInterface
{
public:
    PlayerFrameShakes() { EventManager::Get()->Register(kCameraShakeEventId, this); }
    ~PlayerFrameShakes() override { EventManager::Get()->UnRegister(kCameraShakeEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        sources.push_back(static_cast<const GameEvent_CameraShake*>(event)->sourceId);
    }
    const char* GetHandlerTypeName() const override { return "PlayerFrameShakes"; }
    std::vector<uint32_t> sources;
};

// Only the hero at this machine carries its light; a hero driven from
// elsewhere destroys its own and is alive whatever its copy said.
TEST_F(PlayerFrameTest, TheFirstFrameKeepsTheLightOnlyOnTheControllingHero)
{
    Rules();
    Player* own = Hero(true, true);
    Player* other = Hero(false, false, Vec3(14, 0, 10));
    ASSERT_TRUE(own != nullptr && other != nullptr);
    const auto lights = [](Player& hero) {
        std::vector<Light*> found;
        for (int i = 0; i < hero.GetNumAttachedEntities(); ++i)
            if (auto* light = DynamicCast<Light>(hero.GetAttachedEntity(i)); light != nullptr)
                found.push_back(light);
        return found;
    };
    const std::vector<Light*> ownLights = lights(*own);
    ASSERT_EQ(ownLights.size(), 1u);
    EXPECT_FLOAT_EQ(ownLights[0]->GetAttachOffset().origin.y, 5.0f);
    EXPECT_TRUE(lights(*other).empty());
    EXPECT_EQ(other->GetLifeState(), Character_LifeStateAlive);
}

// A figure shown beside another hero gives up its light, made or attached.
TEST_F(PlayerFrameTest, RemovingTheLightTakesItOffAndDestroysIt)
{
    Rules();
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "after the first frame" : "before it");
        Player* hero = nullptr;
        if (placed) {
            hero = Hero(true, false);
        } else {
            hero = DynamicCast<Player>(MakeCharacter(kHero));
            ASSERT_NE(hero, nullptr);
            hero->SetIsControllingCharacter(true);
        }
        ASSERT_NE(hero, nullptr);
        const unsigned before = ObjectManager::Get()->GetNumObjects();
        hero->RemoveLight();
        hero->RemoveLight();
        if (!placed) {
            ASSERT_TRUE(world.AddEntity(hero, WorldCoords(WorldVec3(region, Vec3(12, 0, 12)), Vec3(1, 0, 0),
                                                          Vec3(0, 1, 0), Vec3(0, 0, 1)),
                                        true));
            Frame(16);
        }
        for (int i = 0; i < hero->GetNumAttachedEntities(); ++i)
            EXPECT_EQ(DynamicCast<Light>(hero->GetAttachedEntity(i)), nullptr);
        ObjectManager::Get()->DestroyPendingObjects(static_cast<uint32_t>(-1));
        EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before - 1);
    }
}

// Dying costs the experience the penalty equation names: taken from the
// hero, told to the engine for redemption and counted in the statistics;
// only the main player's death opens the tutorial page and counts.
TEST_F(PlayerFrameTest, DyingCostsThePenaltyAndTheMainPlayersDeathIsCounted)
{
    Rules({{"deathPenaltyEquation", std::string("playerLevel*40")},
           {"deathPenaltyMin", 0},
           {"deathPenaltyMax", 1000},
           {"RedemptionMultiplier", 1.0f}});
    struct Case
    {
        bool mainPlayer;
        unsigned experience;
        unsigned left;
    };
    const Case cases[] = {{true, 100, 60}, {false, 100, 60}, {true, 25, 0}};
    for (const Case& c : cases) {
        Player* hero = Hero(c.mainPlayer, c.mainPlayer);
        ASSERT_NE(hero, nullptr);
        hero->GetLevelControl().SetExperience(c.experience);
        const int deathsBefore = rules->GetTutorialCounters().deaths;
        hero->CharacterIsDying();
        EXPECT_EQ(hero->GetLevelControl().GetExperience(), c.left) << c.experience;
        EXPECT_EQ(rules->GetPlayerExperienceRedemptionAmount(hero->GetObjectId()), c.experience - c.left);
        EXPECT_EQ(hero->GetPlayStats().GetExperienceLost(), -40);
        EXPECT_EQ(rules->GetTutorialCounters().deaths, deathsBefore + (c.mainPlayer ? 1 : 0));
        EXPECT_EQ(rules->IsTutorialPageUnlocked(23), c.mainPlayer || deathsBefore > 0);
        rules->SetPlayer(nullptr);
    }
}

// A monster the hero kills counts as a kill with the hits it took; one
// killed by another does not.
TEST_F(PlayerFrameTest, AMonsterTheHeroKillsCountsInItsStatistics)
{
    records.Record("Records/Test/Imp.dbr", {{"Class", std::string("Monster")}, {"characterLife", 30.0f}});
    Rules();
    Player* hero = Hero(true, true);
    ASSERT_NE(hero, nullptr);
    for (const bool byHero : {false, true}) {
        auto* imp = DynamicCast<Monster>(PlaceCharacter("Records/Test/Imp.dbr", Vec3(12, 0, 10)));
        ASSERT_NE(imp, nullptr);
        for (int hit = 0; hit < 3; ++hit)
            imp->GetPlayStats().ReceiveHit();
        imp->GetCombatManager().SetAttackerId(byHero ? hero->GetObjectId() : imp->GetObjectId());
        imp->ImDead();
        EXPECT_EQ(hero->GetPlayStats().GetKills(), byHero ? 1u : 0u);
        EXPECT_EQ(hero->GetPlayStats().GetHitsInflicted(), byHero ? 3u : 0u);
    }
}

// A boss within its music radius of the main player has the jukebox track
// it once per run of frames that ask; its music is forgotten after each of
// the hero's frames unless asked for again.
TEST_F(PlayerFrameTest, ABossNearTheMainPlayerHasItsMusicTracked)
{
    records.Record("Records/Test/Boss.dbr", {{"Class", std::string("Monster")},
                                             {"characterLife", 300.0f},
                                             {"MonsterMusic", std::string("Records/Music/Boss.dbr")},
                                             {"MonsterMusicRadius", 10.0f}});
    Rules();
    Player* hero = Hero(true, true);
    ASSERT_NE(hero, nullptr);
    struct Case
    {
        float x;
        bool tracked;
    };
    for (const Case& c : {Case{40.0f, false}, Case{15.0f, true}}) {
        Jukebox::Get()->SetTrackedBoss(0);
        Monster* boss = DynamicCast<Monster>(PlaceCharacter("Records/Test/Boss.dbr", Vec3(c.x, 0, 10)));
        ASSERT_NE(boss, nullptr);
        Frame(16);
        ASSERT_EQ(rules->GetMainPlayer(), hero);
        EXPECT_EQ(Jukebox::Get()->GetTrackedBoss(), c.tracked ? boss->GetObjectId() : 0u) << c.x;
        EXPECT_EQ(Jukebox::Get()->GetTrackedPlayer(), c.tracked ? hero->GetObjectId() : 0u) << c.x;
        boss->SetLifeState(Character_LifeStateDead);
    }
    // The same music asked for on consecutive frames is tracked once; a
    // frame without a request forgets it.
    hero->BossMusicStateUpdate();
    hero->BossMusicStateUpdate();
    hero->RegisterMonsterMusic(77, "Records/Music/Boss.dbr");
    EXPECT_EQ(Jukebox::Get()->GetTrackedBoss(), 77u);
    hero->BossMusicStateUpdate();
    EXPECT_TRUE(hero->GetCurrentBossMusic().empty());
    Jukebox::Get()->SetTrackedBoss(0);
    hero->RegisterMonsterMusic(77, "Records/Music/Boss.dbr");
    EXPECT_EQ(Jukebox::Get()->GetTrackedBoss(), 0u) << "asked for on the frame before";
    hero->BossMusicStateUpdate();
    hero->BossMusicStateUpdate();
    hero->RegisterMonsterMusic(77, "Records/Music/Boss.dbr");
    EXPECT_EQ(Jukebox::Get()->GetTrackedBoss(), 77u);
}

// The player pak adds its element of the game's balance level.
TEST_F(PlayerFrameTest, TheBalanceLevelPicksThePlayerPaksContribution)
{
    Rules();
    Player* hero = Hero(true, true);
    ASSERT_NE(hero, nullptr);
    rules->SetGameBalanceLevel(0);
    const float strength = hero->GetTotalCharAttribute(CharAttributeType_Strength);
    for (const auto& [level, added] : {std::pair{2, 8.0f}, {1, 3.0f}, {0, 0.0f}}) {
        rules->SetGameBalanceLevel(level);
        hero->GetCharacterBio().BalanceHasChanged();
        Frame(16);
        EXPECT_FLOAT_EQ(hero->GetTotalCharAttribute(CharAttributeType_Strength), strength + added) << level;
    }
}

TEST_F(PlayerFrameTest, TheMenuNamesTheHeroAndItsLevel)
{
    RecordingLocalization texts({{"MenuName", ""}, {"MenuLevel", "d"}});
    Rules();
    Player* hero = Hero(false, false);
    ASSERT_NE(hero, nullptr);
    hero->SetPlayerName(u"Ada");
    EXPECT_EQ(hero->GetMenuDescription(), u"MenuNameAda^nMenuLevel(" + Utf8ToUtf16(std::to_string(hero->GetCharLevel())) + u")");
}

// Spawn points mark where heroes enter: seen only in the editor, never in
// the way of paths or collisions, and listed by the world.
TEST_F(PlayerFrameTest, ASpawnPointIsListedByTheWorldAndHiddenInPlay)
{
    records.Record("Records/Test/Start.dbr", {{"Class", std::string("PlayerSpawnPoint")}});
    Rules();
    Mount();
    auto* start = ObjectManager::Get()->CreateObjectFromFile<PlayerSpawnPoint>("Records/Test/Start.dbr");
    ASSERT_NE(start, nullptr);
    const unsigned before = world.GetNumPlayerSpawnPoints();
    ASSERT_TRUE(world.AddEntity(start, WorldCoords(WorldVec3(region, Vec3(3, 0, 4)), Vec3(1, 0, 0), Vec3(0, 1, 0),
                                                   Vec3(0, 0, 1)),
                                true));
    EXPECT_FALSE(start->IsVisible());
    EXPECT_FALSE(start->IsStatic());
    EXPECT_FALSE(start->OccludesPathing());
    EXPECT_FALSE(start->ShouldServerSpawn());
    EXPECT_FALSE(start->CanCollide(nullptr));
    ASSERT_EQ(world.GetNumPlayerSpawnPoints(), before + 1);
    EXPECT_FLOAT_EQ(world.GetPlayerSpawnPoint(before).GetOrigin().GetRegionPosition().x, 3.0f);
}

// A hero standing about (fidgeting) and not under attack gets back its record's share of its life
// each second on top of its regeneration; one doing anything else, or under attack, does not.
TEST_F(PlayerFrameTest, AFidgetingHeroOutOfCombatRegeneratesFaster)
{
    records.Record("Records/Test/Brute.dbr", {{"Class", std::string("Monster")}, {"characterLife", 30.0f}});
    Rules();
    struct Case
    {
        const char* name;
        Character_ActionState state;
        bool underAttack;
        bool faster;
    };
    const Case cases[] = {
            {"fidgeting", Character_ActionStateFidget, false, true},
            {"standing idle", Character_ActionStateIdle, false, false},
            {"fidgeting under attack", Character_ActionStateFidget, true, false},
    };
    float z = 6.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player* hero = Hero(false, false, Vec3(10, 0, z));
        ASSERT_NE(hero, nullptr);
        z += 4.0f;
        hero->SubtractLife(hero->GetCurrentLife() / 2.0f, PlayStatsDamageType{}, true);
        if (c.underAttack) {
            Character* brute = PlaceCharacter("Records/Test/Brute.dbr", Vec3(12, 0, z - 4.0f));
            ASSERT_NE(brute, nullptr);
            RandomUniform draws;
            draws.Seed(5);
            ParametersCombat blow(draws);
            blow.style = ParametersCombatStyle_Direct;
            blow.attackerId = brute->GetObjectId();
            hero->TakeAttack(blow);
            ASSERT_TRUE(hero->IsUnderAttack());
        }
        hero->SetActionState(c.state);
        // One frame to take the state in (and to forget the life just lost), then a second of
        // frames to measure.
        Frame(100);
        ASSERT_EQ(hero->GetActionState(), c.state);
        const float before = hero->GetCurrentLife();
        for (int frame = 0; frame < 10; ++frame)
            Frame(100);
        EXPECT_EQ(hero->GetActionState(), c.state);
        const float gained = hero->GetCurrentLife() - before;
        const float extra = 0.10f * hero->GetLifeLimit();
        if (c.faster)
            EXPECT_NEAR(gained, extra, 0.05f);
        else
            EXPECT_NEAR(gained, 0.0f, 0.05f);
    }
}

// An effect the hero calls up stands where the hero stands, upright, and is the hero's: its
// camera shake names the hero. A record that makes nothing leaves nothing.
TEST_F(PlayerFrameTest, AnEffectTheHeroCallsUpIsTheHeros)
{
    records.Record("Records/Test/Quake.dbr", {{"Class", std::string("FxPak")},
                                              {"cameraShakeDuration", 0.5f},
                                              {"cameraShakeAmplitude", 2.0f}});
    Rules();
    Player* hero = Hero(true, true);
    ASSERT_NE(hero, nullptr);
    PlayerFrameShakes shakes;
    const unsigned before = ObjectManager::Get()->GetNumObjects();
    hero->CreateFxPak("");
    hero->CreateFxPak("Records/Test/Missing.dbr");
    EXPECT_EQ(ObjectManager::Get()->GetNumObjects(), before);
    hero->CreateFxPak("Records/Test/Quake.dbr");
    Frame(16);
    ASSERT_EQ(shakes.sources.size(), 1u);
    EXPECT_EQ(shakes.sources[0], hero->GetObjectId());
}

} // namespace
} // namespace GAME
