#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Protocol/GameNetPacket.h"
#include "Game/Protocol/MessagePeerRule.h"
#include "Support/PacketBytes.h"
#include "Support/PacketNamesWorld.h"

namespace GAME {
namespace {

// Answers every question of a client's claims the same way and counts the questions.
class AnsweringClaims final : public ClientClaimCheck
{
public:
    explicit AnsweringClaims(bool answer) : answer(answer) {}

    bool IsSendersPlayer(uint32_t) const override { return Ask(); }
    bool IsSendersPlayerHere(uint32_t) const override { return Ask(); }
    bool SendersPlayerHolds(uint32_t, const ItemReplicaInfo&) const override { return Ask(); }
    bool SenderLeadsPet(uint32_t) const override { return Ask(); }
    bool SenderMayCommand(uint32_t) const override { return Ask(); }
    bool IsMerchant(uint32_t) const override { return Ask(); }
    bool TakeBoughtItem(uint32_t, const ItemReplicaInfo&) override { return Ask(); }
    bool TakeTradeGold(uint32_t, int32_t) override { return Ask(); }

    mutable int asked = 0;

private:
    bool Ask() const
    {
        ++asked;
        return answer;
    }
    bool answer;
};

class MessagePeerRuleTest : public PacketNamesWorld
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(InstallNamesAndWorld({"records\\items\\sword.dbr"})); }

    // A blank message as a receiver has it: read whole from its own bytes.
    static std::unique_ptr<NetPacket> Arrived(int type)
    {
        std::unique_ptr<NetPacket> sent(CreateGameMessagePacket(static_cast<PACKET_TYPE>(type)));
        if (sent == nullptr)
            return nullptr;
        const std::vector<uint8_t> bytes = BytesOf(*sent);
        std::unique_ptr<NetPacket> arrived(CreateGameMessagePacket(static_cast<PACKET_TYPE>(type)));
        arrived->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        return arrived;
    }
};

// Every message class the factory makes says whether a client may send it. A class whose
// blank message is answered without a claim asked is on one of two lists here, so that a new
// one is put on the right list knowingly: what a client may send claiming nothing, and what
// only the server says. Any other class is refused when the server denies its claims.
TEST_F(MessagePeerRuleTest, EveryMessageClassStatesWhoMaySendIt)
{
    // 32: a blank item is dropped into the world, for no player.
    const std::set<int> anyClient = {20, 25, 26, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37, 38, 47,
                                     48, 49, 50, 51, 52, 53, 67, 68, 72, 73, 128, 129, 130};
    const std::set<int> serverOnly = {21, 23, 57, 58, 59, 60, 61, 71, 135};
    std::set<int> freeFound;
    std::set<int> serverOnlyFound;
    int classes = 0;
    for (int type = 0; type < 150; ++type) {
        std::unique_ptr<NetPacket> packet = Arrived(type);
        if (packet == nullptr)
            continue;
        ++classes;
        const auto* rule = dynamic_cast<const MessagePeerRule*>(packet.get());
        ASSERT_NE(rule, nullptr) << "type " << type;
        AnsweringClaims yes(true);
        AnsweringClaims no(false);
        const bool takenOnYes = rule->MayComeFromClient(yes);
        const bool takenOnNo = rule->MayComeFromClient(no);
        if (yes.asked == 0 && no.asked == 0) {
            EXPECT_EQ(takenOnYes, takenOnNo) << "type " << type;
            (takenOnYes ? freeFound : serverOnlyFound).insert(type);
        } else {
            // A claim the server denies is refused.
            EXPECT_FALSE(takenOnNo) << "type " << type;
            EXPECT_GT(no.asked, 0) << "type " << type;
        }
    }
    EXPECT_EQ(classes, 60);
    EXPECT_EQ(freeFound, anyClient);
    EXPECT_EQ(serverOnlyFound, serverOnly);
}

} // namespace
} // namespace GAME
