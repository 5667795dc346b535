// Chat lines through the program's controllers and real packet bytes: the host's chat window
// sends, the server routes, and the line turns up in the client's chat window under the name
// the server knows.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Protocol/PlayerManagerServer.h"
#include "Main/Hud/UIChatWindow.h"
#include "NetworkedHeroFixture.h"

namespace GAME {
namespace {

// The 3 is the host number that ties this player to the rest of the test: the relayed packet must
// be addressed to host 3, and the client half runs as host 3.
const uint32_t kChatThree = HostPlayerId(3, 1);

// Adds a second player on another host, names for both players and the two text tags, so one
// process can play the server first and the client afterwards.
class ChatRoutingTest : public NetworkedHeroTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NetworkedHeroTest::SetUp());
        LocalizationManager::Instance()->AddTagToMap(std::u16string(u"SimpleStringFormat=%s0"), "test", false);
        // The tag holds {all} in lower case while the test types /ALL, so the command has to match
        // without regard to case and must not show up in the delivered text.
        LocalizationManager::Instance()->AddTagToMap("tagChatCommand02={all}", "test", false);
        Player* three = MakeRemotePlayer(kChatThree);
        ASSERT_NE(three, nullptr);
        three->SetPlayerName(u"Three");
        hero->SetPlayerName(u"Host Hero");
    }

    static void Type(UIChatWindow& window, const std::u16string& line)
    {
        window.GetInputLine().SetText(line);
        window.Update(10);
        // The listener takes its event code by address, so the code sits in a local that lives
        // through the call.
        int enter = UIEditBoxListener::CodeCommitted;
        window.OnEditBoxEvent(&enter);
    }
    static std::vector<std::u16string> LinesOf(UIChatWindow& window)
    {
        std::vector<std::u16string> lines;
        for (size_t i = 0; i < window.GetMessageList().GetMessageCount(); ++i)
            lines.push_back(window.GetMessageList().GetMessageText(i));
        return lines;
    }
};

TEST_F(ChatRoutingTest, AHostsLineReachesTheClientsWindow)
{
    BecomeServer();
    SetLocalPlayer(hero->GetObjectId());
    PlayerNetBasicInfo three;
    ObjectManager::Get()->GetObject<Player>(kChatThree)->GetPlayerNetBasicInfo(three);
    // Registers the remote player from its own net info; the loop that follows must leave both
    // players known to this machine's client manager, hence the count of 2.
    rules->GetPlayerManagerServer()->HandleNewPlayer(three);
    RunServerLoop();
    ASSERT_EQ(rules->GetPlayerManagerClient()->GetAllPlayersInGame().size(), 2u);

    UIChatWindow hostWindow;
    Type(hostWindow, u"/ALL hello over there");
    // The sends are kept because the same packets are fed to the client below.
    const std::vector<MachineSend> sent = RunServerLoop();
    ASSERT_EQ(TypesOf(sent), std::vector<int>{ChatPacket::kType});
    EXPECT_EQ(sent[0].destination, 3);
    hostWindow.Update(10);
    EXPECT_EQ(LinesOf(hostWindow), std::vector<std::u16string>{u"Host Hero: hello over there"})
        << "the host is among the recipients";

    // On the client: its own player, and the server's packet as it came.
    BecomeClient(3);
    // The local player changes along with the role, so the second window belongs to Three.
    SetLocalPlayer(kChatThree);
    UIChatWindow clientWindow;
    ReceiveFromServer(sent);
    clientWindow.Update(10);
    EXPECT_EQ(LinesOf(clientWindow), std::vector<std::u16string>{u"Host Hero: hello over there"});
    ASSERT_EQ(clientWindow.GetPopups().size(), 1u);
    EXPECT_EQ(clientWindow.GetPopups()[0].color, UIChatWindow::kAllColor);
}

} // namespace
} // namespace GAME
