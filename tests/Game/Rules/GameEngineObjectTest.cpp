/*
 * Covers a GameEngine from creation to shutdown: the exported entry points that make and delete
 * the global one, the entity groups Initialize sets up, and the tuning values read from the game
 * record. Most tests build a local engine, so gGameEngine stays null for them. TraceScope collects
 * the names of traced engine calls, which is how the order of the steps inside Update,
 * SuperPreRun, EnableGameEngine and ExitPlayingMode is checked. The object manager and the
 * instance groups are shared by the whole process, so tests that fill them also empty them.
 */
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Name.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Levels/InstanceGroupManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Entity.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameLibrary.h"
#include "Support/EntityTestPeer.h"
#include "Support/GameRecordWriter.h"

namespace GAME {
namespace {

// Where Record writes. It is null outside a TraceScope, and Record then drops the name.
std::vector<std::string>* gTrace = nullptr;

void Record(const char* call)
{
    if (gTrace != nullptr)
        gTrace->push_back(call);
}

// The calls traced while it lives.
struct TraceScope
{
    // The list is in place before the callback can fire, and the destructor removes them the other
    // way round. Scopes do not nest, as the end of one clears the callback for good.
    TraceScope()
    {
        gTrace = &calls;
        SetEngineCallTrace(&Record);
    }
    ~TraceScope()
    {
        SetEngineCallTrace(nullptr);
        gTrace = nullptr;
    }
    std::vector<std::string> calls;
};

} // namespace

// Looks the entry points up as a host program would, then runs creation and shutdown in the orders
// that could trip over a missing engine.
TEST(GameEngineObjectTest, EntryPointsArePlainNamesAndShutdownIsSafeTwice)
{
    // The program finds them by their plain names.
    EXPECT_NE(dlsym(RTLD_DEFAULT, "InitializeObjects"), nullptr);
    // dlsym compares raw symbol names, so a C++ mangled name would not be found here.
    EXPECT_NE(dlsym(RTLD_DEFAULT, "ShutdownObjects"), nullptr);
    // For a variable, dlsym gives its address, so the comparison is with &gGameEngine and holds
    // even while the pointer itself is null. Equality means both sides share one variable.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "gGameEngine"), static_cast<void*>(&gGameEngine));

    // The next call is meant to run with no engine at all, so one left over from elsewhere would
    // make it test something different.
    ASSERT_EQ(gGameEngine, nullptr);
    ShutdownObjects(); // before InitializeObjects: nothing
    EXPECT_EQ(gGameEngine, nullptr);
    InitializeObjects();
    ASSERT_NE(gGameEngine, nullptr);
    ShutdownObjects();
    EXPECT_EQ(gGameEngine, nullptr);
    // The first shutdown set the pointer back to null, which is what lets this second one do
    // nothing.
    ShutdownObjects();
    EXPECT_EQ(gGameEngine, nullptr);
}

TEST(GameEngineObjectTest, InitializeLetsTheGameClassesIntoTheirGroupsInOrder)
{
    // The groups belong to a process-wide manager. Starting without one keeps groups from an
    // earlier test out of the comparison.
    InstanceGroupManager::Destroy();
    GameEngine rules;
    rules.Initialize();
    std::vector<std::string> types;
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    groups->GetGroupTypes(types);
    std::vector<std::string> expected = {
        "Unified Proxies", "Unique Proxies", "Any Entity", "Decorations", "Monsters And Weapons", "Patrol Points",
        "Patrollers", "ProxyPatrollers", "Wander Points", "Npc Wanderers", "TeleportShrine", "RespawnShrine",
        "Vozodir", "Vozodir Teleport Points", "Terracotta Warriors"};
    // GetGroupTypes is expected to give the names sorted, so this list is sorted too and can be
    // written in whatever order reads best.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(types, expected);

    // Which class each group takes.
    struct Case
    {
        const char* className;
        const char* group;
        bool taken;
    };
    // Groups can overlap: a Monster belongs to both Monsters And Weapons and Vozodir. The false
    // rows guard against filters that are too wide, such as a respawn shrine counted among the
    // teleport shrines.
    const Case cases[] = {
        {"Monster", "Monsters And Weapons", true}, {"Weapon", "Monsters And Weapons", true},
        {"Monster", "Vozodir", true},              {"Proxy", "Vozodir", true},
        {"Proxy", "Terracotta Warriors", true},    {"Decoration", "Decorations", true},
        {"Npc", "Npc Wanderers", true},            {"Monster", "Npc Wanderers", false},
        {"Player", "Any Entity", true},            {"Player", "Patrollers", false},
        {"StrategicMovementTeleportShrine", "TeleportShrine", true},
        {"StrategicMovementRespawnShrine", "TeleportShrine", false},
        {"VozodirTeleportPoint", "Vozodir Teleport Points", true},
        {"PatrolPoint", "Patrol Points", true},    {"NpcWanderPoint", "Wander Points", true},
    };
    for (const Case& test : cases) {
        // Objects made in the loop stay with the object manager until DestroyAllObjects below.
        Object* object = ObjectManager::Get()->CreateObjectFromClassName(test.className);
        auto* entity = DynamicCast<Entity>(object);
        // FilterEntity needs a real entity, so a class name that is not registered, or is not an
        // Entity, stops the test with that name.
        ASSERT_NE(entity, nullptr) << test.className;
        EXPECT_EQ(groups->FilterEntity(test.group, entity), test.taken) << test.className << " in " << test.group;
    }
    DestroyAllObjects();
    InstanceGroupManager::Destroy();
}

// Loads a profile, finds it again by name, and checks that Shutdown makes the engine forget it.
TEST(GameEngineObjectTest, ShutdownDeletesTheSkillProfiles)
{
    GameEngine rules;
    const Name name = Name::Create("records/skills/fireball.dbr");
    const LoadTable& table = ObjectManager::Get()->GetLoadTable("records/skills/fireball.dbr");
    const SkillProfile* profile = rules.LoadSkillResource(name, table);
    ASSERT_NE(profile, nullptr);
    // The null resource is a real object that stands for not found. Callers compare against it
    // rather than against nullptr.
    EXPECT_NE(profile, rules.GetNullSkillResource());
    EXPECT_EQ(rules.LoadSkillResource(name, table), profile) << "loaded once";
    EXPECT_EQ(rules.GetSkillResource(name), profile);
    rules.Shutdown();
    // A lookup after shutdown falls back to the null resource. The old profile pointer is not used
    // past this point, since its object has been deleted.
    EXPECT_EQ(rules.GetSkillResource(name), rules.GetNullSkillResource());
}

// Builds one engine without the game record and one with it. Comparing them shows which values
// fall back to 0 and which to a default of their own when a key is absent.
TEST(GameEngineObjectTest, TheRecordGivesTheTuningValuesAndTheirDefaults)
{
    constexpr float kPi = 3.14159265358979323846f;
    {
        // Without a record every tuning value but the last three is 0.
        GameEngine rules;
        EXPECT_EQ(rules.GetMeleeRange(), 0.0f);
        EXPECT_EQ(rules.GetMaximumRange(), 0.0f);
        EXPECT_EQ(rules.GetMaxRotationSpeed(), 0.0f);
        EXPECT_EQ(rules.GetMeleeAutoTargetDistance(), 2.5f);
        EXPECT_EQ(rules.GetMeleeTargetDistance(), 3.0f);
        EXPECT_EQ(rules.GetAlertDistance(), 2.0f);
        EXPECT_EQ(rules.GetRedemptionMultiplier(), 0.5f);
        EXPECT_FALSE(rules.HasExperienceEquation());
        // Without an equation the last argument, 77, is the reward, whatever the other two are.
        EXPECT_EQ(rules.CalculateExperienceReward(3, 0, 77), 77u);
        EXPECT_EQ(rules.GetOverlayColor().alpha, 0.0f);
        // The camera's defaults are 0 too (what a camera at 0 sees: GameEngineTest).
        EXPECT_EQ(rules.GetCamera()->GetCameraDistanceDefault(), 0.0f);
        EXPECT_EQ(rules.GetCamera()->GetCameraPitchDefault(), 0.0f);
        EXPECT_EQ(rules.GetCamera()->GetCameraDistance(), 0.0f);
    }

    GameRecordWriter records;
    records.Record(GameEngine::kRecordPath,
                   {{"shortRange", 2.25f},
                    {"meleeTargetDistance", 4.0f},
                    {"maxPlayerRotationSpeed", 7.5f},
                    {"RedemptionMultiplier", 0.25f},
                    {"marketPurchaseSound", std::string("Records/Sounds/Buy.dbr")},
                    {"experienceEquation", std::string("5")},
                    {"deathPenaltyEquation", std::string("playerLevel*10")},
                    {"deathPenaltyMin", 1},
                    {"deathPenaltyMax", 90},
                    {"itemForearmAnimationName", std::string("forearm.anm")},
                    {"CameraDistanceMin", 5.0f},
                    {"CameraDistanceMax", 20.0f},
                    {"CameraPitchMin", 30.0f},
                    {"CameraPitchMax", 60.0f},
                    {"CameraDistanceDefault", 12.0f},
                    {"CameraPitchDefault", 30.0f},
                    {"monsterAttributePak", std::string("records/game/monsterpak.dbr")},
                    {"UICharWindowInventorySack0DimsX", 10},
                    {"UICharWindowInventorySack0DimsY", 5},
                    {"UICharWindowInventorySack1DimsX", 8},
                    {"UICharWindowInventorySack1DimsY", 4},
                    {"skillMasteryTierLevel", std::vector<int32_t>{1, 4, 10}}});
    // This must come before the engine below, which reads the record while it is being
    // constructed.
    ASSERT_TRUE(records.Mount());
    // No Initialize call follows: the getters already give the record's values after construction.
    GameEngine rules;
    EXPECT_EQ(rules.GetShortRange(), 2.25f);
    EXPECT_EQ(rules.GetMeleeRange(), 0.0f) << "an absent key gives 0, not the constructor's 0.4";
    EXPECT_EQ(rules.GetMeleeAutoTargetDistance(), 2.5f) << "an absent key keeps the constructor's value";
    EXPECT_EQ(rules.GetMeleeTargetDistance(), 4.0f);
    EXPECT_EQ(rules.GetMaxPlayerRotationSpeed(), 7.5f);
    EXPECT_EQ(rules.GetRedemptionMultiplier(), 0.25f);
    EXPECT_EQ(rules.GetMarketPurchaseSoundName(), "Records/Sounds/Buy.dbr");
    EXPECT_EQ(rules.GetItemForearmAnimationName(), "forearm.anm");
    // A formula that does not parse is left out: the reward is the monster's experience.
    EXPECT_FALSE(rules.HasExperienceEquation());
    EXPECT_EQ(rules.CalculateExperienceReward(3, 0, 77), 77u);
    // The formula with the variable playerLevel is accepted, in contrast to the bare 5 given for
    // experience.
    EXPECT_TRUE(rules.HasDeathPenaltyEquation());
    EXPECT_EQ(rules.GetDeathPenaltyMin(), 1);
    EXPECT_EQ(rules.GetDeathPenaltyMax(), 90);

    GameCamera* camera = rules.GetCamera();
    EXPECT_EQ(camera->GetCameraPitchDefault(), 30.0f) << "the default as read";
    // The record and the default are in degrees, but the camera's current pitch is in radians: 30
    // * pi / 180 is about 0.524.
    EXPECT_FLOAT_EQ(camera->GetCameraPitch(), 30.0f * kPi / 180.0f);
    EXPECT_EQ(camera->GetCameraDistanceDefault(), 12.0f);
    // The current distance starts at the default of 12, which lies between the limits of 5 and 20.
    EXPECT_EQ(camera->GetCameraDistance(), 12.0f);
    EXPECT_EQ(camera->GetDistanceMin(), 5.0f);
    EXPECT_EQ(camera->GetPitchMax(), 60.0f);

    EXPECT_EQ(rules.GetMonsterAttributePak().GetRecordName(), "records/game/monsterpak.dbr");
    // The record names no pak for players, so theirs stays without a record name.
    EXPECT_TRUE(rules.GetPlayerAttributePak().GetRecordName().empty());
    EXPECT_EQ(rules.GetInventorySackDims(0).x, 10.0f);
    EXPECT_EQ(rules.GetInventorySackDims(0).y, 5.0f);
    // Sack 0 has its own size of 10 by 5. Index 7 has no keys of its own and gets the width of 8
    // given for sack 1.
    EXPECT_EQ(rules.GetInventorySackDims(7).x, 8.0f);
    EXPECT_EQ(rules.GetSkillMasteryTierLevels(), (std::vector<int>{1, 4, 10}));
}

// Compares the full trace of one Update with the list below, so a step added, dropped or moved
// fails the test.
TEST(GameEngineObjectTest, UpdateRunsItsStepsInOrder)
{
    const std::vector<std::string> steps = {
        "GameEngine::UpdateTutorial",
        "PartyManager::Update",
        "GameEngine::UpdatePortalConfirmation",
        "GameEngine::UpdateMusic",
        "GameEngine::UpdateBanConfirmation",
        "ActivityManager::Update",
        "GameEngine::UpdateMainPlayerView",
        "TradeManager::Update",
        "QuestRepository::Update",
        "GameEngineServerServicesModule::Update",
        "PlayerManagerServer::Update",
        "GameEngineClientServicesModule::Update",
        "GameEngine::UpdateDebugVolumes",
        "SkillManagerLite::Update",
    };
    GameEngine rules;
    {
        // Without a main player only its view is skipped.
        TraceScope trace;
        rules.Update(16);
        std::vector<std::string> expected = steps;
        // Index 6 is GameEngine::UpdateMainPlayerView, counting from 0. A step added before it in
        // the list has to move this number too.
        expected.erase(expected.begin() + 6);
        EXPECT_EQ(trace.calls, expected);
    }
    auto* player = static_cast<Player*>(ObjectManager::Get()->CreateObjectFromClassName("Player"));
    ASSERT_NE(player, nullptr);
    // With a player set, the view step joins the others and the trace equals the full list.
    rules.SetPlayer(player);
    {
        TraceScope trace;
        rules.Update(16);
        EXPECT_EQ(trace.calls, steps);
    }
    {
        // A client runs the null server services.
        rules.SetAsNetworkClient();
        TraceScope trace;
        rules.Update(16);
        EXPECT_EQ(std::count(trace.calls.begin(), trace.calls.end(), "PlayerManagerServer::Update"), 0);
    }
    // One for each of the three blocks above: the count goes up without a player and on a client
    // too.
    EXPECT_EQ(rules.GetUpdateCount(), 3);
    // The engine outlives the objects here, so it has to let go of the player before the player is
    // destroyed.
    rules.SetPlayer(nullptr);
    DestroyAllObjects();
}

// Walks one engine through the stages of play in order: pre-run, enabling, leaving play and
// unloading. Each stage builds on the state the one before it left.
TEST(GameEngineObjectTest, PlayStateCalls)
{
    GameEngine rules;
    {
        TraceScope trace;
        rules.SuperPreRun();
        EXPECT_EQ(trace.calls, (std::vector<std::string>{"QuestRepository::FireTriggers",
                                                         "QuestRepository::SimulateRewards",
                                                         "QuestRepository::FindZombieAnimationCompleteConditions"}));
    }

    // Pet bonuses wait for the engine to be enabled.
    rules.InstallPetBonus(5, "records/pets/bonus.dbr", 2);
    rules.InstallPetBonus(6, "records/pets/bonus.dbr", 3);
    EXPECT_EQ(rules.GetNumQueuedPetBonuses(), 2u);
    {
        TraceScope trace;
        rules.EnableGameEngine();
        // These two names are the complete trace. The two queued bonuses leave the queue in the
        // same call without adding a traced name.
        EXPECT_EQ(trace.calls, (std::vector<std::string>{"PartyManager::CreateResources", "TradeManager::CreateResources"}));
    }
    EXPECT_TRUE(rules.IsGameEngineEnabled());
    EXPECT_EQ(rules.GetNumQueuedPetBonuses(), 0u);
    rules.InstallPetBonus(7, "records/pets/bonus.dbr", 1);
    EXPECT_EQ(rules.GetNumQueuedPetBonuses(), 0u) << "an enabled engine sends at once";

    PlayerNetBasicInfo info;
    // The heartbeat carries the id by which the server's manager knows the player. The same 9 is
    // made the client's main player, so leaving play has something to clear on both sides.
    info.heartbeat.playerId = 9;
    rules.GetPlayerManagerServer()->HandleNewPlayer(info);
    rules.GetPlayerManagerClient()->SetMainPlayer(9);
    {
        TraceScope trace;
        rules.ExitPlayingMode();
        EXPECT_EQ(trace.calls, (std::vector<std::string>{"PartyManager::DestroyResources", "TradeManager::DestroyResources"}));
    }
    EXPECT_EQ(rules.GetPlayerManagerServer()->GetNumPlayers(), 0u);
    // 0 is the player id when there is no main player.
    EXPECT_EQ(rules.GetPlayerId(), 0u);

    rules.UnloadWorld();
    EXPECT_FALSE(rules.IsGameEngineEnabled());
}

// Checks the state of a new engine, then the sleep counter, the camera angle and the debug flag.
TEST(GameEngineObjectTest, FlagsAndCounters)
{
    GameEngine rules;
    EXPECT_TRUE(rules.IsGameLoading());
    EXPECT_TRUE(rules.GetAutoSave());
    EXPECT_TRUE(rules.IsSaveEnabled());
    EXPECT_FALSE(rules.IsTransferOpen());
    EXPECT_FALSE(rules.NeedsSleep());
    rules.IncrementNeedsSleepCounter();
    rules.IncrementNeedsSleepCounter();
    rules.DecrementNeedsSleepCounter();
    // Two requests and one release leave the counter at 1, so sleep is still needed. It ends when
    // the releases match the requests.
    EXPECT_TRUE(rules.NeedsSleep());
    rules.DecrementNeedsSleepCounter();
    EXPECT_FALSE(rules.NeedsSleep());
    rules.SetCameraFOV(90.0f);
    // The setter takes degrees and the camera keeps radians: 90 becomes pi / 2, about 1.571.
    EXPECT_FLOAT_EQ(rules.GetCamera()->GetCameraFOV(), 3.14159265f / 2.0f);
    EXPECT_FALSE(rules.IsTobrinDebug());
    rules.TobrinDebug();
    EXPECT_TRUE(rules.IsTobrinDebug());
}

} // namespace GAME
