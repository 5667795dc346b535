// The command, action, player and message packets against bytes spelt from
// their documented layouts (Support/GamePacketBytes): each golden packet reads
// back into the fields it was spelt from, and the packet class writes exactly
// those bytes again, both from the read packet and from one filled by hand.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Math/IntVec3.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Protocol/ActionPackets.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Protocol/GameNetPacket.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TravelPackets.h"
#include "Support/GamePacketBytes.h"
#include "Support/PacketBytes.h"
#include "Support/PacketNamesWorld.h"
#include "Support/WorldBuilder.h"
#include "Writers/ArzWriter.h"

namespace GAME {
namespace {

namespace G = GamePacketBytes;
using Bytes = std::vector<uint8_t>;

// Ids are written low byte first, so the hero appears in the packets as 05 00 00 10 and the wolf
// as 06 09 00 00. Keeping them different makes two swapped id fields visible.
constexpr uint32_t kGoldenHero = 0x10000005u;
constexpr uint32_t kGoldenWolf = 0x00000906u;
constexpr uint32_t kGoldenItem = 0x20000011u;
constexpr uint32_t kGoldenOther = 0x7ffffff3u;

// These names must be in the installed string table before any row is built, because packets carry
// their index and not their text. SetUp() installs all three.
const char kGoldenFire[] = "records\\skills\\fire.dbr";
const char kGoldenSword[] = "records\\items\\sword.dbr";
const char kGoldenAffix[] = "records\\items\\affix.dbr";

// NetPacket is tried as each family in turn, because completeness is asked of the family class. A
// packet of no known family counts as incomplete, which makes its row fail instead of passing
// unchecked. The spawn packet has a branch of its own.
bool IsGoldenComplete(const NetPacket& packet)
{
    if (const auto* action = dynamic_cast<const GameCharacterActionPacket*>(&packet))
        return action->IsComplete();
    if (const auto* command = dynamic_cast<const ConfigCmdPacket*>(&packet))
        return command->IsComplete();
    if (const auto* message = dynamic_cast<const GameNetPacket*>(&packet))
        return message->IsComplete();
    if (const auto* spawn = dynamic_cast<const SpawnPlayerPacket*>(&packet))
        return spawn->IsComplete();
    return false;
}

// A received packet of that type, as the program's factory makes it, filled from the bytes.
std::unique_ptr<NetPacket> ReceiveGolden(const Bytes& bytes)
{
    // The type is the third byte of the header, after the two bytes of the size. at() throws on a
    // buffer too short to hold it.
    const auto type = static_cast<PACKET_TYPE>(bytes.at(2));
    // Each factory is asked only if the one before returned null, so the first that knows the type
    // makes the packet. If none does, the result is null and the caller has to check for it.
    std::unique_ptr<NetPacket> packet(CreateCharacterActionPacket(type));
    if (packet == nullptr)
        packet.reset(CreateConfigCmdPacket(type));
    if (packet == nullptr)
        packet.reset(CreateGameMessagePacket(type));
    if (packet != nullptr)
        packet->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
    return packet;
}

// Receives a packet and hands it on as its concrete class, or returns null if the bytes make no
// packet or one of another class.
template <class T>
std::unique_ptr<T> ReceiveGoldenAs(const Bytes& bytes)
{
    std::unique_ptr<NetPacket> packet = ReceiveGolden(bytes);
    T* typed = dynamic_cast<T*>(packet.get());
    // Ownership is let go only after the cast succeeded. On a mismatch the first pointer still
    // owns the packet and deletes it, and on success the new pointer is the sole owner.
    if (typed != nullptr)
        packet.release();
    return std::unique_ptr<T>(typed);
}

// Where two byte strings first differ, for a readable failure.
std::string GoldenFirstDifference(const Bytes& got, const Bytes& want)
{
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    // Both strings ended together without a difference. If only one has ended, the text below
    // reports "end" for it.
    if (at == got.size() && at == want.size())
        return "same";
    // For {1, 2} against {1, 3} the result is "offset 1: 2 against 3"; for {1} against {1, 3} it
    // is "offset 1: end against 3".
    const auto byte = [](const Bytes& bytes, size_t i) { return i < bytes.size() ? std::to_string(bytes[i]) : "end"; };
    return "offset " + std::to_string(at) + ": " + byte(got, at) + " against " + byte(want, at);
}

Bytes GoldenPayload(const Bytes& packet)
{
    // Cuts off the 16 header bytes. The packet must be at least that long, or the range would
    // start past its end.
    return Bytes(packet.begin() + 16, packet.end());
}

// The describer's header section for a packet of that size and type name.
std::string GoldenHeaderText(size_t size, const std::string& typeName)
{
    // The size counts the header too, so a packet without payload says 16. Host, sequence number
    // and the rest stay at zero because these packets never go through a connection. The tests
    // compare this text whole, line ends included.
    return "0,PacketHeader:\r\n    PacketSize: " + std::to_string(size) + "\r\n    PacketType: " + typeName +
           "\r\n    HostID: 0\r\n    Sequence Number: 0\r\n    IsOutOfBand: false\r\nAuth0: 0\r\nAuth1: 0\r\n\r\n";
}

// One packet told twice: as bytes spelt by the helpers and as a function that fills the packet
// class. The function returns a new object that the caller has to delete, and it must set the same
// values as the spelt bytes or the row fails.
struct GoldenCase
{
    const char* name;
    Bytes golden;
    // The packet a sender fills with the same values.
    std::function<NetPacket*()> filled;
};

// Record names travel as string-table indices, so a database of our own names
// them; positions travel by region index, so a world of two regions is current.
class GamePacketGoldenTest : public PacketNamesWorld
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside the helper only leaves the helper, so this wrapper is needed to
        // stop the setup here when names or world are missing.
        ASSERT_NO_FATAL_FAILURE(InstallNamesAndWorld({kGoldenSword, kGoldenAffix, kGoldenFire}));
        // The rows spell positions with this index, so it must be known before any of the case
        // functions runs. That is why they are member functions called from the test bodies and
        // not constant tables.
        regionIndex = world.GetRegionIndex(region);
        ASSERT_GE(regionIndex, 0);
    }

    uint32_t Index(const char* name) const { return NameIndex(name); }

    // A position in the second region, as spelt and as the game holds it.
    G::Spot Spot(float x, float y, float z) const { return G::Spot{regionIndex, x, y, z}; }
    // Turns a spelt position into the game's own. A spot without a region becomes the default
    // position, and any other is put in the fixture's region whatever index it names, so spots
    // should come from Spot() to agree with their bytes.
    WorldVec3 At(const G::Spot& spot) const
    {
        if (spot.region == G::kNoRegion)
            return WorldVec3();
        return WorldVec3(region, Vec3(spot.x, spot.y, spot.z));
    }
    // Leaves the rotation at the helper's default; rows that need another one spell its nine
    // numbers out.
    G::Place Place(float x, float y, float z) const { return G::Place{Spot(x, y, z)}; }
    WorldCoords At(const G::Place& place) const
    {
        // The nine numbers are three axis vectors in a row, so {0, 0, -1, 0, 1, 0, 1, 0, 0} gives
        // (0, 0, -1), (0, 1, 0) and (1, 0, 0).
        const auto& r = place.rotation;
        return WorldCoords(At(place.origin), Vec3(r[0], r[1], r[2]), Vec3(r[3], r[4], r[5]), Vec3(r[6], r[7], r[8]));
    }
    G::PreMove PreMove() const { return G::PreMove{Spot(4.5f, 0.0f, -3.25f), kGoldenWolf, 7, 2.5f}; }
    // Fills the packet from the same PreMove() values that the golden bytes are spelt from, so the
    // two cannot drift apart. The flag has to be set along with the values, since it decides
    // whether they are written at all.
    void SetPreMove(GameCharacterActionPacket& packet) const
    {
        const G::PreMove pre = PreMove();
        packet.hasPreMoveData = true;
        packet.preMoveTarget = At(pre.location);
        packet.preMoveTargetId = pre.targetId;
        packet.preMoveSkillId = pre.skillNumber;
        packet.preMoveSpeed = pre.speed;
    }

