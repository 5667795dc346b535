// What the console's commands do to the running program, driven through the
// console as a typed line would be.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Characters/ActivityManager.h"
#include "Game/Creatures/TeleportActivities.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Game/Control/AngerManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Skills/Skill.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/QuestDebugger.h"
#include "Main/App/UICursorSet.h"
#include "Main/App/UIConsole.h"
#include "Main/Hud/InGameUI.h"
#include "Support/ProgramFixture.h"
#include "Support/WorldBuilder.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingInboundInterface.h"

namespace GAME {

// A skill that counts the levels it is raised by: without a record there is
// no maximum level to raise it to.
class RaisedSkill : public Skill
{
    // Together with the registration below this makes the class known by name, which Make needs to
    // create it through the object manager and cast it.
    GAME_DECLARE_CLASS(RaisedSkill)

public:
    // Adds up the counts instead of calling the base method, so several raises show as one sum: 1
    // and then twice 1 give 3.
    void IncrementSkillLevel(unsigned count) override { raised += count; }
    unsigned raised = 0;
};

GAME_REGISTER_CLASS(RaisedSkill, Skill)

namespace {

// Each test calls StartGame before its first Run, because Run goes through the game's console.
// Objects come from Make and are owned by the fixture until TearDown, so a test must not destroy
// them itself.
class ConsoleHandlerTest : public ProgramFixture
{
protected:
    void TearDown() override
    {
        // The rules must let go of the player before it is destroyed below, or they would keep a
        // pointer to a dead object. The check covers a test that ended before the game engine
        // existed.
        if (gGameEngine != nullptr)
            gGameEngine->SetPlayer(nullptr);
        for (Object* object : made)
            ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
        // Carries out the pending destructions now, without a limit, while the program that the
        // objects belong to is still up.
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        ProgramFixture::TearDown();
    }

    void Run(const std::string& line) { game->GetConsole()->ExecuteCommand(line); }

    // An object of the class, registered under a new id; destroyed after the
    // test.
    template <class T>
    T* Make(const char* className)
    {
        // The result is null when the object is not of class T. Only an object that passed the
        // cast is put on the list for TearDown, and the tests assert the pointer before using it.
        T* object = DynamicCast<T>(ObjectManager::Get()->CreateObjectFromClassName(className));
        if (object != nullptr)
            made.push_back(object);
        return object;
    }

    // The rules' local player, with a player's controller that knows it.
    Player* MakePlayer()
    {
        Player* player = Make<Player>("Player");
        ControllerPlayer* controller = Make<ControllerPlayer>("ControllerPlayer");
        // If one of the two failed, the other is still in the list and is destroyed after the
        // test.
        if (player == nullptr || controller == nullptr)
            return nullptr;
        // The link is made by ids in both directions: commands go from the player to its
        // controller, and the controller acts on its character. The player is handed to the rules
        // only after both sides are set.
        player->SetControllerId(controller->GetObjectId());
        controller->SetCharacterId(player->GetObjectId());
        gGameEngine->SetPlayer(player);
        return player;
    }

    // Looks the controller up by the id stored in the player, and does not keep a pointer that
    // could go stale.
    ControllerPlayer* ControllerOf(const Player* player) const
    {
        return ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId());
    }

    // Objects to destroy after the test, in the order they were made.
    std::vector<Object*> made;

