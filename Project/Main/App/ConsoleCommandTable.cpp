/*
 * Fills the developer console: each Register call pairs a name with a new ConsoleCommand made of a
 * help text and an operation. On and OnGame deduce the argument list from a method pointer and
 * return a std::function with that same list, and Command passes it to the constructor for that
 * type, which settles the kind. Targets are found at two different times. The application object
 * and the quest repository are looked up at each run, while the engine, graphics, sound and
 * physics pointers are read once during registration, so those services have to exist by then and
 * outlive the commands.
 */
#include <functional>
#include <string>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Game/Quests/QuestRepository.h"
#include "Main/App/Game.h"
#include "Main/App/UIConsole.h"

namespace GAME {

namespace {

// An operation on the application object as it is when the command runs;
// nothing while there is none.
template <class Result, class... Arguments>
std::function<void(Arguments...)> OnGame(Result (Game::*method)(Arguments...))
{
    // Only the method pointer is captured, so a command made before the application object exists
    // starts working once it does. A value the method returns is dropped. The pointer type has no
    // const, so a const method of Game would not match it.
    return [method](Arguments... arguments) {
        if (gGame != nullptr)
            (gGame->*method)(arguments...);
    };
}

// An operation on a service looked up when the console was made; nothing
// when there was none.
template <class Service, class Result, class... Arguments>
std::function<void(Arguments...)> On(Service* service, Result (Service::*method)(Arguments...))
{
    // The pointer is frozen at registration. If it was null then, the command keeps doing nothing
    // even when the service is created later, yet Execute still answers true for arguments that
    // fit.
    return [service, method](Arguments... arguments) {
        if (service != nullptr)
            (service->*method)(arguments...);
    };
}

// For an argument that is exactly std::function<void()>, overload resolution prefers this plain
// function to the template below. The raw pointer is handed on to Register, and the console owns
// the command from there.
ConsoleCommand* Command(const char* help, std::function<void()> operation)
{
    return new ConsoleCommand(help, ConsoleCommand::NoneOperation(std::move(operation)));
}

// The operation should already have one of ConsoleCommand's operation types. A bare lambda taking
// an int converts to BoolOperation as well as IntOperation, which makes the constructor call
// ambiguous; with the exact type, the matching constructor wins. This is why lambdas below are
// wrapped in a named type.
template <class Operation>
ConsoleCommand* Command(const char* help, Operation operation)
{
    return new ConsoleCommand(help, std::move(operation));
}

} // namespace

void UIConsole::RegisterCommands()
{
    // Plain local copies, so that the reload lambda further down can capture the graphics pointer
    // by value.
    Engine* engine = gEngine;
    GraphicsEngine* graphics = graphicsEngine;
    // No kind is written out here: it follows from the parameter list of the Game method. Changing
    // that list therefore changes which arguments the console accepts.
    Register("game.LargeDumpFiles",
             Command("Enables or disables exporting of large dump files", OnGame(&Game::SetLargeDumpFiles)));
    Register("Exit", Command("Exits the game", OnGame(&Game::Quit)));
    // The lambdas that capture this rely on the commands living no longer than the console that
    // owns them.
    Register("Close", Command("Closes the console", std::function<void()>([this] { Close(); })));
    Register("ScreenShot", Command("Takes a screen shot", OnGame(&Game::TakeScreenShot)));
    Register("Exec", Command("Executes a script", ConsoleCommand::TextOperation([this](const std::string& name) {
                                 Exec(name);
                             })));
    // Exactly two arguments fit, the key and the line to run. A line with arguments of its own
    // therefore has to arrive here as a single string.
    Register("BindUp", Command("Binds a command to key release",
                               ConsoleCommand::TwoTextsOperation([this](const std::string& key, const std::string& line) {
                                   BindUp(key, line);
                               })));
    Register("BindDown", Command("Binds a command to key press", ConsoleCommand::TwoTextsOperation(
                                                                     [this](const std::string& key, const std::string& line) {
                                                                         BindDown(key, line);
                                                                     })));
    Register("BindToggle",
             Command("Binds a command with true/false values to toggle with key press",
                     ConsoleCommand::TwoTextsOperation([this](const std::string& key, const std::string& line) {
                         BindToggle(key, line);
                     })));
    Register("game.God", Command("Enables or disables god mode", OnGame(&Game::SetPlayerGod)));
    Register("game.Uber", Command("Enables or disables mana loss", OnGame(&Game::SetPlayerOmnipotent)));
    Register("game.ShowHud", Command("Enables or disables the UI", OnGame(&Game::ShowHud)));
    Register("game.Teleport",
             Command("Teleports the player to the specified world space coordinates", OnGame(&Game::TeleportPlayer)));
    Register("game.Speed", Command("Sets the game speed multiplier", OnGame(&Game::SetGameSpeed)));
    Register("game.KillMe", Command("Kills the player", OnGame(&Game::KillPlayer)));
    Register("game.PlayStats",
             Command("Displays a variety of player stats on the screen", OnGame(&Game::SetPlayStatsDisplay)));
    Register("game.Spawn", Command("Creates an object at the player's location", OnGame(&Game::SpawnObject)));
    Register("game.Give", Command("Creates an object and gives it to the player", OnGame(&Game::GiveObject)));
    Register("game.ShowDynamicObstacles",
             Command("Enables or disables the object Dynamic Obstacles", OnGame(&Game::ShowDynamicObstacles)));
    // The first of two commands with this name. Their argument kinds have to differ, or the later
    // one could not be reached.
    Register("game.IncrementSkill", Command("Gives the player a skill point", OnGame(&Game::IncrementPlayerSkillPoints)));
    Register("game.IncrementAttribute",
             Command("Gives the player an attribute point", OnGame(&Game::IncrementPlayerAttributePoints)));
    Register("game.IncrementLevel", Command("Increments the player's level", OnGame(&Game::IncrementPlayerLevel)));
    Register("game.IgnoreRequirements", Command("Allows player to equip anything regardless of requirements",
                                                OnGame(&Game::SetIgnoreEquipmentRequirements)));
    Register("game.ShowCursor", Command("Shows or hides the mouse cursor", OnGame(&Game::ShowMouseCursor)));
    // The three escaped bytes are the UTF-8 form of a curly apostrophe. A hex escape runs on over
    // every hex digit that follows, and it ends correctly here because "t" is not one; before a
    // letter from a to f the literal would have to be split.
    Register("character.SetPlayerInvisible",
             Command("Makes it so enemies don\xE2\x80\x99t see the player and thus don\xE2\x80\x99t attack - but you can "
                     "attack them",
                     OnGame(&Game::SetPlayerInvisible)));
    Register("character.LogData", Command("Shows a variety of data above player, NPCs, monsters",
                                          On(engine, &Engine::CharacterDataLogEnable)));
    Register("character.GiveTakeGold",
             Command("Gives the amount specified.  Negative numbers take gold away and 0 will zero out your gold.",
                     OnGame(&Game::GiveTakeGold)));
    Register("character.ShowAngerLevels", Command("Debug info for AI", OnGame(&Game::ShowAngerLevels)));
    Register("character.WarpCursor",
             Command("Makes it so player always warps to destination", OnGame(&Game::SetPlayerAlwaysWarp)));
    // Wrapped by hand, so the kind is None because of this line and not because of the method's
    // own parameter list. The null test does the work On does elsewhere.
    Register("graphics.ReloadResources",
             Command("Forces all resources to be reloaded", std::function<void()>([graphics] {
                         if (graphics != nullptr)
                             graphics->ReloadAllResources();
                     })));
    Register("graphics.Stats", Command("Enables or disables displaying a variety of stats including frame rate",
                                       On(graphics, &GraphicsEngine::EnableStats)));
    // The sound pointer is read while this line runs, not when the command does; the physics
    // commands below work alike.
    Register("sound.Stats", Command("Enables or disables displaying a variety of sound statistics",
                                    On(soundManager, &SoundManager::EnableStats)));
    // The repository is a singleton that shut-down destroys: it is looked up
    // when the command runs.
    Register("quest.Debugging", Command("Enables or disables quest debug mode",
                                        ConsoleCommand::BoolOperation([](bool enable) {
                                            QuestRepository::Get()->EnableDebugging(enable);
                                        })));
    Register("quest.DumpQuest",
             Command("Dumps a quest state to the console", ConsoleCommand::TextOperation([](const std::string& name) {
                         // The pointer from c_str() belongs to the caller's argument string and is
                         // good only for the duration of this call.
                         QuestRepository::Get()->DumpQuest(name.c_str());
                     })));
    Register("quest.StateDebug", Command("Debug quest state", OnGame(&Game::ShowQuestStateDebug)));
    Register("character.ClearPlayerTokens",
             Command("Remove all stored trigger tokens in the player", OnGame(&Game::ClearPlayerTokens)));
    Register("character.ShowPlayerTokens",
             Command("Dumps the player's trigger tokens to the console", OnGame(&Game::ShowPlayerTokens)));
    Register("character.GrantPlayerToken",
             Command("Gives the player the specified token", OnGame(&Game::GrantPlayerToken)));
    Register("physics.Debugging", Command("Shows data when things affect physics engine",
                                          On(physicsEngine, &PhysicsEngine::EnableDebugging)));
    Register("physics.Stats",
             Command("Shows data when things affect physics engine", On(physicsEngine, &PhysicsEngine::EnableStats)));
    // The second form of the name: lookup reaches it when the first one's
    // arguments do not fit.
    Register("game.IncrementSkill", Command("Increments the number of points allocated to the specified skill",
                                            OnGame(&Game::IncrementPlayerSkill)));
}

} // namespace GAME