    std::vector<GoldenCase> ActionCases() const;
    std::vector<GoldenCase> CommandCases() const;
    std::vector<GoldenCase> MessageCases() const;

    int regionIndex = 0;
};

// Rows for the actions. Some carry pre-move data and others do not, so both settings of the
// leading flag byte are exercised.
std::vector<GoldenCase> GamePacketGoldenTest::ActionCases() const
{
    const G::Spot here = Spot(1.5f, 0.0f, 2.25f);
    // 300.5 and 40000 are beyond what a signed byte can hold as the whole part, so this position
    // cannot travel in the compact form pinned further down, while the other two positions can.
    const G::Spot far = Spot(300.5f, -2.0f, 40000.0f);
    const G::Spot there = Spot(-9.75f, 1.0f, 100.0f);
    // Sixteen different bytes, so any mix-up of their order shows. The last has its top bit set,
    // which matters when the bytes are joined into words below.
    const std::array<uint8_t, 16> digest = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xf0};
    const G::Place respawnAt{Spot(12.0f, 0.5f, -6.0f), {0, 0, -1, 0, 1, 0, 1, 0, 0}};
    // Sets what the actions have in common and returns the pointer with its concrete type, so a
    // row can go on to fill that type's own fields. The flag passed here must match the row's
    // spelt bytes, PreMove() for true and std::nullopt for false.
    const auto with = [this](auto* packet, bool preMove) {
        packet->actor = kGoldenHero;
        if (preMove)
            SetPreMove(*packet);
        return packet;
    };
    // The stored functions run after this method has returned, so they capture the locals by copy.
    // Those that call At() also hold the fixture, which outlives the test body they run in.
    return {
        {"idle", G::IdleAction(PreMove(), kGoldenHero, here),
         [=, this] { auto* p = with(new IdleActionPacket(), true); p->position = At(here); return p; }},
        {"long idle", G::LongIdleAction(std::nullopt, kGoldenHero, far),
         [=, this] { auto* p = with(new LongIdleActionPacket(), false); p->position = At(far); return p; }},
        {"move to", G::MoveTo(PreMove(), kGoldenHero, kGoldenWolf, here, there, 0xffff, 3.5f, 6),
         [=, this] {
             // The skill number is all ones in the 32-bit member but spelt as 0xffff, because only
             // 16 bits of it travel.
             auto* p = with(new MoveToPacket(), true);
             p->targetId = kGoldenWolf; p->start = At(here); p->destination = At(there);
             p->skillNumber = 0xffffffffu; p->speed = 3.5f; p->animationType = 6;
             return p;
         }},
        {"walk", G::Walk(std::nullopt, kGoldenHero, 0, here, far),
         [=, this] { auto* p = with(new WalkPacket(), false); p->start = At(here); p->destination = At(far); return p; }},
        {"pick up", G::PickUpItem(std::nullopt, kGoldenHero, kGoldenItem, here),
         [=, this] { auto* p = with(new PickUpItemPacket(), false); p->itemId = kGoldenItem; p->position = At(here); return p; }},
        {"use", G::UseItem(PreMove(), kGoldenHero, kGoldenItem, there),
         [=, this] { auto* p = with(new UseItemPacket(), true); p->itemId = kGoldenItem; p->position = At(there); return p; }},
        {"attack", G::Attack(PreMove(), kGoldenHero, kGoldenWolf, there, 12, 0xfffe, here),
         [=, this] {
             // Location and position get two different points, so exchanging them in the packet
             // would change the bytes.
             auto* p = with(new AttackPacket(), true);
             p->defenderId = kGoldenWolf; p->location = At(there); p->skillNumber = 12; p->seed = 0xfffe; p->position = At(here);
             return p;
         }},
        {"stun", G::Reaction(82, kGoldenHero), [=] { return with(new TakeStunPacket(), false); }},
        {"sleep", G::Reaction(83, kGoldenHero), [=] { return with(new TakeSleepPacket(), false); }},
        {"immobilize", G::Reaction(84, kGoldenHero), [=] { return with(new ImmobilizePacket(), false); }},
        {"trap", G::Reaction(85, kGoldenHero), [=] { return with(new TakeTrapPacket(), false); }},
        {"die without handlers", G::Die(std::nullopt, kGoldenHero, {}), [=] { return with(new DiePacket(), false); }},
        {"die", G::Die(PreMove(), kGoldenHero, {kGoldenWolf, 5, 0xfffffff0u}),
         [=] { auto* p = with(new DiePacket(), true); p->deathHandlerIds = {kGoldenWolf, 5, 0xfffffff0u}; return p; }},
        {"chat", G::TargetAction(87, std::nullopt, kGoldenHero, kGoldenWolf),
         [=] { auto* p = with(new ChatActionPacket(), false); p->targetId = kGoldenWolf; return p; }},
        {"look at", G::TargetAction(88, PreMove(), kGoldenHero, kGoldenOther),
         [=] { auto* p = with(new LookAtActionPacket(), true); p->targetId = kGoldenOther; return p; }},
        {"play animation", G::PlayAnimation(std::nullopt, kGoldenHero, 9, digest, 0.75f, true, 3),
         [=] {
             auto* p = with(new PlayAnimationActionPacket(), false);
             uint32_t words[4];
             // Joins four bytes to a word, lowest first: the first word is 0x04030201 and the last
             // 0xf00f0e0d. The cast on the top byte matters, since a uint8_t is promoted to int
             // and 0xf0 shifted by 24 does not fit in one.
             for (int i = 0; i < 4; ++i)
                 words[i] = digest[4 * i] | digest[4 * i + 1] << 8 | digest[4 * i + 2] << 16 |
                            static_cast<uint32_t>(digest[4 * i + 3]) << 24;
             p->animationType = 9; p->animationName.SetDigest(words); p->speedModifier = 0.75f; p->loop = true;
             p->iteration = 3;
             return p;
         }},
        {"engage", G::TargetAction(90, std::nullopt, kGoldenHero, kGoldenWolf),
         [=] { auto* p = with(new EngageNpcPacket(), false); p->targetId = kGoldenWolf; return p; }},
        {"spawn", G::SpawnAction(PreMove(), kGoldenHero), [=] { return with(new SpawnActionPacket(), true); }},
        {"respawn", G::Respawn(std::nullopt, kGoldenHero, respawnAt),
         [=, this] { auto* p = with(new RespawnPacket(), false); p->respawnCoords = At(respawnAt); return p; }},
    };
}