    // The texts of all output lines since the console was created, without the first half of each
    // pair. An empty list therefore means that no command of the test has printed anything.
    std::vector<std::string> Output() const
    {
        std::vector<std::string> texts;
        for (const auto& line : game->GetConsole()->GetOutputLines())
            texts.push_back(line.second);
        return texts;
    }
};

TEST_F(ConsoleHandlerTest, SwitchesReachTheProgramAndTheEngineServices)
{
    StartGame();
    struct Case
    {
        const char* command;
        // Reads the state from the place that the command should have changed. It is called after
        // each Run, so it sees the current value and not one stored when the table was built.
        std::function<bool()> state;
    };
    const Case cases[] = {
        {"game.PlayStats", [&] { return game->GetPlayStatsDisplay(); }},
        {"game.LargeDumpFiles", [&] { return game->GetLargeDumpFiles(); }},
        {"game.ShowDynamicObstacles", [] { return gGameEngine->GetShowDynamicObstacles(); }},
        {"game.ShowCursor", [&] { return game->GetCursorSet()->IsShown(); }},
        {"character.LogData", [] { return gEngine->IsCharacterDataLogEnabled(); }},
        {"graphics.Stats", [] { return gEngine->GetGraphicsEngine()->AreStatsEnabled(); }},
        {"sound.Stats", [] { return gEngine->GetSoundManager()->AreStatsEnabled(); }},
        {"physics.Debugging", [] { return gEngine->GetPhysicsEngine()->IsDebugging(); }},
        {"quest.Debugging", [] { return QuestRepository::Get()->IsDebuggingEnabled(); }},
    };
    // Both directions are tried, so a switch that already stood at true or false cannot pass by
    // doing nothing.
    for (const Case& c : cases) {
        Run(std::string(c.command) + " true");
        EXPECT_TRUE(c.state()) << c.command;
        Run(std::string(c.command) + " false");
        EXPECT_FALSE(c.state()) << c.command;
    }
    EXPECT_TRUE(Output().empty());
    // Comes last, as it asks the program to end. It only raises the request that is checked here.
    Run("Exit");
    EXPECT_TRUE(game->IsQuitRequested());
}

TEST_F(ConsoleHandlerTest, TheHudIsShownOrHiddenOnlyInGame)
{
    StartGame();
    // There is no in-game UI yet, so the command has nothing to act on and must simply return.
    Run("game.ShowHud false");
    auto* ui = new InGameUI(game->GetCursorSet());
    // From here the game holds the UI; the test does not delete it.
    game->SetInGameUI(ui);
    Run("game.ShowHud false");
    EXPECT_FALSE(ui->IsHudShown());
    Run("game.ShowHud true");
    EXPECT_TRUE(ui->IsHudShown());
}

TEST_F(ConsoleHandlerTest, TeleportTakesThreeWholeNumbers)
{
    StartGame();
    // Teleports go only to points inside a region.
    WorldBuilder build(*gEngine->GetWorld());
    // Two regions are loaded, one at the origin and one at z 300, so that the two accepted targets
    // below, (1, 2, 0) and (-5, 7, 300), each lie in one.
    ASSERT_NE(build.Loaded("near", IntVec3(0, 0, 0)), nullptr);
    ASSERT_NE(build.Loaded("far", IntVec3(0, 0, 300)), nullptr);
    // A reference to the live list, so its size follows each command. Starting the game may
    // already have queued activities, hence the count taken next.
    const auto& pending = ActivityManager::Get().GetPendingActivities();
    const size_t before = pending.size();
    Run("game.Teleport 5000 0 5000");
    EXPECT_EQ(pending.size(), before) << "in no region: refused";
    Run("game.Teleport 1 2");
    EXPECT_EQ(pending.size(), before);
    // The single error belongs to the line with two numbers. The refused point outside the regions
    // printed nothing.
    EXPECT_EQ(Output(), std::vector<std::string>{"^rError: Incorrect arguments to command 'game.Teleport'"});
    // "north" is read as 0, so this is a valid teleport to (1, 2, 0).
    Run("game.Teleport 1 2 north");
    Run("game.teleport -5 7 300");
    ASSERT_EQ(pending.size(), before + 2);
    std::vector<IntVec3> targets;
    // Skips what was queued before the commands and checks that each new activity really is a
    // teleport before reading its target.
    for (size_t i = before; i < pending.size(); ++i) {
        const auto* teleport = dynamic_cast<const TeleportActivity*>(pending[i]);
        ASSERT_NE(teleport, nullptr);
        targets.push_back(teleport->GetTarget());
    }
    EXPECT_EQ(targets, (std::vector<IntVec3>{IntVec3(1, 2, 0), IntVec3(-5, 7, 300)}));
}

TEST_F(ConsoleHandlerTest, SpeedScalesGameTime)
{
    // Replaces real time, so the elapsed milliseconds are exact. It is in place before the game
    // starts.
    FakeClock clock;
    StartGame();
    // Takes the clock's present value as the base, so the next update measures just the 1000 added
    // below.
    UpdateTime();
    Run("game.Speed 2.5");
    const int start = GetGameTime();
    clock.Advance(1000);
    UpdateTime();
    // 1000 ms of clock time at speed 2.5 give 2500 ms of game time.
    EXPECT_EQ(GetGameTime() - start, 2500);
    // The text reads as 0, so the next 1000 ms add 1000 * 0 and the difference stays at 2500.
    Run("game.Speed fast");
    clock.Advance(1000);
    UpdateTime();
    EXPECT_EQ(GetGameTime() - start, 2500) << "text that is not a number stops game time";
    // Sets the normal speed again, so the test does not end with game time stopped.
    Run("game.Speed 1");
}

TEST_F(ConsoleHandlerTest, PlayerCommandsActOnThePlayerAndDoNothingWithoutOne)
{
    StartGame();
    // First run with no player at all: each line has fitting arguments, so no error may appear,
    // and the spawn must not leave a request.
    const char* lines[] = {"game.God true",          "game.Uber true",         "character.SetPlayerInvisible true",
                           "character.WarpCursor true", "game.IncrementSkill",  "game.IncrementAttribute",
                           "game.IncrementLevel",    "character.GiveTakeGold 5", "game.KillMe",
                           "game.IgnoreRequirements true", "character.GrantPlayerToken Key",
                           "character.ClearPlayerTokens", "character.ShowPlayerTokens", "game.Spawn Wolf"};
    for (const char* line : lines)
        Run(line);
    EXPECT_TRUE(Output().empty());
    EXPECT_TRUE(gGameEngine->GetEntityRequests().empty());

    Player* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    Run("game.God true");
    Run("game.Uber true");
    Run("character.SetPlayerInvisible true");
    Run("character.WarpCursor true");
    EXPECT_TRUE(player->IsGod());
    EXPECT_TRUE(player->IsOmnipotent());
    EXPECT_TRUE(player->IsInvisible());
    EXPECT_TRUE(player->AlwaysWarps());
    Run("game.God false");
    EXPECT_FALSE(player->IsGod());

    // The starting level is read and not assumed, so the check is on the three steps added;
    // "repeat 0" adds none.
    const unsigned level = player->GetCharLevel();
    Run("repeat 3 game.IncrementLevel");
    Run("repeat 0 game.IncrementLevel");
    EXPECT_EQ(player->GetCharLevel(), level + 3);
    Run("game.IncrementSkill");
    Run("repeat 2 game.IncrementAttribute");
    // The three levels gained above brought no points along. The one skill point and the two
    // attribute points come from their own commands.
    EXPECT_EQ(player->GetSkillPoints(), 1u);
    EXPECT_EQ(player->GetModifierPoints(), 2u);
    EXPECT_TRUE(Output().empty());
}

TEST_F(ConsoleHandlerTest, GoldIsGivenTakenOrZeroed)
{
    StartGame();
    Player* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    Run("character.GiveTakeGold 20");
    EXPECT_EQ(player->GetCurrentMoney(), 20u);
    // The player's own rule decides what taking more than it has leaves.
    Run("character.GiveTakeGold -50");
    EXPECT_EQ(player->GetCurrentMoney(), 0u);
    // Zero does not mean "add nothing": it empties the purse, here from 1234 to 0.
    Run("character.GiveTakeGold 1234");
    Run("character.GiveTakeGold 0");
    EXPECT_EQ(player->GetCurrentMoney(), 0u);
    Run("character.GiveTakeGold 70");
    // The smallest int, whose positive counterpart does not fit an int. Taking it must still end
    // at 0 and not wrap round to a large sum.
    Run("character.GiveTakeGold -2147483648");
    EXPECT_EQ(player->GetCurrentMoney(), 0u);
}

TEST_F(ConsoleHandlerTest, ControllerCommandsGoToThePlayersController)
{
    StartGame();
    Player* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    ControllerPlayer* controller = ControllerOf(player);
    Run("game.KillMe");
    Run("game.IgnoreRequirements true");
    Run("character.GrantPlayerToken Found_The_Key");
    // The player's controller runs the die action.
    EXPECT_EQ(player->GetLifeState(), Character_LifeStateDying);
    EXPECT_EQ(player->GetActionState(), Character_ActionStateDying);
    EXPECT_TRUE(controller->GetIgnoreEquipmentRequirements());
    // A granted token is recorded by the controller and also waits in the player's pending list.
    EXPECT_EQ(controller->GetBestowedTokens(), std::vector<std::string>{"Found_The_Key"});
    EXPECT_EQ(player->GetPendingTriggerTokensAsString(), std::vector<std::string>{"Found_The_Key"});

    // Puts a token straight among those the player holds, skipping the pending list, so that
    // clearing has something to remove.
    player->BestowTokenNow("Old");
    Run("character.ClearPlayerTokens");
    EXPECT_TRUE(player->GetTriggerTokensAsString().empty());

    // A controller id that names no player's controller reaches nothing.
    auto* other = Make<ControllerCombat>("ControllerCombat");
    ASSERT_NE(other, nullptr);
    // Attached to the same player, so that the controller's class is the one thing that differs
    // from the working set-up.
    other->AttachParent(player->GetObjectId());
    player->SetControllerId(other->GetObjectId());
    // The first kill left the player dying. It must be alive again, or the check below could not
    // tell whether the second kill had reached it.
    player->SetLifeState(Character_LifeStateAlive);
    Run("game.KillMe");
    EXPECT_EQ(player->GetLifeState(), Character_LifeStateAlive);
}

TEST_F(ConsoleHandlerTest, ASkillNameRaisesThatSkillThroughTheSecondFormOfTheCommand)
{
    StartGame();
    Player* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    RaisedSkill* fire = Make<RaisedSkill>("RaisedSkill");
    ASSERT_NE(fire, nullptr);
    // The command finds a skill by this name among the ids that the player holds, so both the name
    // and the AddSkillId call are needed.
    fire->SetObjectName("Records/Skills/Fire.dbr");
    player->AddSkillId(fire->GetObjectId());

    // The match ignores case and treats both slash directions as equal. This line raises the skill
    // by 1 and the repeated one by 2, which makes 3.
    Run("game.IncrementSkill \"records\\skills\\FIRE.dbr\"");
    Run("repeat 2 game.IncrementSkill \"Records/Skills/Fire.dbr\"");
    EXPECT_EQ(fire->raised, 3u);
    // A name that none of the player's skills has is ignored without a message.
    Run("game.IncrementSkill Unknown");
    EXPECT_EQ(fire->raised, 3u);
    EXPECT_EQ(player->GetSkillPoints(), 0u) << "the plain form was not run";
    EXPECT_TRUE(Output().empty());
    // Two arguments fit neither the plain nor the named form of the command, so one error is
    // printed.
    Run("game.IncrementSkill a b");
    EXPECT_EQ(Output(), std::vector<std::string>{"^rError: Incorrect arguments to command 'game.IncrementSkill'"});
}

TEST_F(ConsoleHandlerTest, AngerLevelsMoveFromOneCharacterToTheNext)
{
    StartGame();
    Character* first = Make<Character>("Character");
    Character* second = Make<Character>("Character");
    // An existing object whose id is valid but does not name a character.
    Skill* notACharacter = Make<Skill>("Skill");
    ASSERT_TRUE(first != nullptr && second != nullptr && notACharacter != nullptr);

    Run("character.ShowAngerLevels " + std::to_string(first->GetObjectId()));
    EXPECT_TRUE(first->AreAngerLevelsShown());
    // At most one character shows its levels, so choosing the second must switch the first off.
    Run("character.ShowAngerLevels " + std::to_string(second->GetObjectId()));
    EXPECT_FALSE(first->AreAngerLevelsShown());
    EXPECT_TRUE(second->AreAngerLevelsShown());
    EXPECT_EQ(game->GetAngerDisplayCharacter(), second->GetObjectId());

    // The old display is switched off before the new id is found to be unusable, so afterwards
    // nobody is shown and the remembered id is 0.
    Run("character.ShowAngerLevels " + std::to_string(notACharacter->GetObjectId()));
    EXPECT_FALSE(second->AreAngerLevelsShown());
    EXPECT_EQ(game->GetAngerDisplayCharacter(), 0u);

    // Id 0 switches the current-enemy marks of every monster.
    const bool before = AngerManager::m_sbShowCurrentEnemy;
    Run("character.ShowAngerLevels 0");
    EXPECT_NE(AngerManager::m_sbShowCurrentEnemy, before);
    // The second call flips the static flag back, which also leaves it as it was for the tests
    // that follow.
    Run("character.ShowAngerLevels 0");
    EXPECT_EQ(AngerManager::m_sbShowCurrentEnemy, before);
}

TEST_F(ConsoleHandlerTest, SpawnNormalisesTheRecordPath)
{
    StartGame();
    ASSERT_NE(MakePlayer(), nullptr);
    // Slashes become backslashes and capitals become lower case, so the request carries one
    // spelling of the record however it was typed.
    Run("game.Spawn \"Records/Creatures/Wolf_01.DBR\"");
    const auto& requests = gGameEngine->GetEntityRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].record, "records\\creatures\\wolf_01.dbr");
}

