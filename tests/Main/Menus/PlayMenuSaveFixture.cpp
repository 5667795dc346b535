/*
 * Builds, around each test, an application with its save folders in the test's own folder and lays
 * characters out there for the menus to find, then takes it all down again, objects first and the
 * managers they were made with after them.
 */
#include "PlayMenuSaveFixture.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Files/IOAtomicWrite.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameLibrary.h"
#include "Main/App/CharacterImporter.h"
#include "Support/EntityTestPeer.h"

namespace GAME {

void PlayMenuSaveFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    InitializeObjects();
    game = std::make_unique<Game>();
    // The menus reach the application as the program's entry leaves it.
    gGame = game.get();
    ASSERT_TRUE(SaveFolderFixture::InstallPlayerRecords(archive));
    saves = std::make_unique<SaveFolderFixture>(Game::GetSaveDataFolder());
    // The base game's folder of kind 0 is "<its SaveData>/Main/".
    const std::string baseMain = CharacterImporter::GetImportSaveFolder(0);
    // Dropping the five characters of "Main/" turns "<SaveData>/Main/" into "<SaveData>/", the
    // root that the folder helper is given.
    baseSaves = std::make_unique<SaveFolderFixture>(baseMain.substr(0, baseMain.size() - 5));
}

void PlayMenuSaveFixture::TearDown()
{
    IOAtomicWrite::SetStopHook(nullptr);
    DestroyAllObjects();
    // The archive is a member and dies with the fixture, so the depot must not go on pointing at
    // it.
    ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(nullptr);
    gGame = nullptr;
    game.reset();
    QuestRepository::Get()->WaitDone();
    QuestRepository::Destroy();
    ShutdownObjects();
    EngineFixture::TearDown();
}

void PlayMenuSaveFixture::Write(const std::string& name, bool campaign, bool backup)
{
    SavedCharacter character;
    character.name = name;
    character.campaign = campaign;
    character.backup = backup;
    saves->WriteCharacter(character);
}

} // namespace GAME