// Rows for the commands: first those that carry nothing but their parent, then the ones with data
// of their own, appended at the end.
std::vector<GoldenCase> GamePacketGoldenTest::CommandCases() const
{
    const G::Place origin = Place(3.0f, 0.0f, 4.0f);
    // The axes are turned a quarter about the vertical here, and in the next place the x axis has
    // length 2, so the rows do not all carry the default rotation.
    const G::Place tilted{Spot(-1.0f, 2.0f, 130.5f), {0, 0, -1, 0, 1, 0, 1, 0, 0}};
    const G::Place stretched{Spot(5.0f, 0.0f, 5.0f), {2.0f, 0, 0, 0, 1, 0, 0, 0, 1}};
    const G::Spot point = Spot(5.0f, 0.0f, 6.0f);
    std::vector<GoldenCase> cases;
    // Adds one row for a command that is only its parent. The maker is copied into the stored
    // function because the parameter is gone once this lambda returns. All these rows share a
    // name; the type that CheckGoldenRow adds to the trace tells them apart.
    const auto parentOnly = [&](int type, auto make) {
        cases.push_back({"parent only", G::ParentOnly(type, kGoldenHero), [make] { auto* p = make(); p->parent = kGoldenHero; return p; }});
    };
    parentOnly(102, [] { return new IncBaseStrengthConfigCmdPacket(); });
    parentOnly(103, [] { return new DecBaseStrengthConfigCmdPacket(); });
    parentOnly(104, [] { return new IncBaseDexterityConfigCmdPacket(); });
    parentOnly(105, [] { return new DecBaseDexterityConfigCmdPacket(); });
    parentOnly(106, [] { return new IncBaseIntelligenceConfigCmdPacket(); });
    parentOnly(107, [] { return new DecBaseIntelligenceConfigCmdPacket(); });
    // Types 108 and 110 are left out between these because they carry an amount as well; they
    // follow as the life and mana rows.
    parentOnly(109, [] { return new DecBaseLifeConfigCmdPacket(); });
    parentOnly(111, [] { return new DecBaseManaConfigCmdPacket(); });
    parentOnly(112, [] { return new ReleaseTrapConfigCmdPacket(); });
    parentOnly(113, [] { return new ReleaseStunConfigCmdPacket(); });
    parentOnly(114, [] { return new ReleaseSleepConfigCmdPacket(); });
    parentOnly(115, [] { return new ReleaseImmobilizeConfigCmdPacket(); });
    parentOnly(145, [] { return new DisableRirodaSkillEffectsConfigCmdPacket(); });

    G::SkillBuff buff{kGoldenHero, 8, 2, 1, 4, Index(kGoldenFire), Index(kGoldenAffix), Index(kGoldenSword), -4, kGoldenWolf};
    // The three results cover the three ways targets can travel, as none, one or a list. Their hit
    // iterations are 0, which is not sent, then -1 and 127, which are sent as a signed byte.
    G::SkillTargetResult none{kGoldenHero, 4, 0x1234, kGoldenItem, true, origin, 0, {}};
    G::SkillTargetResult one{kGoldenHero, 0xffff, 11, 0, false, tilted, -1, {kGoldenWolf}};
    G::SkillTargetResult two{kGoldenHero, 4, 11, 0, false, stretched, 127, {kGoldenWolf, kGoldenOther}};
    G::Projectile projectile{kGoldenHero, 3, 0x10000077u, kGoldenItem, origin, 0, point, 0xffff, -2};
    // Unlike the first projectile this one names a target and has no weapon. Its skill number
    // 0xffff stands for a member with all 32 bits set.
    G::Projectile aimed{kGoldenHero, 0xffff, 0x10000078u, 0, tilted, kGoldenWolf, Spot(0.25f, 0.0f, -0.5f), 2, 0};
    G::SpawnObjects spawn{kGoldenHero, 5, origin, kGoldenWolf, {origin, tilted}, {0x10000021u, 0x10000022u}, 13};
    // The third name is absent while its neighbours are present, so a reader that skipped a
    // missing name without using up its place would shift the rest. The bare item below has only
    // its first name.
    G::ItemReplica full{kGoldenItem, {Index(kGoldenSword), Index(kGoldenAffix), std::nullopt, Index(kGoldenFire), Index(kGoldenAffix)}, 0x4321, 9};
    G::ItemReplica bare{kGoldenItem, {Index(kGoldenSword), std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 0, 0};
    G::Artifact artifact{kGoldenHero, 0x10000031u, Index(kGoldenSword), Index(kGoldenFire), 77, 0x10000032u, {1, 2, 0}, 1500};

    // Values spelt as 0, false or empty are mostly not assigned in the filled packets. Those rows
    // therefore also depend on the default of the member: the mana row spells the amount 0 and
    // never sets it.
    const std::vector<GoldenCase> rest = {
        {"attach", G::AttachItem(kGoldenHero, kGoldenItem, 3),
         [] { auto* p = new AttachItemConfigCmdPacket(); p->parent = kGoldenHero; p->itemId = kGoldenItem; p->equipLocation = 3; return p; }},
        {"detach", G::ParentAndU32(95, kGoldenHero, kGoldenItem),
         [] { auto* p = new DetachItemConfigCmdPacket(); p->parent = kGoldenHero; p->itemId = kGoldenItem; return p; }},
        {"release pet", G::ParentAndU32(96, kGoldenHero, kGoldenWolf),
         [] { auto* p = new ReleasePetConfigCmdPacket(); p->parent = kGoldenHero; p->petId = kGoldenWolf; return p; }},
        {"use item", G::UseItemCommand(kGoldenHero, kGoldenItem, true),
         [] { auto* p = new UseItemConfigCmdPacket(); p->parent = kGoldenHero; p->itemId = kGoldenItem; p->destroy = true; return p; }},
        {"use relic", G::UseRelic(kGoldenHero, kGoldenOther, kGoldenItem),
         [] { auto* p = new UseRelicConfigCmdPacket(); p->parent = kGoldenHero; p->relicId = kGoldenOther; p->itemId = kGoldenItem; return p; }},
        {"pick up", G::PickupItem(kGoldenHero, kGoldenItem),
         [] { auto* p = new PickupItemConfigCmdPacket(); p->parent = kGoldenHero; p->item = kGoldenItem; return p; }},
        {"skill buff", G::CreateRemoveSkillBuff(buff),
         [] {
             // The three names are assigned as text here, while the golden bytes hold their
             // string-table indices. The row agrees only if writing looks each one up in the
             // installed table.
             auto* p = new CreateRemoveSkillBuffConfigCmdPacket();
             p->parent = kGoldenHero; p->skillId = 8; p->level = 2; p->modifierLevel1 = 1; p->modifierLevel2 = 4;
             p->skillName = kGoldenFire; p->modifierName1 = kGoldenAffix; p->modifierName2 = kGoldenSword; p->timeToLive = -4; p->casterId = kGoldenWolf;
             return p;
         }},
        {"target result, no target", G::SkillTargetResultCommand(none),
         [=, this] {
             auto* p = new SkillTargetResultConfigCmdPacket();
             p->parent = kGoldenHero; p->skillNumber = 4; p->seed = 0x1234; p->weaponId = kGoldenItem; p->useWeapon = true;
             p->origin = At(origin);
             return p;
         }},
        {"target result, one target", G::SkillTargetResultCommand(one),
         [=, this] {
             // All 32 bits are set here for what the golden bytes spell as 0xffff. The weapon id
             // is left alone because the bytes spell it as 0.
             auto* p = new SkillTargetResultConfigCmdPacket();
             p->parent = kGoldenHero; p->skillNumber = 0xffffffffu; p->seed = 11; p->origin = At(tilted); p->hitIteration = -1;
             p->targets.AddId(kGoldenWolf);
             return p;
         }},
        {"target result, two targets", G::SkillTargetResultCommand(two),
         [=, this] {
             // Two ids make the packet use the counted list in place of the single-target form,
             // and they must be added in the order in which they are spelt.
             auto* p = new SkillTargetResultConfigCmdPacket();
             p->parent = kGoldenHero; p->skillNumber = 4; p->seed = 11; p->origin = At(stretched); p->hitIteration = 127;
             p->targets.AddId(kGoldenWolf);
             p->targets.AddId(kGoldenOther);
             return p;
         }},
        {"life", G::ParentAndI32(108, kGoldenHero, -25),
         [] { auto* p = new IncBaseLifeConfigCmdPacket(); p->parent = kGoldenHero; p->amount = -25; return p; }},
        {"mana", G::ParentAndI32(110, kGoldenHero, 0),
         [] { auto* p = new IncBaseManaConfigCmdPacket(); p->parent = kGoldenHero; return p; }},
        {"projectile", G::CreateProjectile(projectile),
         [=, this] {
             auto* p = new CreateProjectileConfigCmdPacket();
             p->parent = kGoldenHero; p->skillNumber = 3; p->projectileId = 0x10000077u; p->weaponId = kGoldenItem;
             p->origin = At(origin); p->point = At(point); p->seed = 0xffff; p->hitIteration = -2;
             return p;
         }},
        {"aimed projectile", G::CreateProjectile(aimed),
         [=, this] {
             auto* p = new CreateProjectileConfigCmdPacket();
             p->parent = kGoldenHero; p->skillNumber = 0xffffffffu; p->projectileId = 0x10000078u; p->origin = At(tilted);
             p->target = kGoldenWolf; p->point = At(Spot(0.25f, 0.0f, -0.5f)); p->seed = 2;
             return p;
         }},
        {"spawn", G::SpawnObject(spawn),
         [=, this] {
             auto* p = new SpawnObjectConfigCmdPacket();
             // The places and ids added below are two each, in the spelt order, so that both lists
             // have more than one element to get wrong.
             p->parent = kGoldenHero; p->skillNumber = 5; p->origin = At(origin); p->targetId = kGoldenWolf;
             p->spawnCoords = {At(origin), At(tilted)}; p->spawnIds = {0x10000021u, 0x10000022u}; p->seed = 13;
             return p;
         }},
        {"skill state", G::SkillStateUpdate(kGoldenHero, 6, -3, true),
         [] { auto* p = new SkillStateUpdateConfigCmdPacket(); p->parent = kGoldenHero; p->skillNumber = 6; p->state = SkillState(-3, true); return p; }},
        {"skill active state", G::SkillActiveStateUpdate(kGoldenHero, 7, 2, false, true),
         [] {
             auto* p = new SkillActiveStateUpdateConfigCmdPacket();
             p->parent = kGoldenHero; p->skillNumber = 7; p->state = SkillActiveState(2, false, true);
             return p;
         }},
        {"remove item", G::ParentAndU32(120, kGoldenHero, kGoldenItem),
         [] { auto* p = new RemoveInventoryItemConfigCmdPacket(); p->parent = kGoldenHero; p->itemId = kGoldenItem; return p; }},
        {"add item", G::AddInventoryItem(kGoldenHero, full),
         [] {
             // The suffix-like gap in the spelt names is matched by leaving that member unset; the
             // four names that are present are assigned.
             auto* p = new AddInventoryItemConfigCmdPacket();
             p->parent = kGoldenHero; p->item.objectId = kGoldenItem; p->item.baseName = kGoldenSword; p->item.prefixName = kGoldenAffix;
             p->item.relicName = kGoldenFire; p->item.relicBonus = kGoldenAffix; p->item.seed = 0x4321; p->item.var1 = 9;
             return p;
         }},
        {"add bare item", G::AddInventoryItem(kGoldenHero, bare),
         [] { auto* p = new AddInventoryItemConfigCmdPacket(); p->parent = kGoldenHero; p->item.objectId = kGoldenItem; p->item.baseName = kGoldenSword; return p; }},
        {"artifact", G::CreateArtifact(artifact),
         [] {
             auto* p = new CreateArtifactConfigCmdPacket();
             p->parent = kGoldenHero; p->artifactId = 0x10000031u; p->artifactName = kGoldenSword; p->bonusName = kGoldenFire; p->seed = 77;
             // Only the first two reagents are set. The third stays at its default, which has to
             // be written as the 0 spelt for it.
             p->formulaId = 0x10000032u; p->reagentIds[0] = 1; p->reagentIds[1] = 2; p->cost = 1500;
             return p;
         }},
        {"enchanter", G::EnchanterRecovery(kGoldenHero, kGoldenItem, 0x10000040u, 1),
         [] { auto* p = new EnchanterRecoveryConfigCmdPacket(); p->parent = kGoldenHero; p->itemId = kGoldenItem; p->recoveredId = 0x10000040u; p->recoverRelic = 1; return p; }},
        {"fixed item state", G::FixedItemStateChange(kGoldenWolf, 3, kGoldenHero, false),
         [] { auto* p = new FixedItemStateChangeConfigCmdPacket(); p->parent = kGoldenWolf; p->state = 3; p->target = kGoldenHero; return p; }},
        {"fixed item targets", G::FixedItemTargets(125, kGoldenWolf, kGoldenHero, {kGoldenHero, kGoldenOther}),
         [] { auto* p = new FixedItemTargetConfigCmdPacket(); p->parent = kGoldenWolf; p->primary = kGoldenHero; p->targets.AddId(kGoldenHero); p->targets.AddId(kGoldenOther); return p; }},
        {"fixed item skill targets", G::FixedItemTargets(126, kGoldenWolf, kGoldenHero, {}),
         [] { auto* p = new FixedItemSkillTargetConfigCmdPacket(); p->parent = kGoldenWolf; p->primary = kGoldenHero; return p; }},
        {"strategic targets", G::StrategicMovementTarget(kGoldenWolf, {kGoldenHero}),
         [] { auto* p = new StrategicMovementTargetConfigCmdPacket(); p->parent = kGoldenWolf; p->targets.AddId(kGoldenHero); return p; }},
        {"sound", G::ParentAndU32(137, kGoldenHero, 0),
         [] { auto* p = new PlaySoundConfigCmdPacket(); p->parent = kGoldenHero; return p; }},
        {"ally attack", G::RequestAllyAttack(kGoldenWolf, kGoldenHero, kGoldenOther),
         [] { auto* p = new RequestAllyAttackConfigCmdPacket(); p->parent = kGoldenWolf; p->requester = kGoldenHero; p->targetId = kGoldenOther; return p; }},
        {"ally move", G::RequestAllyMove(kGoldenWolf, kGoldenHero, point),
         [=, this] { auto* p = new RequestAllyMoveConfigCmdPacket(); p->parent = kGoldenWolf; p->requester = kGoldenHero; p->point = At(point); return p; }},
        {"show", G::ParentAndFlag(140, kGoldenHero, true),
         [] { auto* p = new ShowCharacterConfigCmdPacket(); p->parent = kGoldenHero; p->visible = true; return p; }},
        {"damage effect", G::StartStopDamageEffect(kGoldenHero, true, 9),
         [] { auto* p = new StartStopDamageEffectConfigCmdPacket(); p->parent = kGoldenHero; p->start = true; p->effectType = 9; return p; }},
        {"activate skill", G::ActivateSkill(kGoldenHero, 0xffff, kGoldenWolf, point, "Release"),
         [=, this] {
             auto* p = new ActivateSkillConfigCmdPacket();
             p->parent = kGoldenHero; p->skillIndex = 0xffffffffu; p->target = kGoldenWolf; p->point = At(point); p->callbackPoint = "Release";
             return p;
         }},
        {"quest move", G::QuestMoveCompleted(kGoldenHero, "walked"),
         [] { auto* p = new QuestMoveCompletedConfigCmdPacket(); p->parent = kGoldenHero; p->tag = "walked"; return p; }},
        {"quest animation", G::QuestAnimationCompleted(kGoldenHero, "bowed"),
         [] { auto* p = new QuestAnimationCompletedConfigCmdPacket(); p->parent = kGoldenHero; p->tag = "bowed"; return p; }},
        {"causes anger", G::ParentAndFlag(146, kGoldenWolf, false),
         [] { auto* p = new SetCausesAngerConfigCmdPacket(); p->parent = kGoldenWolf; return p; }},
        {"invincible", G::ParentAndFlag(147, kGoldenWolf, true),
         [] { auto* p = new SetInvincibleConfigCmdPacket(); p->parent = kGoldenWolf; p->invincible = true; return p; }},
        {"team", G::SetTeam(kGoldenWolf, 2, 3, true),
         [] { auto* p = new SetTeamConfigCmdPacket(); p->parent = kGoldenWolf; p->team = Team(2, 3); return p; }},
        {"no team", G::SetTeam(kGoldenWolf, 0, 0, false),
         [] { auto* p = new SetTeamConfigCmdPacket(); p->parent = kGoldenWolf; return p; }},
    };
    cases.insert(cases.end(), rest.begin(), rest.end());
    return cases;
}

// Rows for players, sessions and messages. The three small converters below turn the spelt
// structures into the game's own, so each set of values is written down once and used for both
// halves of a row.
std::vector<GoldenCase> GamePacketGoldenTest::MessageCases() const
{
    const G::Spot point = Spot(3.5f, 1.0f, -2.0f);
    const G::Place coords{Spot(7.0f, 0.0f, 200.25f), {0, 0, 1, 0, 1, 0, -1, 0, 0}};
    // The two heartbeats lie on either side of the limits of the short forms. Level 255 and class
    // tag 07 each fit in one byte in a player list, while level 256 and class 100 need the long
    // forms. The second also has an empty cinematic tag and no status skills.
    G::Heartbeat compact{7, 80.5f, 100.0f, 3.0f, 40.0f, 255, -1, point, "tagCine", "tagCClass07", {Index(kGoldenFire)}};
    G::Heartbeat wide{0x10000008u, 1.0f, 2.0f, 0.0f, 0.5f, 256, 2, Spot(0, 0, 0), "", "tagCClass100", {}};
    // A player with everything filled in, including a negative item location, and one with empty
    // texts and no items, so both full and empty lists are read back.
    G::BasicInfo basic{compact, u"Ulla", "skin.tex", {{Index(kGoldenSword), 3}, {Index(kGoldenAffix), -1}}, 4, true};
    G::BasicInfo plain{wide, u"", "", {}, 0, false};
    G::BonusValues bonus{1.5f, 2.0f, 3.0f, 4.0f, 5, 6, 7, 8, 0x10000009u, 0x1000000au};

    // Status skills are spelt as string-table indices but held as names, so each index is looked
    // up in the installed archive on the way.
    const auto beat = [this](const G::Heartbeat& from) {
        PlayerNetHeartbeatInfo to;
        to.playerId = from.playerId; to.life = from.life; to.maxLife = from.maxLife; to.mana = from.mana;
        to.maxMana = from.maxMana; to.level = from.level; to.partyId = from.partyId; to.position = At(from.position);
        to.cinematicTag = from.cinematicTag; to.classTag = from.classTag;
        for (uint32_t skill : from.statusSkills)
            to.statusSkills.push_back(hooks.archive.GetString(static_cast<int>(skill)));
        return to;
    };
    // Uses the heartbeat converter for the part that both structures share, and holds a copy of it
    // so that the stored rows do not depend on this method's locals.
    const auto player = [this, beat](const G::BasicInfo& from) {
        PlayerNetBasicInfo to;
        to.heartbeat = beat(from.heartbeat);
        to.name = from.name; to.texture = from.texture; to.flagIndex = from.flagIndex; to.isMale = from.isMale;
        for (const auto& [name, location] : from.attachedItems)
            to.attachedItems.emplace_back(hooks.archive.GetString(static_cast<int>(name)), location);
        return to;
    };
    // Fills everything except the recipient. Only the bonus to a client carries one, so that row
    // sets it itself and the bonus to the server does without.
    const auto values = [](Bonus& to) {
        to.lifePoints = 1.5f; to.lifePercent = 2.0f; to.manaPoints = 3.0f; to.manaPercent = 4.0f; to.goldPoints = 5;
        to.skillPoints = 6; to.attributePoints = 7; to.experiencePoints = 8; to.source = 0x10000009u;
    };
    // Lists appear both empty and with two entries. The wide message contains U+4E2D, which does
    // not fit in one byte, so text narrowed on the way would not compare equal.
    return {
        {"quest message", G::QuestMessage(kGoldenHero, 0, {1, 0xffffffffu}, true),
         [] { auto* p = new QuestMessagePacket(); p->senderId = kGoldenHero; p->data = {1, 0xffffffffu}; p->conditionSet = true; return p; }},
        {"frustum", G::FrustumUpdate(3, point),
         [=, this] { auto* p = new FrustumUpdatePacket(); p->originatorHostId = 3; p->position = At(point); return p; }},
        {"no heartbeats", G::AllPlayersHeartbeat({}), [] { return new AllPlayersHeartbeatPacket(); }},
        {"heartbeats", G::AllPlayersHeartbeat({compact, wide}),
         [=] { auto* p = new AllPlayersHeartbeatPacket(); p->heartbeats = {beat(compact), beat(wide)}; return p; }},
        {"heartbeat", G::SinglePlayerHeartbeat(compact),
         [=] { auto* p = new SinglePlayerHeartbeatPacket(); p->heartbeat = beat(compact); return p; }},
        {"players", G::AllPlayersBasicInfo({basic, plain}),
         [=] { auto* p = new AllPlayersBasicInfoPacket(); p->players = {player(basic), player(plain)}; return p; }},
        {"player", G::SinglePlayerBasicInfo(plain),
         [=] { auto* p = new SinglePlayerBasicInfoPacket(); p->player = player(plain); return p; }},
        {"world init", G::WorldInit(17.5f, {{Index(kGoldenFire), 3, kGoldenHero}, {Index(kGoldenAffix), 1, 2}}),
         [] { auto* p = new WorldInitPacket(); p->timeOfDay = 17.5f; p->petBonuses = {{kGoldenFire, 3, kGoldenHero}, {kGoldenAffix, 1, 2}}; return p; }},
        {"remote message", G::RemoteMessage(kGoldenHero, 6, true, "tagHello"),
         [] { auto* p = new RemoteMessagePacket(); p->receiverId = kGoldenHero; p->optionalInsert = 6; p->asBubble = true; p->textTag = "tagHello"; return p; }},
        {"remote wide message", G::RemoteWMessage(kGoldenHero, false, u"h\u00e9\u4e2d"),
         [] { auto* p = new RemoteWMessagePacket(); p->receiverId = kGoldenHero; p->text = u"h\u00e9\u4e2d"; return p; }},
        {"positions", G::PlayerPositionUpdate({kGoldenHero, 0x20000001u}, {point, Spot(-100.0f, 0.0f, 1.0f)}),
         [=, this] {
             // The second point differs from the first and has a negative coordinate, so exchanged
             // positions would show in the bytes.
             auto* p = new PlayerPositionUpdatePacket();
             p->playerIds = {kGoldenHero, 0x20000001u}; p->positions = {At(point), At(Spot(-100.0f, 0.0f, 1.0f))};
             return p;
         }},
        {"party answer", G::PartyRequestResponse(4, true, 5),
         [] { auto* p = new PartyRequestResponsePacket(); p->recipientId = 4; p->accepted = true; p->senderId = 5; return p; }},
        {"spawn player", G::SpawnPlayer(0x20000003u), [] { auto* p = new SpawnPlayerPacket(); p->player = 0x20000003u; return p; }},
        {"spawn complete", G::ServerSpawnComplete(), [] { return new ServerSpawnCompletePacket(); }},
        {"ack", G::EntityReport(35, {4, 0x30000005u}), [] { auto* p = new AckEntityPacket(); p->entityIds = {4, 0x30000005u}; return p; }},
        {"nack", G::EntityReport(36, {}), [] { return new NackEntityPacket(); }},
        {"warp", G::WarpEntity(point), [=, this] { auto* p = new WarpEntityPacket(); p->warpPoint = At(point); return p; }},
        {"teleport", G::StartTeleport(kGoldenHero, 1.0f, 2.0f, 3.0f),
         [] { auto* p = new StartTeleportPacket(); p->playerId = kGoldenHero; p->x = 1; p->y = 2; p->z = 3; return p; }},
        {"loader state", G::NRLoaderState(kGoldenHero, 2), [] { auto* p = new NRLoaderStatePacket(); p->playerId = kGoldenHero; p->state = 2; return p; }},
        {"respawn", G::StartServerRespawn(kGoldenHero, point),
         [=, this] { auto* p = new StartServerRespawnPacket(); p->playerId = kGoldenHero; p->location = At(point); return p; }},
        {"update position", G::UpdatePosition(2, 0x20000001u, coords),
         [=, this] { auto* p = new UpdatePositionPacket(); p->originatorHostId = 2; p->entityId = 0x20000001u; p->coords = At(coords); return p; }},
        {"join party", G::PartyPlayer(129, kGoldenHero, -2), [] { auto* p = new JoinPartyConfigCmdPacket(); p->playerId = kGoldenHero; p->party = -2; return p; }},
        {"invite", G::PartyPlayer(130, kGoldenHero, 2), [] { auto* p = new InvitePartyConfigCmdPacket(); p->playerId = kGoldenHero; p->party = 2; return p; }},
        {"gold", G::GiveGold(kGoldenHero, -20), [] { auto* p = new GiveGoldPacket(); p->playerId = kGoldenHero; p->goldAmount = -20; return p; }},
        {"bonus to client", G::BonusToClient(bonus),
         [=] { auto* p = new BonusToClientPacket(); values(p->bonus); p->bonus.recipient = 0x1000000au; return p; }},
        {"bonus to server", G::BonusToServer(bonus, point, kGoldenHero),
         [=, this] { auto* p = new BonusToServerPacket(); values(p->bonus); p->position = At(point); p->activePlayerId = kGoldenHero; return p; }},
    };
}

// Reads the golden packet, compares what it read with the filled packet (by
// every described field), writes it again, and writes the filled one.
void CheckGoldenRow(const GoldenCase& row)
{
    SCOPED_TRACE(row.name);
    // Must hold before the type byte is read below. Being fatal, it leaves this function only, and
    // the caller goes on to its next row.
    ASSERT_GE(row.golden.size(), 16u);
    SCOPED_TRACE(static_cast<int>(row.golden[2]));
    // Takes over the new packet from the row's function, so it is deleted even if an assertion
    // leaves early.
    std::unique_ptr<NetPacket> filled(row.filled());
    // Writing comes before the descriptions are compared. They include the packet size from the
    // header, which the filled packet gets when it is written.
    const Bytes written = BytesOf(*filled);
    EXPECT_EQ(written, row.golden) << GoldenFirstDifference(written, row.golden);
    std::unique_ptr<NetPacket> read = ReceiveGolden(row.golden);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<int>(read->GetPacketType()), row.golden[2]);
    EXPECT_TRUE(IsGoldenComplete(*read));
    EXPECT_EQ(read->GetPacketDescription(true), filled->GetPacketDescription(true));
    // Writing the packet that was read back catches what the description may not show, such as a
    // value that was read but is not described.
    const Bytes again = BytesOf(*read);
    EXPECT_EQ(again, row.golden) << GoldenFirstDifference(again, row.golden);
    // Type 30, the player spawn, is the one row expected in the control class; all others are
    // data.
    EXPECT_EQ(read->GetPacketClass(), row.golden[2] == 30 ? PACKET_CLASS_CONTROL : PACKET_CLASS_DATA);
}