TEST_F(ConsoleHandlerTest, GiveMakesAnItemForThePlayerWithASeedBelow1001)
{
    StartGame();
    RecordingInboundInterface made;
    // The engine's own interface is kept, because the recording one is local to this test and has
    // to be swapped out again before it goes.
    GameEngineNetworkInterface* own = gGameEngine->GetNetworkInterface();
    GameEngineTestPeer::SetNetworkInterface(*gGameEngine, &made);
    Run("game.Give \"Records/Items/Sword.DBR\"");
    EXPECT_TRUE(made.createdItems.empty()) << "no player";
    Player* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    SeedRand15(77);
    // Predicts the seed: with the generator set to the same start, the command's first draw gives
    // the same number. The remainder by 1001 lies between 0 and 1000.
    const uint32_t seed = static_cast<uint32_t>(Rand15() % 1001);
    // Seeded again, because the prediction has used up the first number.
    SeedRand15(77);
    Run("game.Give \"Records/Items/Sword.DBR\"");
    GameEngineTestPeer::SetNetworkInterface(*gGameEngine, own);
    const auto& requests = made.createdItems;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].characterId, player->GetObjectId());
    EXPECT_FALSE(requests[0].hasMessage);
    const ItemReplicaInfo& info = requests[0].item;
    // The item does not exist yet, so the request carries id 0, a normalised base record, and no
    // prefix, suffix or relic.
    EXPECT_EQ(info.objectId, 0u);
    EXPECT_EQ(info.baseName, "records\\items\\sword.dbr");
    EXPECT_TRUE(info.prefixName.empty() && info.suffixName.empty() && info.relicName.empty() &&
                info.relicBonus.empty());
    EXPECT_EQ(info.seed, seed);
}

TEST_F(ConsoleHandlerTest, QuestStateDebugPrintsTheDebuggerOnTheConsole)
{
    StartGame();
    Player* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    player->BestowTokenNow("Met_The_Smith");
    std::vector<std::string> expected;
    // Calls the debugger directly for the expected lines, so the test does not repeat its wording.
    // Nothing changes the player between this and the command.
    QuestDebugger::Show([&](const std::string& line) { expected.push_back(line); }, player);
    // Guards the comparison below, which would also hold if both lists were empty.
    ASSERT_FALSE(expected.empty());
    Run("quest.StateDebug");
    EXPECT_EQ(Output(), expected);
}

} // namespace
} // namespace GAME
