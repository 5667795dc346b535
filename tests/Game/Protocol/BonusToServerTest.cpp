#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/World/WorldVec3.h"
#include "Game/Attributes/Bonus.h"
#include "Game/Protocol/GameEngineInboundInterface.h"

namespace GAME {
// Named, not anonymous: the unity build joins the test files of a folder.
namespace BonusToServerTestLocal {

// The inbound interface, noting the bonuses its checks let through.
class BonusNotingInbound : public GameEngineInboundInterface
{
public:
    void HandleBonusToServer(const Bonus& bonus, const WorldVec3&, const uint32_t& player) override
    {
        passed.push_back({bonus, player});
    }
    struct Passed
    {
        Bonus bonus;
        uint32_t player;
    };
    std::vector<Passed> passed;
};

constexpr uint32_t BonusPlayerOf(uint32_t host, uint32_t serial)
{
    return host << 28 | serial;
}

// A bonus from a client is taken only for a character of the sending host,
// and only its gold: life, mana, points, experience, an effect or a claimed
// source never reach the server's bonus handler from a peer.
TEST(BonusToServerTest, APeerClaimsOnlyGoldAndOnlyForItsOwnCharacter)
{
    Bonus forged;
    forged.goldPoints = 250;
    forged.lifePoints = 500.0f;
    forged.lifePercent = 100.0f;
    forged.manaPoints = 300.0f;
    forged.manaPercent = 50.0f;
    forged.skillPoints = 9;
    forged.attributePoints = 9;
    forged.experiencePoints = 100000;
    forged.effectName = "Records/Effects/Glow.dbr";
    forged.source = BonusPlayerOf(0, 77);
    forged.recipient = BonusPlayerOf(1, 5);

    struct Case
    {
        const char* what;
        int host;
        uint32_t player;
        bool taken;
    };
    const Case cases[] = {
        {"its own character", 2, BonusPlayerOf(2, 5), true},
        {"another host's character", 2, BonusPlayerOf(1, 5), false},
        {"the server's character", 3, BonusPlayerOf(0, 1), false},
        {"no sender", -1, BonusPlayerOf(2, 5), false},
        {"no character", 0, 0, false},
    };
    for (const Case& c : cases) {
        BonusNotingInbound inbound;
        inbound.NoteGoldPickUp(c.player, 1000);
        EXPECT_EQ(inbound.ReceiveBonusToServer(c.host, forged, WorldVec3(), c.player), c.taken) << c.what;
        ASSERT_EQ(inbound.passed.size(), c.taken ? 1u : 0u) << c.what;
        if (!c.taken)
            continue;
        const Bonus& gold = inbound.passed[0].bonus;
        EXPECT_EQ(inbound.passed[0].player, c.player);
        EXPECT_EQ(gold.goldPoints, 250);
        EXPECT_EQ(gold.recipient, c.player);
        EXPECT_EQ(gold.source, 0u);
        EXPECT_EQ(gold.lifePoints + gold.lifePercent + gold.manaPoints + gold.manaPercent, 0.0f);
        EXPECT_EQ(gold.skillPoints + gold.attributePoints + gold.experiencePoints, 0);
        EXPECT_TRUE(gold.effectName.empty());
    }
}

// A client's gold claim counts only up to a pile the server saw its player
// pick up, and each pile once; the server's own claims (host 0) are its own.
TEST(BonusToServerTest, AClientClaimsOnlyTheGoldOfPilesItsPlayerPickedUp)
{
    const uint32_t player = BonusPlayerOf(2, 5);
    const auto claim = [&](BonusNotingInbound& inbound, int host, uint32_t who, int32_t gold) {
        Bonus bonus;
        bonus.goldPoints = gold;
        return inbound.ReceiveBonusToServer(host, bonus, WorldVec3(), who);
    };
    BonusNotingInbound inbound;
    EXPECT_FALSE(claim(inbound, 2, player, 10)) << "no pile picked up";

    inbound.NoteGoldPickUp(player, 40);
    inbound.NoteGoldPickUp(player, 15);
    inbound.NoteGoldPickUp(BonusPlayerOf(3, 1), 500);
    EXPECT_TRUE(claim(inbound, 2, player, 1000));
    EXPECT_TRUE(claim(inbound, 2, player, 5));
    EXPECT_FALSE(claim(inbound, 2, player, 5)) << "both piles are claimed";
    EXPECT_FALSE(claim(inbound, 2, player, -5));
    ASSERT_EQ(inbound.passed.size(), 2u);
    EXPECT_EQ(inbound.passed[0].bonus.goldPoints, 40) << "capped at the first pile";
    EXPECT_EQ(inbound.passed[1].bonus.goldPoints, 5) << "less than the pile is taken as asked";

    const uint32_t own = BonusPlayerOf(0, 3);
    EXPECT_TRUE(claim(inbound, 0, own, 70));
    EXPECT_EQ(inbound.passed.back().bonus.goldPoints, 70);
}

} // namespace BonusToServerTestLocal
} // namespace GAME
