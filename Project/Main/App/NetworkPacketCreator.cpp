/*
 * Turns a packet type id into a new, empty packet object of the matching class. A table built at
 * compile time holds one function pointer per id, each pointing to an instance of a small template
 * that allocates one class. Create checks the id, then calls through the table, so the caller gets
 * a base pointer without naming the concrete class. The table is constant and nothing else is kept
 * between calls, so no setup call is needed first. Supporting another packet takes its header and
 * one table entry.
 */
#include "Main/App/NetworkPacketCreator.h"

#include <array>
#include <new>

#include "Engine/Net/Packets/ChatPacket.h"
#include "Engine/Net/Transport/LinkPackets.h"
#include "Engine/Net/Packets/RemoveEntityPacket.h"
#include "Engine/Net/Packets/SpawnActorPacket.h"
#include "Game/Protocol/ActionPackets.h"
#include "Game/Protocol/ConfigCmdPackets.h"
#include "Game/Protocol/MarketPackets.h"
#include "Game/Protocol/PartyPackets.h"
#include "Game/Protocol/QuestCommandPackets.h"
#include "Game/Protocol/SessionPackets.h"
#include "Game/Protocol/TradePackets.h"
#include "Game/Protocol/TravelPackets.h"

namespace GAME {

namespace {

using MakePacket = NetPacket* (*)();

// Gives every packet class a function of the same signature, so that the addresses fit in one
// table. T must be complete, not abstract, constructible without arguments and convertible to
// NetPacket by pointer; a class that breaks one of these fails to compile where the table names
// it.
template <class T>
NetPacket* Make()
{
    // The nothrow form returns null when memory runs out instead of throwing, so Create can pass
    // that on as an ordinary null result. It covers the allocation only: an exception thrown by
    // T's constructor would still propagate.
    return new (std::nothrow) T();
}

// Indexed by type id; null where an id has no packet class.
constexpr std::array<MakePacket, PACKET_TYPE_LAST + 1> kMakers = [] {
    // The empty braces set every slot to null before the entries are filled in. Create depends on
    // this, because an id left out below must read as null and not as an indeterminate pointer.
    // The array has PACKET_TYPE_LAST + 1 slots so that the last id is itself a valid index.
    std::array<MakePacket, PACKET_TYPE_LAST + 1> makers{};
    makers[0] = &Make<ClientServerQueryPacket>;
    // Id 1 has no entry, so its slot stays null and Create returns null for it.
    makers[2] = &Make<ServerConnectRequestPacket>;
    makers[3] = &Make<ServerConnectAckPacket>;
    makers[4] = &Make<ServerConnectRejectPacket>;
    makers[5] = &Make<ConnectionVerifyPacket>;
    makers[6] = &Make<ClientReadyPacket>;
    makers[7] = &Make<DisconnectClientPacket>;
    makers[8] = &Make<HeartbeatPacket>;
    makers[9] = &Make<HeartbeatResponsePacket>;
    makers[10] = &Make<ClientDisconnectPacket>;
    makers[11] = &Make<RemoveClientPacket>;
    makers[12] = &Make<RequestResendPacket>;
    makers[13] = &Make<LinkControlAckPacket>;
    makers[14] = &Make<LinkMTUTestPacket>;
    makers[15] = &Make<FragmentPacket>;
    // Id 16 is skipped in the same way. The entries are placed by explicit index, so a gap does
    // not shift the ones after it.
    makers[17] = &Make<QuestMessagePacket>;
    makers[18] = &Make<ChatPacket>;
    makers[19] = &Make<RemoveEntityPacket>;
    makers[20] = &Make<FrustumUpdatePacket>;
    makers[21] = &Make<AllPlayersHeartbeatPacket>;
    makers[22] = &Make<SinglePlayerHeartbeatPacket>;
    makers[23] = &Make<AllPlayersBasicInfoPacket>;
    makers[24] = &Make<SinglePlayerBasicInfoPacket>;
    makers[25] = &Make<WorldInitPacket>;
    makers[26] = &Make<RemoteMessagePacket>;
    makers[27] = &Make<RemoteWMessagePacket>;
    makers[28] = &Make<PlayerPositionUpdatePacket>;
    makers[29] = &Make<PartyRequestResponsePacket>;
    makers[30] = &Make<SpawnPlayerPacket>;
    makers[31] = &Make<SpawnActorPacket>;
    makers[32] = &Make<CreateItemPacket>;
    makers[33] = &Make<CreateEntityPacket>;
    makers[34] = &Make<ServerSpawnCompletePacket>;
    makers[35] = &Make<AckEntityPacket>;
    makers[36] = &Make<NackEntityPacket>;
    makers[37] = &Make<WarpEntityPacket>;
    makers[38] = &Make<ExperienceNotificationPacket>;
    makers[39] = &Make<InspectHelperPacket>;
    makers[40] = &Make<InspectRequestPacket>;
    makers[41] = &Make<TradeInitiatePacket>;
    makers[42] = &Make<TradeCancelPacket>;
    makers[43] = &Make<TradeSetGoldPacket>;
    makers[44] = &Make<TradeAddItemPacket>;
    makers[45] = &Make<TradeRemoveItemPacket>;
    makers[46] = &Make<TradeFinalizePacket>;
    makers[47] = &Make<CreateItemTeleportPacket>;
    makers[48] = &Make<DestroyItemTeleportPacket>;
    makers[49] = &Make<CreateGravestonePacket>;
    makers[50] = &Make<DestroyGravestonePacket>;
    makers[51] = &Make<StartTeleportPacket>;
    makers[52] = &Make<NRLoaderStatePacket>;
    makers[53] = &Make<StartServerRespawnPacket>;
    makers[54] = &Make<MarketC2SUpdateRequestPacket>;
    makers[55] = &Make<MarketC2SSellBackPacket>;
    makers[56] = &Make<MarketC2SPurchaseRequestPacket>;
    makers[57] = &Make<MarketS2CStatusUpdatePacket>;
    makers[58] = &Make<MarketS2CPurchaseDeniedPacket>;
    makers[59] = &Make<MarketS2CPurchaseConfirmationPacket>;
    makers[60] = &Make<MarketS2CUpdatePacket>;
    makers[61] = &Make<GameWonPacket>;
    makers[62] = &Make<UnJoinLeaderPacket>;
    makers[63] = &Make<QuestCommandMovePacket>;
    makers[64] = &Make<QuestCommandWalkPacket>;
    makers[65] = &Make<QuestCommandPlayAnimationPacket>;
    makers[66] = &Make<QuestCommandUseSkillPacket>;
    makers[67] = &Make<QuestCommandLockFixedItemPacket>;
    makers[68] = &Make<QuestCommandOpenDynGridEntrancePacket>;
    makers[69] = &Make<QuestCommandEnableMonsterSkillsPacket>;
    makers[70] = &Make<MonsterUseControllerPacket>;
    makers[71] = &Make<GameBalanceUpdatePacket>;
    makers[72] = &Make<SetPetBonusPacket>;
    makers[73] = &Make<RemovePetBonusPacket>;
    // Id 74 stays null. For example, Create with 74 stops at the null test, while 75 gives an
    // IdleActionPacket.
    makers[75] = &Make<IdleActionPacket>;
    makers[76] = &Make<LongIdleActionPacket>;
    makers[77] = &Make<MoveToPacket>;
    makers[78] = &Make<WalkPacket>;
    makers[79] = &Make<PickUpItemPacket>;
    makers[80] = &Make<UseItemPacket>;
    makers[81] = &Make<AttackPacket>;
    makers[82] = &Make<TakeStunPacket>;
    makers[83] = &Make<TakeSleepPacket>;
    makers[84] = &Make<ImmobilizePacket>;
    makers[85] = &Make<TakeTrapPacket>;
    makers[86] = &Make<DiePacket>;
    makers[87] = &Make<ChatActionPacket>;
    makers[88] = &Make<LookAtActionPacket>;
    makers[89] = &Make<PlayAnimationActionPacket>;
    makers[90] = &Make<EngageNpcPacket>;
    makers[91] = &Make<SpawnActionPacket>;
    makers[92] = &Make<RespawnPacket>;
    // Id 93 stays null.
    makers[94] = &Make<AttachItemConfigCmdPacket>;
    makers[95] = &Make<DetachItemConfigCmdPacket>;
    makers[96] = &Make<ReleasePetConfigCmdPacket>;
    makers[97] = &Make<UseItemConfigCmdPacket>;
    makers[98] = &Make<UseRelicConfigCmdPacket>;
    makers[99] = &Make<PickupItemConfigCmdPacket>;
    makers[100] = &Make<CreateRemoveSkillBuffConfigCmdPacket>;
    makers[101] = &Make<SkillTargetResultConfigCmdPacket>;
    makers[102] = &Make<IncBaseStrengthConfigCmdPacket>;
    makers[103] = &Make<DecBaseStrengthConfigCmdPacket>;
    makers[104] = &Make<IncBaseDexterityConfigCmdPacket>;
    makers[105] = &Make<DecBaseDexterityConfigCmdPacket>;
    makers[106] = &Make<IncBaseIntelligenceConfigCmdPacket>;
    makers[107] = &Make<DecBaseIntelligenceConfigCmdPacket>;
    makers[108] = &Make<IncBaseLifeConfigCmdPacket>;
    makers[109] = &Make<DecBaseLifeConfigCmdPacket>;
    makers[110] = &Make<IncBaseManaConfigCmdPacket>;
    makers[111] = &Make<DecBaseManaConfigCmdPacket>;
    makers[112] = &Make<ReleaseTrapConfigCmdPacket>;
    makers[113] = &Make<ReleaseStunConfigCmdPacket>;
    makers[114] = &Make<ReleaseSleepConfigCmdPacket>;
    makers[115] = &Make<ReleaseImmobilizeConfigCmdPacket>;
    makers[116] = &Make<CreateProjectileConfigCmdPacket>;
    makers[117] = &Make<SpawnObjectConfigCmdPacket>;
    makers[118] = &Make<SkillStateUpdateConfigCmdPacket>;
    makers[119] = &Make<SkillActiveStateUpdateConfigCmdPacket>;
    makers[120] = &Make<RemoveInventoryItemConfigCmdPacket>;
    makers[121] = &Make<AddInventoryItemConfigCmdPacket>;
    makers[122] = &Make<CreateArtifactConfigCmdPacket>;
    makers[123] = &Make<EnchanterRecoveryConfigCmdPacket>;
    makers[124] = &Make<FixedItemStateChangeConfigCmdPacket>;
    makers[125] = &Make<FixedItemTargetConfigCmdPacket>;
    makers[126] = &Make<FixedItemSkillTargetConfigCmdPacket>;
    makers[127] = &Make<StrategicMovementTargetConfigCmdPacket>;
    makers[128] = &Make<UpdatePositionPacket>;
    makers[129] = &Make<JoinPartyConfigCmdPacket>;
    makers[130] = &Make<InvitePartyConfigCmdPacket>;
    // Ids 131 to 133 stay null.
    makers[134] = &Make<GiveGoldPacket>;
    makers[135] = &Make<BonusToClientPacket>;
    makers[136] = &Make<BonusToServerPacket>;
    makers[137] = &Make<PlaySoundConfigCmdPacket>;
    makers[138] = &Make<RequestAllyAttackConfigCmdPacket>;
    makers[139] = &Make<RequestAllyMoveConfigCmdPacket>;
    makers[140] = &Make<ShowCharacterConfigCmdPacket>;
    makers[141] = &Make<StartStopDamageEffectConfigCmdPacket>;
    makers[142] = &Make<ActivateSkillConfigCmdPacket>;
    makers[143] = &Make<QuestMoveCompletedConfigCmdPacket>;
    makers[144] = &Make<QuestAnimationCompletedConfigCmdPacket>;
    makers[145] = &Make<DisableRirodaSkillEffectsConfigCmdPacket>;
    makers[146] = &Make<SetCausesAngerConfigCmdPacket>;
    makers[147] = &Make<SetInvincibleConfigCmdPacket>;
    makers[148] = &Make<SetTeamConfigCmdPacket>;
    // The table is evaluated at compile time, so an index past PACKET_TYPE_LAST is a build error
    // and not a stray write. An entry added above this one therefore needs the last id to be
    // raised with it. An index used twice is not caught: the later assignment silently wins.
    makers[149] = &Make<ServerAnnouncePacket>;
    return makers;
}();

} // namespace

// Returns a newly allocated packet that the caller owns, built by its default constructor and not
// yet filled with any received data. Null means either that the id has no packet class or that
// memory ran out; the result does not tell the two apart, so callers must test it before use.
NetPacket* NetworkPacketCreator::Create(PACKET_TYPE type)
{
    // The order matters: the range tests come first and short-circuit, because the array's index
    // operator does no bounds check of its own. An id of PACKET_TYPE_LAST + 1 is refused here
    // before the table is read.
    if (type < PACKET_TYPE_FIRST || type > PACKET_TYPE_LAST || kMakers[type] == nullptr)
        return nullptr;
    // The slot is known to be non-null here, so the call is valid, but its result can still be
    // null when the allocation fails.
    return kMakers[type]();
}

} // namespace GAME
