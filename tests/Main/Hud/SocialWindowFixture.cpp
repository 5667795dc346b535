/*
 * Builds the game state the social window tests run on: engine, language texts, then game rules
 * whose network interface is swapped for the fixture's recording one. Tests then feed in a player
 * list made of Entry values through SetPlayers, and TearDown undoes the swap before the base
 * fixture cleans up.
 */
#include "SocialWindowFixture.h"

#include <gtest/gtest.h>

#include "Engine/Text/LocalizationManager.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/TestFont.h"

namespace GAME {

void SocialWindowFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(PlayerHudFixture::SetUp());
    // Goes in ahead of Start, which brings up the engine over the records.
    records.Record(kStyle, TestFontStyle(16));
    ASSERT_NO_FATAL_FAILURE(Start());
    LocalizationManager* texts = LocalizationManager::Instance();
    texts->AddTagToMap(std::u16string(u"SimpleStringFormat=%s0"), "test", false);
    // Narrow lines keep their braces: the commands must lose them themselves.
    for (const char* line : {"tagChatCommand01={Party}", "tagChatCommandShort01=p", "tagChatCommand02={All}",
                             "tagChatCommandShort02=a", "tagChatCommand03={Reply}", "tagChatCommandShort03=r",
                             "tagChatCommand04=Whisper", "tagChatCommandShort04=w", "tagChatError=No such player",
                             "tagSAvailable=Available", "tagSGroup1=Group 1", "tagSGroup2=Group 2",
                             "tagSGroup3=Group 3", "tagSTime=Time:", "tagSPing=Ping:", "tagSMapName=Map:",
                             "tagSServerName=Server:"})
        texts->AddTagToMap(line, "test", false);
    rules = std::make_unique<GameEngine>();
    gGameEngine = rules.get();
    ASSERT_NE(rules->GetPlayerManagerClient(), nullptr);
    GameEngineTestPeer::SetNetworkInterface(*rules, &network);
}

void SocialWindowFixture::TearDown()
{
    // SetUp may have stopped at a failed assertion before creating the rules. The interface is a
    // member of this fixture, so the rules must let go of it while both still exist.
    if (rules)
        GameEngineTestPeer::SetNetworkInterface(*rules, nullptr);
    PlayerHudFixture::TearDown();
}

// The list must not be empty, because its front entry supplies the main player's id.
void SocialWindowFixture::SetPlayers(const std::vector<PlayerNetBasicInfo>& players)
{
    PlayerManagerClient* list = rules->GetPlayerManagerClient();
    list->HandlePlayerUpdate(players);
    list->SetMainPlayer(players.front().heartbeat.playerId);
}

// Entries differ only in id, name and party; level and class tag are the same for each.
PlayerNetBasicInfo SocialWindowFixture::Entry(uint32_t id, const std::u16string& name, int32_t party)
{
    PlayerNetBasicInfo info;
    info.heartbeat.playerId = id;
    info.heartbeat.partyId = party;
    info.heartbeat.level = 3;
    info.heartbeat.classTag = "tagClass";
    info.name = name;
    return info;
}

} // namespace GAME