TEST_F(GamePacketGoldenTest, EveryActionReadsAndWritesItsDocumentedBytes)
{
    // The rows are built here, after SetUp() has installed names and world. A fatal failure ends
    // only the row it happens in, so one broken packet does not hide the others.
    for (const GoldenCase& row : ActionCases())
        CheckGoldenRow(row);
}

TEST_F(GamePacketGoldenTest, EveryCommandReadsAndWritesItsDocumentedBytes)
{
    // Several rows may have the same type, since a command with optional parts gets a row for each
    // of its forms.
    for (const GoldenCase& row : CommandCases())
        CheckGoldenRow(row);
}

TEST_F(GamePacketGoldenTest, EveryPlayerAndMessagePacketReadsAndWritesItsDocumentedBytes)
{
    for (const GoldenCase& row : MessageCases())
        CheckGoldenRow(row);
}

TEST_F(GamePacketGoldenTest, TheGoldenRowsCoverEveryTypeOfTheFamilies)
{
    // A set, because a type with several rows should count once.
    std::set<int> covered;
    for (const auto& rows : {ActionCases(), CommandCases(), MessageCases()})
        for (const GoldenCase& row : rows)
            covered.insert(row.golden[2]);
    // Written out by hand and not derived from the rows, so a row that disappears is noticed. A
    // new packet type needs both a row and an entry here.
    std::set<int> expected = {17, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 34, 35, 36, 37, 51, 52, 53,
                              128, 129, 130, 134, 135, 136};
    // The ranges are inclusive and leave gaps on purpose: 93 lies between the first two and
    // belongs to neither.
    for (int type = 75; type <= 92; ++type)
        expected.insert(type);
    for (int type = 94; type <= 127; ++type)
        expected.insert(type);
    for (int type = 137; type <= 148; ++type)
        expected.insert(type);
    // Equality works both ways: it fails for an expected type without a row and for a row whose
    // type is not expected.
    EXPECT_EQ(covered, expected);
}

