// The game's action and command packets (types 75 to 92, 94 to 127 and 137 to
// 148) read from their received bytes and written again, as a server does with
// each one it relays: a packet object made by type, CopyInbound, then
// PrepareOutBuffer. The baseline copies the same bytes twice with memcpy (in,
// then out). The mix is seeded, with the values a game sends: characters and
// items of two hosts, positions within a region, one to four targets, short
// tags, record names from the database's string table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Math/IntVec3.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Protocol/ActionPackets.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Support/GamePacketBytes.h"
#include "Support/WorldBuilder.h"
#include "Writers/ArzWriter.h"

namespace {

using namespace GAME;
namespace G = GamePacketBytes;
using Bytes = std::vector<uint8_t>;

// The type draw in Make has 64 equally likely outcomes, so 4096 packets hold about 64 of each
// type.
constexpr int kPackets = 4096;
// The constructor writes each path into the archive and then looks it up by the same spelling, so
// a path added here needs no other change to appear in the packets.
const char* const kRecords[] = {"records\\skills\\fire.dbr", "records\\items\\sword.dbr", "records\\items\\ring.dbr",
                                "records\\skills\\buffs\\haste.dbr"};

// The world and record database the packets name, current while the program runs.
class PacketBench
{
public:
    // Hands the object manager the bench's own archive. The manager is given a pointer to this
    // object, so it has to live as long as packets are read.
    class DatabaseHooks : public ObjectManagerHooks
    {
    public:
        DatabaseArchive* GetDatabaseArchive() override { return &archive; }
        DatabaseArchive archive;
    };

    // The order matters: Make uses region and names, so the archive, the hooks, the world and the
    // region index must all be in place before the first packet is made. With names still empty,
    // the draw of a name would divide by zero.
    PacketBench()
    {
        ArzWriter writer;
        for (const char* path : kRecords)
            writer.AddRecord(path, ArzRecord(writer).Strings("Class", {"Item"}));
        const Bytes database = writer.Build();
        hooks.archive.Load(database.data(), static_cast<uint32_t>(database.size()), false);
        ObjectManager::Get()->SetHooks(&hooks);
        World::SetCurrent(&world);
        region = world.GetRegionIndex(build.Loaded("bench", IntVec3(0, 0, 0)));
        for (const char* path : kRecords)
            names.push_back(static_cast<uint32_t>(hooks.archive.GetStringId(path)));
        // The seed is fixed, so one build makes the same mix at every run. Many calls in Make draw
        // several arguments at once, and C++ leaves their order open, so another compiler may give
        // other packets.
        std::mt19937 random(20261217u);
        for (int i = 0; i < kPackets; ++i)
            packets.push_back(Make(random));
    }

