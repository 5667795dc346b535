#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Records/DatabaseArchive.h"
#include "Game/Items/Player.h"
#include "Main/App/Game.h"
#include "Support/EngineFixture.h"
#include "Support/SaveFolderFixture.h"
#include "Support/ScopedEnvironment.h"

namespace GAME {

// An engine (not brought up), the game rules, an application object and a
// user whose documents folder lies in the test's folder; the two hero
// records are in the database. `saves` lays out the user's SaveData tree.
class SaveGameFixture : public EngineFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A hero made from its class record, as the program makes one.
    Player* NewPlayer(const std::u16string& name, PlayerCharacterClassType type = PlayerCharacterClassWarrior,
                      bool campaign = true);
    // Loads a character file as a full load without quest files.
    Player* Load(const std::string& path, bool campaign = true);
    std::string CharacterPath(const std::string& name, bool campaign = true) const
    {
        return Game::GetCharacterFolder(name, campaign) + "Player.chr";
    }
    // Empty when the file cannot be read.
    std::vector<uint8_t> ReadBytes(const std::string& path) const;

    ScopedEnvironment home{"HOME", folder.Path("home").c_str()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", folder.Path("config").c_str()};
    ScopedEnvironment documents{"XDG_DOCUMENTS_DIR", folder.Path("docs").c_str()};
    std::unique_ptr<Game> game;
    DatabaseArchive archive;
    std::unique_ptr<SaveFolderFixture> saves;

    static constexpr const char* kMap = "Levels/World/World01.map";
};

} // namespace GAME