// The skill target result's optional parts: which of them travel, and what a
// hit iteration outside a signed byte comes back as.
TEST_F(GamePacketGoldenTest, ATargetResultSendsOnlyThePartsItHas)
{
    const G::Place origin = Place(1.0f, 2.0f, 3.0f);
    // What is sent, what is read back, the flag byte and the number of optional bytes for one
    // combination.
    struct Row
    {
        std::vector<uint32_t> targets;
        int32_t hitIteration;
        int32_t readBack;
        uint8_t flags;
        size_t tail; // bytes after the origin
    };
    // Bit 0x02 marks a hit iteration (1 byte), 0x04 a single target (5 bytes) and 0x08 a list (a
    // 4-byte count and 5 bytes for each). An iteration of 200 comes back as 200 - 256 = -56. With
    // 256 the low byte is 0, but the value itself is not, so the byte is still sent and reads back
    // as 0.
    const Row rows[] = {
        {{}, 0, 0, 0x00, 0},
        {{kGoldenWolf}, 0, 0, 0x04, 5},
        {{kGoldenWolf, kGoldenOther}, 0, 0, 0x08, 4 + 2 * 5},
        {{}, -1, -1, 0x02, 1},
        {{kGoldenWolf}, 200, -56, 0x06, 1 + 5},
        {{}, 256, 0, 0x02, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hitIteration);
        SCOPED_TRACE(row.targets.size());
        const Bytes golden = G::SkillTargetResultCommand({kGoldenHero, 9, 1, 0, false, origin, row.hitIteration, row.targets});
        // The part that is there in each row: header 16, flags 1, parent 5, skill number 2, seed
        // 2, weapon 4 and origin 17, together 47 bytes. The row with target and iteration 200 is
        // thus 47 + 6 = 53 bytes long.
        const size_t head = 16 + 1 + 5 + 2 + 2 + 4 + 17;
        ASSERT_EQ(golden.size(), head + row.tail);
        // The flags are the first payload byte. The weapon flag is off in all rows, so only the
        // optional parts can set bits here.
        EXPECT_EQ(golden[16], row.flags);

        SkillTargetResultConfigCmdPacket sent;
        sent.parent = kGoldenHero; sent.skillNumber = 9; sent.seed = 1; sent.origin = At(origin);
        sent.hitIteration = row.hitIteration;
        for (uint32_t id : row.targets)
            sent.targets.AddId(id);
        // Checks the writing side against the helper's bytes, before the same bytes are used to
        // check the reading side.
        EXPECT_EQ(BytesOf(sent), golden);

        auto read = ReceiveGoldenAs<SkillTargetResultConfigCmdPacket>(golden);
        ASSERT_NE(read, nullptr);
        ASSERT_TRUE(read->IsComplete());
        // Compared with the expected value after narrowing, not with the value sent; the target
        // list has to come back whole and in order.
        EXPECT_EQ(read->hitIteration, row.readBack);
        EXPECT_EQ(read->targets.GetIdList(), row.targets);
    }
}

