#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Net/Packets/NetPacket.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Creatures/Monster.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EngineFixture.h"
#include "Support/EntityTestPeer.h"
#include "Support/GameRecordWriter.h"
#include "Support/RecordingConnectionManager.h"

namespace GAME {
namespace {

enum class PetStanceRole
{
    Single,
    Server,
    Client,
};

// A hero and a pet with all three controllers, made in single play; the engine and the rules
// then take the role a case asks for, what they send kept by a recording connection manager.
class PlayerPetStanceTest : public InitializedEngineFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(InitializedEngineFixture::SetUp());
        for (const char* stance : {"Base", "Aggressive", "Defensive"})
            records.Record(std::string("Records/Controllers/Pet/") + stance + ".dbr",
                           {{"Class", std::string("ControllerMonster")}});
        records.Record("Records/Creatures/Wolf.dbr",
                       {{"Class", std::string("Monster")},
                        {"controller", std::string("Records/Controllers/Pet/Base.dbr")},
                        {"controllerAggressive", std::string("Records/Controllers/Pet/Aggressive.dbr")},
                        {"controllerDefensive", std::string("Records/Controllers/Pet/Defensive.dbr")}});
        records.Record("Records/Creatures/Hero.dbr", {{"Class", std::string("Player")}});
        ASSERT_TRUE(records.Mount());
        RecordingConnectionManager::Install(*engine);
        rules = std::make_unique<GameEngine>();
        gGameEngine = rules.get();
    }
    void TearDown() override
    {
        engine->SetAsNetworkStub();
        DestroyAllObjects();
        if (gGameEngine == rules.get())
            gGameEngine = nullptr;
        rules.reset();
        InitializedEngineFixture::TearDown();
    }

    void Become(PetStanceRole role)
    {
        if (role == PetStanceRole::Client) {
            engine->SetAsNetworkClient();
            rules->SetAsNetworkClient();
        } else if (role == PetStanceRole::Server) {
            engine->SetAsNetworkServer();
            rules->SetAsNetworkServer();
        }
    }

    struct Stance
    {
        uint32_t pet;
        int32_t type;
    };
    // The stance packets the role sent, decoded; the queue is emptied.
    std::vector<Stance> TakeStances()
    {
        std::vector<Stance> stances;
        RecordingConnectionManager* connection = RecordingConnectionManager::Active(*engine);
        if (connection == nullptr)
            return stances;
        for (const std::vector<uint8_t>& bytes : connection->GetOutgoingPackets()) {
            NetPacketHeader header;
            header.Deserialize(bytes.data());
            if (static_cast<int>(header.type) != MonsterUseControllerPacket::kType)
                continue;
            MonsterUseControllerPacket packet;
            packet.CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
            stances.push_back({packet.objectId, packet.controllerType});
        }
        connection->Update(0);
        return stances;
    }

    GameRecordWriter records;
    std::unique_ptr<GameEngine> rules;
};

// A stance chosen for a spawning skill's pets reaches each fresh pet of that skill: applied at
// once on a server and in single play, asked of the server (packet 70, its type one byte) on a
// client, whose copy of the pet keeps its controller until the server's own changes reach it.
// A pet of a skill without a chosen stance keeps its controller everywhere and nothing is sent.
TEST_F(PlayerPetStanceTest, AFreshPetTakesItsChosenStanceHereOrThroughTheServer)
{
    constexpr uint32_t kWolfSkill = 7;
    constexpr uint32_t kOtherSkill = 8;
    struct Case
    {
        const char* name;
        PetStanceRole role;
        uint32_t chosenFor;
        uint8_t type;
        Monster::ControllerType applied; // the pet's controller afterwards
        bool asked;                      // a packet went to the server
    };
    const Case cases[] = {
            {"single aggressive", PetStanceRole::Single, kWolfSkill, 1, Monster::ControllerTypeAggressive, false},
            {"single normal", PetStanceRole::Single, kWolfSkill, 0, Monster::ControllerTypeBase, false},
            {"server defensive", PetStanceRole::Server, kWolfSkill, 2, Monster::ControllerTypeDefensive, false},
            {"client aggressive", PetStanceRole::Client, kWolfSkill, 1, Monster::ControllerTypeBase, true},
            {"client defensive", PetStanceRole::Client, kWolfSkill, 2, Monster::ControllerTypeBase, true},
            {"single, another skill's", PetStanceRole::Single, kOtherSkill, 1, Monster::ControllerTypeBase, false},
            {"client, another skill's", PetStanceRole::Client, kOtherSkill, 2, Monster::ControllerTypeBase, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->SetAsNetworkStub();
        rules->SetAsNetworkStub();
        auto* hero = ObjectManager::Get()->CreateObjectFromFile<Player>("Records/Creatures/Hero.dbr");
        auto* pet = ObjectManager::Get()->CreateObjectFromFile<Monster>("Records/Creatures/Wolf.dbr");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(pet, nullptr);
        ASSERT_NE(pet->GetControllerIdOfType(Monster::ControllerTypeDefensive), 0u);
        // A fresh pet drives with its normal controller; for the case that chooses "normal", it
        // was made aggressive first, so that the choice is a change.
        pet->UseController(c.type == 0 ? Monster::ControllerTypeAggressive : Monster::ControllerTypeBase);
        Become(c.role);
        TakeStances();

        hero->SetPetControllerType(c.chosenFor, c.type);
        const uint32_t before = pet->GetControllerId();
        hero->PostPetSpawn(kWolfSkill, pet);

        const bool appliedHere = !c.asked && c.chosenFor == kWolfSkill;
        EXPECT_EQ(pet->GetControllerId(), appliedHere ? pet->GetControllerIdOfType(c.applied) : before);
        if (appliedHere) {
            EXPECT_NE(pet->GetControllerId(), before) << "a change";
        }
        const std::vector<Stance> sent = TakeStances();
        ASSERT_EQ(sent.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(sent[0].pet, pet->GetObjectId());
            EXPECT_EQ(sent[0].type, c.type);
        }
        hero->PostPetSpawn(kWolfSkill, nullptr); // no pet: nothing, and no fault
        EXPECT_TRUE(TakeStances().empty());
    }
}

} // namespace
} // namespace GAME
