/*
 * Applies debugging and cheat actions to the running game, many of them to the local player.
 * Methods that act on the player look it up afresh through LocalPlayer, and those that need its
 * controller go on from there by object id, so no player pointer is kept between calls. Actions
 * whose target is missing are dropped without a report. Record names are normalized before they
 * reach the rules engine. The state remembered here between calls is angerDisplayCharacter, which
 * lets a new anger display replace the last one.
 */
#include <cctype>
#include <cstdlib>
#include <string>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/TimeSystem.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Math/Rand15.h"
#include "Engine/Triggers/TriggerToken.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Control/AngerManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Main/App/Game.h"
#include "Main/App/QuestDebugger.h"
#include "Main/App/UIConsole.h"
#include "Main/App/UICursorSet.h"
#include "Main/Hud/InGameUI.h"

namespace GAME {

namespace {

// The local player: the application's, or while a session has not handed it
// over yet, the rules'.
Player* LocalPlayer(const Game& game)
{
    if (Player* player = game.GetPlayer(); player != nullptr)
        return player;
    // This can still be null, so callers test the result or pass it to something that accepts
    // null.
    return gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
}

// The player's controller: the object with the player's controller id, when
// it is a player's controller.
ControllerPlayer* GetPlayerController(const Player* player)
{
    // Accepting null lets callers hand over LocalPlayer's result unchecked and test only the
    // controller.
    if (player == nullptr)
        return nullptr;
    return ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId());
}

} // namespace

// Gives a record path one spelling, in lower case with backslashes: "Records/Items/Sword.dbr"
// becomes "records\items\sword.dbr".
std::string Game::NormalizeRecordPath(const std::string& record)
{
    std::string normalized = record;
    // The cast to unsigned char is required: std::tolower is undefined for negative values other
    // than EOF, and a byte above 127 is negative where char is signed.
    for (char& c : normalized)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return normalized;
}

void Game::SetPlayerGod(bool enable)
{
    Player* const hero = LocalPlayer(*this);
    if (hero != nullptr)
        hero->SetGod(enable);
}

void Game::SetPlayerOmnipotent(bool enable)
{
    Player* const hero = LocalPlayer(*this);
    if (hero != nullptr)
        hero->SetOmnipotent(enable);
}

void Game::SetPlayerInvisible(bool enable)
{
    Player* const hero = LocalPlayer(*this);
    if (hero != nullptr)
        hero->SetInvisible(enable);
}

void Game::SetPlayerAlwaysWarp(bool enable)
{
    Player* const hero = LocalPlayer(*this);
    if (hero != nullptr)
        hero->SetAlwaysWarp(enable);
}

void Game::ShowHud(bool show)
{
    if (inGameUI != nullptr)
        inGameUI->SetShowHud(show);
}

void Game::TeleportPlayer(int x, int y, int z)
{
    if (gGameEngine != nullptr)
        gGameEngine->InitiatePlayerTeleport(x, y, z);
}

void Game::SetGameSpeed(const std::string& scale)
{
    // atof stops at the first character that does not fit, so "1.5x" gives 1.5, and text without a
    // leading number gives 0.
    SetTimeScale(static_cast<float>(std::atof(scale.c_str())));
}

void Game::KillPlayer()
{
    Player* const hero = LocalPlayer(*this);
    if (ControllerPlayer* controller = GetPlayerController(hero); controller != nullptr)
        controller->KillMe();
}

void Game::SpawnObject(const std::string& record)
{
    Player* const hero = LocalPlayer(*this);
    if (gGameEngine == nullptr || hero == nullptr)
        return;
    // Only the origin is taken from the player, so the offset below is not turned by the player's
    // facing.
    WorldVec3 position = hero->GetCoords().GetOrigin();
    position.TranslateToFloor(Vec3(0.0f, 0.0f, 2.0f));
    gGameEngine->CreateEntity(WorldCoords::Translation(position), NormalizeRecordPath(record));
}

void Game::GiveObject(const std::string& record)
{
    Player* const hero = LocalPlayer(*this);
    if (gGameEngine == nullptr || hero == nullptr)
        return;
    ItemReplicaInfo info;
    info.objectId = 0;
    info.baseName = NormalizeRecordPath(record);
    // For a draw that is not negative the seed lies between 0 and 1000 inclusive; 2500, for
    // example, becomes 498.
    info.seed = static_cast<uint32_t>(Rand15() % 1001);
    gGameEngine->CreateItemForCharacter(hero->GetObjectId(), hero->GetCoords(), info, nullptr);
}

void Game::ShowDynamicObstacles(bool show)
{
    if (gGameEngine != nullptr)
        gGameEngine->SetShowDynamicObstacles(show);
}