    // Filled once by the constructor and only read afterwards, so both benchmarks work on the same
    // bytes.
    std::vector<Bytes> packets;

private:
    // Builds one packet from the next draws. All packets share one generator, so a draw added or
    // removed here changes every packet that follows.
    Bytes Make(std::mt19937& random) const
    {
        // Gives 0 to below - 1; below must not be zero.
        const auto pick = [&](uint32_t below) { return static_cast<uint32_t>(random() % below); };
        // Bit 28 is the host, 0 or 1, and the low bits are 1 to 4000: draws of 1 and 41 give
        // 0x1000002A. An id is never 0, so the cases that send 0 in place of an id stay distinct
        // from it.
        const auto id = [&] { return (pick(2) << 28) | (1 + pick(4000)); };
        const auto spot = [&] {
            return G::Spot{region, (pick(20000) - 10000) / 100.0f, pick(400) / 100.0f, (pick(20000) - 10000) / 100.0f};
        };
        const auto place = [&] { return G::Place{spot()}; };
        // One to four ids, never an empty list; the same id may come twice.
        const auto ids = [&] {
            std::vector<uint32_t> list(1 + pick(4));
            for (uint32_t& value : list)
                value = id();
            return list;
        };
        const auto name = [&] { return names[pick(static_cast<uint32_t>(names.size()))]; };
        // One packet in four gets a pre-move. It is drawn before the type is known, so the types
        // that carry none use up the draws as well.
        const G::MaybePreMove pre =
            pick(4) == 0 ? G::MaybePreMove(G::PreMove{spot(), id(), pick(40), 1.0f + pick(300) / 100.0f}) : std::nullopt;
        const uint32_t actor = id();
        const int choice = static_cast<int>(pick(18 + 34 + 12));
        // Maps 0 to 63 onto the three ranges without their gaps: 0 to 17 become 75 to 92, 18 to 51
        // become 94 to 127, 52 to 63 become 137 to 148. So 20 gives 96 and 52 gives 137. A change
        // to a range must also change the sum in the draw above.
        const int type = choice < 18 ? 75 + choice : choice < 52 ? 94 + (choice - 18) : 137 + (choice - 52);
        switch (type) {
        case 75: return G::IdleAction(pre, actor, spot());
        case 76: return G::LongIdleAction(pre, actor, spot());
        case 77: return G::MoveTo(pre, actor, id(), spot(), spot(), pick(40), 2.5f, static_cast<uint8_t>(pick(20)));
        case 78: return G::Walk(pre, actor, id(), spot(), spot());
        case 79: return G::PickUpItem(pre, actor, id(), spot());
        case 80: return G::UseItem(pre, actor, id(), spot());
        case 81: return G::Attack(pre, actor, id(), spot(), pick(40), static_cast<uint16_t>(random()), spot());
        case 82: case 83: case 84: case 85: return G::Reaction(type, actor);
        case 86: return G::Die(pre, actor, ids());
        case 87: case 88: case 90: return G::TargetAction(type, pre, actor, id());
        case 89: return G::PlayAnimation(pre, actor, static_cast<int32_t>(pick(30)), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 1.0f, pick(2) == 0, pick(4));
        case 91: return G::SpawnAction(pre, actor);
        case 92: return G::Respawn(pre, actor, place());
        case 94: return G::AttachItem(actor, id(), static_cast<int32_t>(pick(12)));
        case 97: return G::UseItemCommand(actor, id(), pick(2) == 0);
        case 98: return G::UseRelic(actor, id(), id());
        case 99: return G::PickupItem(actor, id());
        case 100: return G::CreateRemoveSkillBuff({actor, pick(40), pick(20), pick(5), pick(5), name(), name(), name(), static_cast<int32_t>(pick(30000)), id()});
        // One time in three the target list is empty, the only case here that sends no targets in
        // a list.
        case 101: return G::SkillTargetResultCommand({actor, pick(40), static_cast<uint16_t>(random()), id(), pick(2) == 0, place(), static_cast<int32_t>(pick(3)), pick(3) == 0 ? std::vector<uint32_t>() : ids()});
        case 108: case 110: return G::ParentAndI32(type, actor, static_cast<int32_t>(pick(20)));
        case 116: return G::CreateProjectile({actor, pick(40), id(), id(), place(), pick(2) == 0 ? 0 : id(), spot(), static_cast<uint16_t>(random()), static_cast<int32_t>(pick(3))});
        case 117: {
            G::SpawnObjects spawn{actor, pick(40), place(), id(), {}, ids(), static_cast<uint16_t>(random())};
            // One place for each spawned id, so the two lists have the same length.
            for (size_t i = 0; i < spawn.spawnIds.size(); ++i)
                spawn.spawnCoords.push_back(place());
            return G::SpawnObject(spawn);
        }
        case 118: return G::SkillStateUpdate(actor, pick(40), static_cast<int32_t>(pick(20)), pick(2) == 0);
        case 119: return G::SkillActiveStateUpdate(actor, pick(40), static_cast<int32_t>(pick(5)), pick(2) == 0, pick(2) == 0);
        case 121: return G::AddInventoryItem(actor, {id(), {name(), std::nullopt, std::nullopt, std::nullopt, std::nullopt}, static_cast<uint16_t>(random()), pick(3)});
        case 122: return G::CreateArtifact({actor, id(), name(), name(), static_cast<uint16_t>(random()), id(), {id(), id(), 0}, pick(5000)});
        case 123: return G::EnchanterRecovery(actor, id(), id(), pick(2));
        case 124: return G::FixedItemStateChange(actor, pick(6), pick(2) == 0 ? 0 : id(), true);
        case 125: case 126: return G::FixedItemTargets(type, actor, id(), ids());
        case 127: return G::StrategicMovementTarget(actor, ids());
        case 138: return G::RequestAllyAttack(actor, id(), id());
        case 139: return G::RequestAllyMove(actor, id(), spot());
        case 140: case 146: case 147: return G::ParentAndFlag(type, actor, pick(2) == 0);
        case 141: return G::StartStopDamageEffect(actor, pick(2) == 0, static_cast<int32_t>(pick(20)));
        case 142: return G::ActivateSkill(actor, pick(40), id(), spot(), pick(2) == 0 ? "" : "Release");
        case 143: return G::QuestMoveCompleted(actor, "tagWalkDone");
        case 144: return G::QuestAnimationCompleted(actor, "tagBowDone");
        case 148: return G::SetTeam(actor, pick(4), pick(4), true);
        case 95: case 96: case 120: case 137: return G::ParentAndU32(type, actor, id());
        // Takes the types of the mix without a case of their own: 102 to 107, 109, 111 to 115 and
        // 145.
        default: return G::ParentOnly(type, actor);
        }
    }

