#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Rules/PlayerNetInfo.h"
#include "PlayerHudFixture.h"
#include "Support/Game/RecordingInboundInterface.h"

namespace GAME {

// One chat line the rules were asked to send, whole.
struct SentChatLine
{
    std::u16string sender;
    std::u16string text;
    int type = 0;
    std::vector<uint32_t> recipients;
    bool operator==(const SentChatLine&) const = default;
};

// The network interface of the social windows' tests: keeps every chat line whole and notes
// party changes and invitations ("AddPlayerToParty player party").
class SocialRecordingInterface : public RecordingInboundInterface
{
public:
    void HandleChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t kind,
                           std::vector<uint32_t> recipients) override
    {
        sent.push_back({sender, text, kind, std::move(recipients)});
    }

    std::vector<SentChatLine> sent;
};

// The headless engine of the HUD tests with game rules of their own, no hero object, a player
// list made by the test and the recording network interface in place of the role's. Texts of
// the chat commands and the party window are in the language table.
class SocialWindowFixture : public PlayerHudFixture
{
protected:
    static constexpr const char* kStyle = "Records/Test/Social/Style.dbr";

    void SetUp() override;
    void TearDown() override;

    // The player list as the server would send it; the first is this machine's player.
    void SetPlayers(const std::vector<PlayerNetBasicInfo>& players);
    static PlayerNetBasicInfo Entry(uint32_t id, const std::u16string& name, int32_t party = 0);

    SocialRecordingInterface network;
};

} // namespace GAME
