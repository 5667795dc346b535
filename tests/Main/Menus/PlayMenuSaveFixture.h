#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Framework/GameInfo.h"
#include "Main/App/Game.h"
#include "Main/Menus/PlayMenuChoices.h"
#include "Main/Menus/PlayMenuHost.h"
#include "Support/EngineFixture.h"
#include "Support/SaveFolderFixture.h"
#include "Support/ScopedEnvironment.h"

namespace GAME {

// The play menu's owner as the tests see it: the choices and game information it keeps, and
// every state the screen asked for.
class RecordingPlayMenuHost : public PlayMenuHost
{
public:
    PlayMenuChoices& GetPlayMenuChoices() override { return choices; }
    GameInfo& GetPlayMenuGameInfo() override { return info; }
    void SetMenuState(int state) override { states.push_back(state); }
    Region* GetRegion() override { return nullptr; }

    PlayMenuChoices choices;
    GameInfo info;
    std::vector<int> states;
};

// A user whose documents folder lies in the test's folder, the game rules,
// an application object and the two hero records: characters can be laid
// out on disk (`saves` for this program's folders, `baseSaves` for the base
// game's) or made the way the menu makes them.
class PlayMenuSaveFixture : public EngineFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A character of this program, in the campaign or the custom folder.
    void Write(const std::string& name, bool campaign = true, bool backup = false);

    ScopedEnvironment home{"HOME", folder.Path("home").c_str()};
    ScopedEnvironment config{"XDG_CONFIG_HOME", folder.Path("config").c_str()};
    ScopedEnvironment documents{"XDG_DOCUMENTS_DIR", folder.Path("docs").c_str()};
    std::unique_ptr<Game> game;
    DatabaseArchive archive;
    std::unique_ptr<SaveFolderFixture> saves;
    std::unique_ptr<SaveFolderFixture> baseSaves;
};

} // namespace GAME
