/*
 * Builds and takes down what the save tests share: an application object over the engine, the hero
 * records in the archive, and a helper for the save folder. SetUp ends at its first failed fatal
 * check, and then the test body does not run. Heroes come from NewPlayer, are saved by the tests
 * and read back through Load.
 */
#include "SaveGameFixture.h"

#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Utility.h"
#include "Engine/Files/IOAtomicWrite.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameLibrary.h"
#include "Support/EntityTestPeer.h"

namespace GAME {

void SaveGameFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(EngineFixture::SetUp());
    InitializeObjects();
    game = std::make_unique<Game>();
    ASSERT_TRUE(SaveFolderFixture::InstallPlayerRecords(archive));
    saves = std::make_unique<SaveFolderFixture>(Game::GetSaveDataFolder());
}

void SaveGameFixture::TearDown()
{
    // The hook is static, so a test that ended early with its hook still set would otherwise stop
    // the next test's writes.
    IOAtomicWrite::SetStopHook(nullptr);
    DestroyAllObjects();
    ObjectManager::Get()->GetTableDepot().SetDatabaseArchive(nullptr);
    game.reset();
    QuestRepository::Get()->WaitDone();
    QuestRepository::Destroy();
    ShutdownObjects();
    EngineFixture::TearDown();
}

Player* SaveGameFixture::NewPlayer(const std::u16string& name, PlayerCharacterClassType type, bool campaign)
{
    Player* player = ObjectManager::Get()->CreateObjectFromFile<Player>(Game::GetClassRecord(type));
    if (player == nullptr)
        return nullptr;
    player->SetPlayerName(name);
    player->SetPlayerCharacterClass(type);
    player->SetIsInMainQuest(campaign);
    return player;
}

Player* SaveGameFixture::Load(const std::string& path, bool campaign)
{
    return game->LoadPlayerFile(path, true, "", "", "", campaign);
}

std::vector<uint8_t> SaveGameFixture::ReadBytes(const std::string& path) const
{
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

} // namespace GAME
