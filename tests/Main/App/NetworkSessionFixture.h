#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Math/Vec3.h"
#include "Engine/Net/Packets/NetPacket.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/NetworkPacketCreator.h"
#include "Support/EngineFixture.h"
#include "Support/FakeClock.h"
#include "Support/Game/RecordingGameUI.h"
#include "Support/Game/RecordingInboundInterface.h"

namespace GAME {

class Entity;
class ArzWriter;
class NetworkControllerBase;
class Player;
class Region;
class RecordingConnectionManager;

// Object ids carry their creating host in the top four bits.
constexpr uint32_t HostId(uint32_t host, uint32_t serial)
{
    return host << 28 | serial;
}

// An engine over a record database of our own (an item, a monster, a hero, a plain record,
// a pet bonus), with one loaded region, recording connection managers, the program's packet
// factory, the game rules with a recording inbound interface and interface, and game time on
// a clock the test drives. Packets reach the controller as received bytes over the link of a
// given host.
class NetworkSessionFixture : public EngineFixture
{
protected:
    static constexpr const char* kItemRecord = "records\\items\\sword.dbr";
    static constexpr const char* kMonsterRecord = "records\\creatures\\wolf.dbr";
    static constexpr const char* kPlainRecord = "records\\misc\\note.dbr";
    static constexpr const char* kBonusRecord = "records\\skills\\petbonus.dbr";
    static constexpr const char* kHeroRecord = "records\\creatures\\hero.dbr";

    void SetUp() override;
    void TearDown() override;
    // More records of a test's own, written beside the fixture's.
    virtual void AddRecords(ArzWriter& /*writer*/) {}

    // Makes the role current on the engine and the rules, with the controller installed.
    void BecomeClient(NetworkControllerBase& controller, int localHost);
    void BecomeServer(NetworkControllerBase& controller);

    // The packet's bytes, received over the link of `sender`.
    void Deliver(NetPacket& packet, int sender);
    // The received bytes themselves, cut to `length`.
    void DeliverBytes(const std::vector<uint8_t>& bytes, int sender);

    // What was sent since the last Forget, as (type, destination); destination -1 is the
    // server or every host.
    std::vector<std::pair<int, int>> Sent() const;
    // The n-th packet sent, read back into a packet of its type.
    template <class T>
    std::unique_ptr<T> SentPacket(size_t index) const
    {
        auto packet = std::make_unique<T>();
        const std::vector<uint8_t> bytes = SentBytes(index);
        packet->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
        return packet;
    }
    std::vector<uint8_t> SentBytes(size_t index) const;
    void Forget();
    std::vector<std::string> TakeCalls();

    Player* MakePlayer(uint32_t id, const Vec3& position);
    Entity* MakeEntity(uint32_t id, const Vec3& position);
    // Advances game time.
    void Advance(int milliseconds);

    FakeClock clock;
    NetworkPacketCreator creator;
    GameEngine rules;
    RecordingInboundInterface* inbound = nullptr;
    RecordingGameUI ui;
    Region* region = nullptr;

private:
    RecordingConnectionManager* Recording() const;
    std::unique_ptr<GameEngineInboundInterface> ownInbound;
};

} // namespace GAME