// The fixed layouts the documentation pins byte for byte.
TEST_F(GamePacketGoldenTest, PinnedLayoutsHoldByteForByte)
{
    // The quest animation's tag comes before its parent, the quest move's after.
    EXPECT_EQ(GoldenPayload(G::QuestAnimationCompleted(kGoldenHero, "ab")), (Bytes{2, 0, 0, 0, 'a', 'b', 0x05, 0, 0, 0x10, 0}));
    // The parent takes five bytes, the id low byte first and one more that is 0 here. A string is
    // a four-byte length followed by its characters, without a terminator.
    EXPECT_EQ(GoldenPayload(G::QuestMoveCompleted(kGoldenHero, "ab")), (Bytes{0x05, 0, 0, 0x10, 0, 2, 0, 0, 0, 'a', 'b'}));
    // A team is 12 bytes after the parent; a skill's states 8 after the skill number; pads are 0.
    EXPECT_EQ(GoldenPayload(G::SetTeam(kGoldenWolf, 2, 3, true)),
              (Bytes{0x06, 0x09, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}));
    // After parent and 16-bit skill number come the value 4 as four bytes, the flag as one and
    // three pad bytes. The active state below has two flags and so only two pads.
    EXPECT_EQ(GoldenPayload(G::SkillStateUpdate(kGoldenHero, 6, 4, true)),
              (Bytes{0x05, 0, 0, 0x10, 0, 6, 0, 4, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(GoldenPayload(G::SkillActiveStateUpdate(kGoldenHero, 6, 4, true, true)),
              (Bytes{0x05, 0, 0, 0x10, 0, 6, 0, 4, 0, 0, 0, 1, 1, 0, 0}));
    // An action without pre-move data: the flag byte alone before the actor.
    EXPECT_EQ(GoldenPayload(G::Reaction(82, kGoldenHero)), (Bytes{0, 0x05, 0, 0, 0x10, 0}));
    // A death without handlers carries the count 0.
    EXPECT_EQ(GoldenPayload(G::Die(std::nullopt, kGoldenHero, {})), (Bytes{0, 0x05, 0, 0, 0x10, 0, 0, 0, 0, 0}));
    // An empty heartbeat list is the single byte 0; the spawn-complete packet is its header alone.
    EXPECT_EQ(GoldenPayload(G::AllPlayersHeartbeat({})), Bytes{0});
    // The first byte is the size, 16, and the third is the type, 34; nothing follows the header.
    EXPECT_EQ(G::ServerSpawnComplete(), (Bytes{16, 0, 34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A teleport to (1, 2, 3) carries the floats 1.0, 2.0 and 3.0.
    EXPECT_EQ(GoldenPayload(G::StartTeleport(kGoldenHero, 1, 2, 3)),
              (Bytes{0x05, 0, 0, 0x10, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40}));
    // The single heartbeat sends the party before the level.
    G::Heartbeat beat;
    // Each byte of the two numbers is different, so both the order of the fields and the order of
    // bytes inside them can be read off the result.
    beat.partyId = 0x0a0b0c0d;
    beat.level = 0x01020304;
    const Bytes single = GoldenPayload(G::SinglePlayerHeartbeat(beat));
    // The id (4 bytes) and four floats (16) come first, which puts the party at offset 20 and the
    // level at 24. Both take four bytes here, while a player list may shorten the level to one.
    EXPECT_EQ(Bytes(single.begin() + 20, single.begin() + 28), (Bytes{0x0d, 0x0c, 0x0b, 0x0a, 4, 3, 2, 1}));
    // The bonus to a client carries its recipient last; the bonus to the server none.
    G::BonusValues bonus;
    bonus.sourceId = 0x11111111u;
    bonus.recipientId = 0x22222222u;
    const Bytes toClient = GoldenPayload(G::BonusToClient(bonus));
    // Ten values of four bytes: four floats, gold, skill, attribute and experience points, the
    // source and the recipient.
    ASSERT_EQ(toClient.size(), 40u);
    EXPECT_EQ(Bytes(toClient.end() - 8, toClient.end()), (Bytes{0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22}));
    // Without the recipient nine values remain, 36 bytes. The compact position adds 8 and the
    // active player 4.
    EXPECT_EQ(GoldenPayload(G::BonusToServer(bonus, G::Spot{}, 0x33333333u)).size(), 36u + 8 + 4);
    BonusToServerPacket toServer;
    toServer.bonus.source = 0x11111111u;
    // Set although it does not travel: the bytes must come out the same as the spelt ones, which
    // have no place for it.
    toServer.bonus.recipient = 0x22222222u;
    toServer.activePlayerId = 0x33333333u;
    EXPECT_EQ(BytesOf(toServer), G::BonusToServer(bonus, G::Spot{}, 0x33333333u));
    // The documented compact position: (0.5, -1.25, 127.99) in region 3.
    LittleEndianBytes position;
    // Each coordinate is a signed byte for the whole part and one for 128ths. 0.5 gives 0 and 64,
    // -1.25 gives -1 (0xff) and -32 (0xe0), and 127.99 gives 127 and 126, because 0.99 * 128 =
    // 126.72 is cut off.
    G::PutSpot(position, G::Spot{3, 0.5f, -1.25f, 127.99f});
    EXPECT_EQ(position.Get(), (Bytes{0x03, 0x20, 0, 64, 0xff, 0xe0, 127, 126}));

    // The literals above check the helpers that spell the bytes. These lines tie the packet
    // classes to the same bytes, so a helper and a class cannot agree on a wrong layout unnoticed.
    StartTeleportPacket teleport;
    teleport.playerId = kGoldenHero; teleport.x = 1; teleport.y = 2; teleport.z = 3;
    EXPECT_EQ(BytesOf(teleport), G::StartTeleport(kGoldenHero, 1, 2, 3));
    EXPECT_EQ(BytesOf(*std::make_unique<ServerSpawnCompletePacket>()), G::ServerSpawnComplete());
    EXPECT_EQ(SpawnPlayerPacket().GetPacketClass(), PACKET_CLASS_CONTROL);
}

// Values the narrower wire forms cannot carry come back changed, as documented.
TEST_F(GamePacketGoldenTest, NarrowFormsChangeWhatTheyCannotCarry)
{
    // A 16-bit skill number of 0xFFFF reads back with all bits set.
    G::Projectile spelt;
    spelt.parent = kGoldenHero;
    // The largest 16-bit value is the one number that is widened on reading, to 0xffffffff.
    spelt.skillNumber = 0xffff;
    auto projectile = ReceiveGoldenAs<CreateProjectileConfigCmdPacket>(G::CreateProjectile(spelt));
    ASSERT_NE(projectile, nullptr);
    EXPECT_EQ(projectile->skillNumber, 0xffffffffu);
    auto attack = ReceiveGoldenAs<AttackPacket>(G::Attack(std::nullopt, kGoldenHero, 0, Spot(0, 0, 0), 0xfffe, 0xffff, Spot(0, 0, 0)));
    ASSERT_NE(attack, nullptr);
    // One below that value stays as it is, and the seed keeps even 0xffff: the widening belongs to
    // skill numbers and not to 16-bit fields in general.
    EXPECT_EQ(attack->skillNumber, 0xfffeu);
    EXPECT_EQ(attack->seed, 0xffffu);
    // A move's animation type is one byte.
    MoveToPacket move;
    move.actor = kGoldenHero;
    // Needs nine bits, so only 300 - 256 = 44 gets through. The bytes are compared with ones spelt
    // for 44, and the reader sees 44 as well.
    move.animationType = 300;
    const Bytes moveBytes = BytesOf(move);
    EXPECT_EQ(moveBytes, G::MoveTo(std::nullopt, kGoldenHero, 0, {}, {}, 0, 0.0f, 44));
    auto moved = ReceiveGoldenAs<MoveToPacket>(moveBytes);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->animationType, 44);
    // A flag byte other than 0 reads as true; an enchanter's recover-relic word is kept whole.
    Bytes used = G::UseItemCommand(kGoldenHero, kGoldenItem, true);
    // The destroy flag is the last byte of this packet. It is overwritten with a value the writer
    // does not produce, to show that the reader tests for nonzero and not for 1.
    used.back() = 2;
    auto use = ReceiveGoldenAs<UseItemConfigCmdPacket>(used);
    ASSERT_NE(use, nullptr);
    EXPECT_TRUE(use->destroy);
    // A string index the record database does not hold reads back as an empty name.
    auto buff = ReceiveGoldenAs<CreateRemoveSkillBuffConfigCmdPacket>(
        G::CreateRemoveSkillBuff({kGoldenHero, 1, 1, 0, 0, 0xfffffff0u, Index(kGoldenFire), 0xffffffffu, 5, 0}));
    // The middle name is known and sits between two unknown indices. That it still resolves shows
    // that an unknown index neither stops the reading nor shifts what follows.
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->skillName, "");
    EXPECT_EQ(buff->modifierName1, kGoldenFire);
    EXPECT_EQ(buff->modifierName2, "");
}

// Class tags of the form "tagCClass" and a number from 1 to 99 travel as one
// byte and come back with two digits; levels below 256 as one byte.
TEST_F(GamePacketGoldenTest, PlayerListsTravelClassTagsAndLevelsCompactly)
{
    // What is sent, what should be read back, and the flag byte that tells which short forms were
    // used.
    struct Row
    {
        std::string sent;
        int32_t level;
        std::string readBack;
        uint8_t flags; // of the list entry
    };
    // Bit 0x02 means a one-byte level and 0x04 a one-byte class number. 255 is the last level that
    // fits and 256 the first that does not. The short class form always reads back with two
    // digits, so "tagCClass7" returns as "tagCClass07". The numbers 00 and 100 are outside 1 to 99
    // and travel as text.
    const Row rows[] = {
        {"tagCClass07", 255, "tagCClass07", 0x06},
        {"tagCClass7", 0, "tagCClass07", 0x06},
        {"tagCClass99", 256, "tagCClass99", 0x04},
        {"tagCClass100", 1, "tagCClass100", 0x02},
        {"tagCClass00", 1, "tagCClass00", 0x02},
        {"tagWizard", 70000, "tagWizard", 0x00},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sent);
        G::Heartbeat spelt{kGoldenHero, 1, 2, 3, 4, row.level, 0, Spot(1, 0, 1), "", row.sent, {}};
        const Bytes golden = G::AllPlayersHeartbeat({spelt});
        // count, id, four floats, party, the empty cinematic tag, then the flag byte
        EXPECT_EQ(golden[16 + 1 + 4 + 16 + 4 + 4], row.flags);
        // The long level is four bytes, and the long class tag is a four-byte length with its
        // characters. The first row therefore comes to 57 bytes in all, and "tagWizard" with its
        // long level to 72.
        const size_t levelBytes = (row.flags & 2) != 0 ? 1 : 4;
        const size_t classBytes = (row.flags & 4) != 0 ? 1 : 4 + row.sent.size();
        EXPECT_EQ(golden.size(), 16u + 1 + 4 + 16 + 4 + 4 + 1 + levelBytes + classBytes + 8 + 1);

        AllPlayersHeartbeatPacket sent;
        // Gives one heartbeat at its defaults. Party, cinematic tag and status skills are not
        // assigned below, so those defaults have to match the 0 and the empty values spelt above.
        sent.heartbeats.resize(1);
        sent.heartbeats[0].playerId = kGoldenHero;
        sent.heartbeats[0].life = 1; sent.heartbeats[0].maxLife = 2; sent.heartbeats[0].mana = 3; sent.heartbeats[0].maxMana = 4;
        sent.heartbeats[0].level = row.level;
        sent.heartbeats[0].classTag = row.sent;
        sent.heartbeats[0].position = At(Spot(1, 0, 1));
        EXPECT_EQ(BytesOf(sent), golden);
        auto read = ReceiveGoldenAs<AllPlayersHeartbeatPacket>(golden);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->heartbeats.size(), 1u);
        EXPECT_EQ(read->heartbeats[0].classTag, row.readBack);
        // The level is the same after either form; only the class tag can change its spelling on
        // the way.
        EXPECT_EQ(read->heartbeats[0].level, row.level);
    }
}

// One description per family, as text.
TEST_F(GamePacketGoldenTest, DescriptionsReadAsDocumented)
{
    UseItemConfigCmdPacket use;
    use.parent = kGoldenHero; use.itemId = 7; use.destroy = true;
    // Called only for its effect on the packet: writing it settles the size that the description
    // prints, so it has to come first. The returned bytes are not needed.
    BytesOf(use);
    // The size 26 is the header with 5 bytes of parent, 4 of item id and 1 flag. The parent
    // 268435461 is 0x10000005 in decimal. Labels are compared letter for letter, so a change to
    // one in the describer must be made here too.
    EXPECT_EQ(use.GetPacketDescription(false), GoldenHeaderText(26, "UseItemConfigCmdPacket") +
                                                    "Parent ID: 268435461\r\nItem ID: 7\r\nDestory: true\r\n");

    CreateArtifactConfigCmdPacket artifact;
    // The bonus name, formula and reagents are left unset to show how they are described: an empty
    // name leaves its label with nothing after it, and missing ids print as 0.
    artifact.parent = 5; artifact.artifactId = 6; artifact.artifactName = kGoldenSword; artifact.seed = 7; artifact.cost = 9;
    BytesOf(artifact);
    EXPECT_EQ(artifact.GetPacketDescription(false),
              GoldenHeaderText(55, "CreateArtifactConfigCmdPacket") +
                  "Parent ID:       5\r\nArtifact ID:     6\r\nArtifact Name:   " + kGoldenSword +
                  "\r\nBonus Name:      \r\nSeed:            7\r\nFormula ID:      0\r\nReagent1 ID:     0\r\n"
                  "Reagent2 ID:     0\r\nReagent3 ID:     0\r\nCost:            9\r\n");

    // Read from bytes, so there is no need to write it first. Only two stretches of the text are
    // looked for, because the description of the origin between them is not pinned here.
    auto result = ReceiveGoldenAs<SkillTargetResultConfigCmdPacket>(
        G::SkillTargetResultCommand({5, 3, 4, 6, true, G::Place{G::Spot{}}, -1, {7, 8}}));
    ASSERT_NE(result, nullptr);
    const std::string text = result->GetPacketDescription(false);
    EXPECT_NE(text.find("Parent ID: 5\r\nSkill Number: 3\r\nSeed: 4\r\nWeapon ID: 6\r\nUse weapon flag: true\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Hit Iteration: -1\r\nTarget IDs:\r\n    Target 0: 7\r\n    Target 1: 8\r\n"), std::string::npos)
        << text;

    // A packet without members still gets a line of its own after the header, and its size is the
    // bare 16.
    ServerSpawnCompletePacket complete;
    BytesOf(complete);
    EXPECT_EQ(complete.GetPacketDescription(false),
              GoldenHeaderText(16, "ServerSpawnCompletePacket") +
                  "ServerSpawnCompletePacket is atomic, containing no member elements\r\n");

    ChatActionPacket chat;
    chat.actor = 5; chat.targetId = 6;
    // The 10 payload bytes are the pre-move flag, 5 for the actor and 4 for the target. Without
    // pre-move data the description does not mention it.
    BytesOf(chat);
    EXPECT_EQ(chat.GetPacketDescription(false), GoldenHeaderText(26, "ChatActionPacket") + "Entity ID: 5\r\nTarget ID: 6\r\n");

    RemoteMessagePacket message;
    // Size 34 is the header plus 4 for the receiver, 4 for the insert, 1 flag, and the tag as a
    // four-byte length and five characters. The bubble flag is not set and prints as false.
    message.receiverId = 5; message.optionalInsert = 6; message.textTag = "tagHi";
    BytesOf(message);
    EXPECT_EQ(message.GetPacketDescription(false), GoldenHeaderText(34, "RemoteMessagePacket") +
                                                       "Receiver: 5\r\noptionalInsert: 6\r\nAsBubble: false\r\n"
                                                       "TextTag: tagHi\r\n");
}

} // namespace
} // namespace GAME
