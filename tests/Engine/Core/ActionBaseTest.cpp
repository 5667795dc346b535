#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/ActorConfigCommand.h"
#include "Engine/Core/CharacterAction.h"
#include "Engine/Net/NetPacket.h"
#include "Engine/Scene/Actor.h"

namespace GAME {
namespace {

// What happened to the commands, actions and packets of one test.
struct Record
{
    int executed = 0;
    int commandsDeleted = 0;
    int actionsDeleted = 0;
    int packetsMade = 0;
    int packetsDeleted = 0;
};

class RecordedPacket : public NetPacket
{
public:
    explicit RecordedPacket(Record& record_) : NetPacket(static_cast<PACKET_TYPE>(94)), record(record_)
    {
        ++record.packetsMade;
    }
    ~RecordedPacket() override { ++record.packetsDeleted; }

private:
    Record& record;
};

class RecordedCommand : public ActorConfigCommand
{
public:
    RecordedCommand(uint32_t parentId, Record& record_, bool network, bool withPacket)
        : ActorConfigCommand(parentId), record(record_), packet(withPacket)
    {
        SetSupportsNetwork(network);
    }
    ~RecordedCommand() override { ++record.commandsDeleted; }

    void Execute() override { ++record.executed; }
    NetPacket* GetNetPacket() override { return packet ? new RecordedPacket(record) : nullptr; }

private:
    Record& record;
    bool packet;
};

// The game's actions keep their parent id and type themselves.
class RecordedAction : public CharacterAction
{
public:
    RecordedAction(uint32_t parentId_, Record& record_, bool withPacket)
        : CharacterAction(parentId_), parentId(parentId_), record(record_), packet(withPacket)
    {
    }
    ~RecordedAction() override { ++record.actionsDeleted; }

    void Execute() override { ++record.executed; }
    void AnimationCallback(const Name&) override {}
    void Finish() override {}
    void PendingActionAborted() override {}
    void ActionAborted() override {}
    bool IsActive() override { return false; }
    NetPacket* GetNetPacket() override { return packet ? new RecordedPacket(record) : nullptr; }
    void SetPreMoveData(const WorldVec3&, unsigned, unsigned, float) override {}
    void LoadPreMoveData(CharacterActionPacket*) override {}
    bool SupportsNetwork() override { return true; }
    CharacterActionType GetType() override { return static_cast<CharacterActionType>(4); }
    CharacterAction* GetPreAction() override { return nullptr; }
    float GetBlendTime() override { return 0.0f; }
    unsigned GetParentId() override { return parentId; }
    std::string ToString() const override { return "RecordedAction"; }

private:
    uint32_t parentId;
    Record& record;
    bool packet;
};

TEST(ActionBaseTest, ConfigCommandBaseKeepsParentAndNetworkFlag)
{
    ActorConfigCommand plain(77);
    EXPECT_EQ(plain.GetParentId(), 77u);
    EXPECT_FALSE(plain.SupportsNetwork());
    EXPECT_EQ(plain.GetNetPacket(), nullptr);

    Record record;
    RecordedCommand networked(12, record, true, false);
    ActorConfigCommand copy(networked);
    EXPECT_EQ(copy.GetParentId(), 12u);
    EXPECT_TRUE(copy.SupportsNetwork());
    copy = plain;
    EXPECT_EQ(copy.GetParentId(), 77u);
    EXPECT_FALSE(copy.SupportsNetwork());
}

TEST(ActionBaseTest, OfflineEnqueueExecutesAndDeletesEveryCommand)
{
    Actor actor;
    Record record;
    EXPECT_TRUE(actor.Enqueue(new RecordedCommand(1, record, false, false)));
    EXPECT_TRUE(actor.Enqueue(new RecordedCommand(1, record, true, true)));
    EXPECT_TRUE(actor.Enqueue(nullptr));
    EXPECT_EQ(record.executed, 2);
    EXPECT_EQ(record.commandsDeleted, 2);
    EXPECT_EQ(record.packetsMade, 0);
}

TEST(ActionBaseTest, ActionTypeIsCarriedAsTheGameDefinesIt)
{
    Record record;
    {
        RecordedAction action(9, record, false);
        CharacterAction& base = action;
        EXPECT_EQ(static_cast<int32_t>(base.GetType()), 4);
        EXPECT_EQ(base.GetParentId(), 9u);
        EXPECT_EQ(base.GetNetPacket(), nullptr);
    }
    EXPECT_EQ(record.actionsDeleted, 1);
}

} // namespace
} // namespace GAME