void Game::IncrementPlayerSkillPoints()
{
    Player* const hero = LocalPlayer(*this);
    if (hero != nullptr)
        hero->AddSkillPoints(1);
}

void Game::IncrementPlayerSkill(const std::string& skillName)
{
    Player* const hero = LocalPlayer(*this);
    if (hero == nullptr)
        return;
    // The name is resolved to an id and the id to a Skill; if that yields no object, nothing
    // changes.
    if (Skill* skill = ObjectManager::Get()->GetObject<Skill>(hero->FindSkillId(skillName)); skill != nullptr)
        skill->IncrementSkillLevel(1);
}

void Game::IncrementPlayerAttributePoints()
{
    Player* const hero = LocalPlayer(*this);
    if (hero != nullptr)
        hero->AddModifierPoints(1);
}

void Game::IncrementPlayerLevel()
{
    Player* const hero = LocalPlayer(*this);
    if (hero != nullptr)
        hero->IncrementCharLevel();
}

void Game::SetIgnoreEquipmentRequirements(bool ignore)
{
    Player* const hero = LocalPlayer(*this);
    // This switch belongs to the controller, while the god, omnipotent and invisible ones are set
    // on the player itself.
    if (ControllerPlayer* controller = GetPlayerController(hero); controller != nullptr)
        controller->SetIgnoreEquipmentRequirements(ignore);
}

void Game::ShowMouseCursor(bool show)
{
    if (cursorSet != nullptr)
        cursorSet->Show(show);
}

// The sign picks the action: 250 adds 250, -100 takes 100 away, and 0 takes everything the player
// has. The most negative int, -2147483648, is subtracted as 2147483648, which a signed negation
// could not represent.
void Game::GiveTakeGold(int amount)
{
    Player* const hero = LocalPlayer(*this);
    if (hero == nullptr)
        return;
    if (amount > 0)
        hero->AddMoney(static_cast<unsigned>(amount));
    else if (amount < 0)
        // Through unsigned arithmetic, so the most negative amount stays whole.
        hero->SubtractMoney(0u - static_cast<unsigned>(amount));
    else
        hero->SubtractMoney(hero->GetCurrentMoney());
}

void Game::ShowAngerLevels(int objectId)
{
    // Id 0 stands for no character here: it flips the switch shared by the whole AngerManager
    // class and leaves a character's own display as it was.
    if (objectId == 0) {
        AngerManager::m_sbShowCurrentEnemy = !AngerManager::m_sbShowCurrentEnemy;
        return;
    }
    ObjectManager* objects = ObjectManager::Get();
    // The previous display is turned off first, so this method leaves at most one character
    // showing. Its id is kept rather than a pointer, because the character may have gone since.
    if (angerDisplayCharacter != 0) {
        if (Character* shown = objects->GetObject<Character>(angerDisplayCharacter); shown != nullptr)
            shown->ShowAngerLevels(false);
        // Cleared even if the old character was not found, so that an unknown new id leaves
        // nothing remembered.
        angerDisplayCharacter = 0;
    }
    const unsigned id = static_cast<unsigned>(objectId);
    if (Character* character = objects->GetObject<Character>(id); character != nullptr) {
        character->ShowAngerLevels(true);
        angerDisplayCharacter = id;
    }
}

void Game::ShowQuestStateDebug()
{
    // The dialog's content goes to the console; its close result is not
    // needed here.
    UIConsole* const output = console;
    // The callback copies the console pointer instead of capturing this, so the console must
    // outlive its use. The player is passed on unchecked and may be null.
    QuestDebugger::Show(
        [output](const std::string& line) {
            if (output != nullptr)
                output->Print(line);
        },
        LocalPlayer(*this));
}

void Game::ClearPlayerTokens()
{
    Player* const hero = LocalPlayer(*this);
    if (hero != nullptr)
        hero->ClearTokens();
}

void Game::ShowPlayerTokens()
{
    Player* const hero = LocalPlayer(*this);
    if (inGameUI == nullptr || hero == nullptr || gEngine == nullptr)
        return;
    gEngine->Log(LogPriorityInfo, "QUEST TOKENS:");
    // The token is an argument to "%s", not the format itself, so a percent sign in its text is
    // printed as it stands.
    for (const std::string& token : hero->GetTriggerTokensAsString())
        gEngine->Log(LogPriorityInfo, "%s", token.c_str());
}

void Game::GrantPlayerToken(const std::string& tokenName)
{
    Player* const hero = LocalPlayer(*this);
    // Granting goes through the controller, whereas ClearPlayerTokens acts on the player directly.
    if (ControllerPlayer* controller = GetPlayerController(hero); controller != nullptr)
        controller->BestowToken(TriggerToken(tokenName));
}

} // namespace GAME