    DatabaseHooks hooks;
    World world;
    // Built from world, so it must stay declared after it: members are made in the order of their
    // declaration.
    WorldBuilder build{world};
    int region = 0;
    std::vector<uint32_t> names;
};

PacketBench& Bench()
{
    // Made at the first call. Both benchmarks call this before their timed loops, so the building
    // of the mix is not timed.
    static PacketBench bench;
    return bench;
}

// Tries the action packets first and the command packets when that gives null. The caller owns the
// packet. Callers use the result unchecked, so every type in the mix must be known to one of the
// two.
std::unique_ptr<NetPacket> MakeByType(PACKET_TYPE type)
{
    if (NetPacket* action = CreateCharacterActionPacket(type))
        return std::unique_ptr<NetPacket>(action);
    return std::unique_ptr<NetPacket>(CreateConfigCmdPacket(type));
}

void DecodeEncode(benchmark::State& state)
{
    const std::vector<Bytes>& packets = Bench().packets;
    int64_t bytes = 0;
    for (const Bytes& packet : packets) {
        // The type is read from the packet's third byte.
        std::unique_ptr<NetPacket> read = MakeByType(static_cast<PACKET_TYPE>(packet[2]));
        read->CopyInbound(packet.data(), static_cast<int>(packet.size()));
        // Every packet of the mix must come back byte for byte.
        if (read->PrepareOutBuffer() != packet.size() ||
            std::memcmp(read->GetOutBuffer(), packet.data(), packet.size()) != 0) {
            // Stops before the timed loop, so no time is reported for a codec that alters its
            // packets.
            state.SkipWithError("a packet of the mix does not come back as it was read");
            return;
        }
        bytes += static_cast<int64_t>(packet.size());
    }
    for (auto _ : state) {
        for (const Bytes& packet : packets) {
            // The packet's allocation and its deletion at the end of each pass are timed along
            // with the reading and writing.
            std::unique_ptr<NetPacket> read = MakeByType(static_cast<PACKET_TYPE>(packet[2]));
            read->CopyInbound(packet.data(), static_cast<int>(packet.size()));
            benchmark::DoNotOptimize(read->PrepareOutBuffer());
            benchmark::DoNotOptimize(read->GetOutBuffer());
        }
    }
    // Each packet's bytes count once, though they are both read and written. CopyTwice counts the
    // same way, so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * bytes);
}

void CopyTwice(benchmark::State& state)
{
    const std::vector<Bytes>& packets = Bench().packets;
    int64_t bytes = 0;
    for (const Bytes& packet : packets)
        bytes += static_cast<int64_t>(packet.size());
    // Both buffers are made once, outside the timing. The copies do not check lengths, so no
    // packet of the mix may exceed 2048 bytes.
    std::vector<uint8_t> in(2048);
    std::vector<uint8_t> out(2048);
    for (auto _ : state) {
        for (const Bytes& packet : packets) {
            std::memcpy(in.data(), packet.data(), packet.size());
            // Keeps the compiler from folding the two copies into one.
            benchmark::ClobberMemory();
            std::memcpy(out.data(), in.data(), packet.size());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

} // namespace

BENCHMARK(DecodeEncode)->Name("ActionCommandPackets/Ours");
BENCHMARK(CopyTwice)->Name("ActionCommandPackets/Baseline");
