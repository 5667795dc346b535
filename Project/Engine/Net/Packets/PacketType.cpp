/*
 * Translates packet type ids into readable texts through a constant table indexed directly by the
 * id. GetPacketTypeAsText is the way in from outside: it tests the id against the type range, then
 * looks for a gap in the table, and gives one fixed text when either test fails. The table holds
 * plain literals and nothing writes to it, so calls share no changing state and need no set-up
 * beforehand. An entry's place alone ties it to its id, and the numbers beside the entries are
 * only an aid for the reader.
 */
#include "Engine/Net/Packets/PacketType.h"

namespace GAME {

namespace {

// Indexed by packet type; null where an id has no packet.
const char* const kPacketTypeTexts[PACKET_TYPE_LAST + 1] = {
    "ClientServerQueryPacket", // 0
    nullptr, // 1
    "ServerConnectRequestPacket", // 2
    "ServerConnectAckPacket", // 3
    "ServerConnectRejectPacket", // 4
    "ConnectionVerifyPacket", // 5
    "ClientReadyPacket", // 6
    "DisconnectClientPacket", // 7
    "HeartbeatPacket", // 8
    "HeartbeatResponsePacket", // 9
    "ClientDisconnectPacket", // 10
    "RemoveClientPacket", // 11
    "RequestResendPacket", // 12
    "LinkControlAckPacket", // 13
    "LinkMTUTestPacket", // 14
    "FragmentPacket", // 15
    nullptr, // 16
    "QuestMessagePacket", // 17
    "ChatPacket", // 18
    "RemoveEntityPacket", // 19
    "FrustumUpdatePacket", // 20
    "AllPlayersHeartbeatPacket", // 21
    "SinglePlayersHeartbeatPacket", // 22
    "AllPlayersBasicInfoPacket", // 23
    "SinglePlayerBasicInfoPacket", // 24
    "WorldInitPacket", // 25
    "RemoteMessagePacket", // 26
    "RemoteWMessagePacket", // 27
    "PlayerPositionUpdatePacket", // 28
    "PktType_PartyRequestResponsePacket", // 29
    "SpawnPlayerPacket", // 30
    "SpawnActorPacket", // 31
    "CreateItemPacket", // 32
    "CreateEntityPacket", // 33
    "ServerSpawnCompletePacket", // 34
    "AckEntityPacket", // 35
    "NackEntityPacket", // 36
    "WarpEntityPacket", // 37
    "ExperienceNotificationPacket", // 38
    "InspectHelperPacket", // 39
    "InspectRequestPacket", // 40
    "TradeInitiatePacket", // 41
    "TradeCancelPacket", // 42
    "TradeSetGoldPacket", // 43
    "TradeAddItemPacket", // 44
    "TradeRemoveItemPacket", // 45
    "TradeFinalizePacket", // 46
    "CreateItemTeleportPacket", // 47
    "DestroyItemTeleportPacket", // 48
    "CreateGravestonePacket", // 49
    "DestroyGravestonePacket", // 50
    "StartTeleportPacket", // 51
    "NRLoaderStatePacket", // 52
    "StartServerRespawnPacket", // 53
    "MarketC2SUpdateRequestPacket", // 54
    "MarketC2SSellBackPacket", // 55
    "MarketC2SPurchaseRequestPacket", // 56
    "MarketS2CStatusUpdatePacket", // 57
    "MarketS2CPurchaseDeniedPacket", // 58
    "MarketS2CPurchaseConfirmationPacket", // 59
    "MarketS2CUpdatePacket", // 60
    "GameWonPacket", // 61
    "UnJoinLeaderPacket", // 62
    "QuestCommandMovePacket", // 63
    "QuestCommandWalkPacket", // 64
    "QuestCommandPlayAnimationPacket", // 65
    "QuestCommandUseSkillPacket", // 66
    "QuestCommandLockFixedItemPacket", // 67
    "QuestCommandOpenDynGridEntrancePacket", // 68
    "QuestCommandEnableMonsterSkillsPacket", // 69
    "MonsterUseControllerPacket", // 70
    "GameBalanceUpdatePacket", // 71
    "SetPetBonusPacket", // 72
    "RemovePetBonusPacket", // 73
    "CharacterActionPacket", // 74
    "IdleActionPacket", // 75
    "LongIdleActionPacket", // 76
    "MoveToPacket", // 77
    "WalkPacket", // 78
    "PickUpItemPacket", // 79
    "UseItemPacket", // 80
    "AttackPacket", // 81
    "TakeStunPacket", // 82
    "TakeSleepPacket", // 83
    "ImmobilizePacket", // 84
    "TakeTrapPacket", // 85
    "DiePacket", // 86
    "ChatActionPacket", // 87
    "LookAtActionPacket", // 88
    "PlayAnimationActionPacket", // 89
    "EngageNpcPacket", // 90
    "SpawnActionPacket", // 91
    "RespawnPacket", // 92
    nullptr, // 93
    "AttachItemConfigCmdPacket", // 94
    "DetachItemConfigCmdPacket", // 95
    "ReleasePetConfigCmdPacket", // 96
    "UseItemConfigCmdPacket", // 97
    "UseRelicConfigCmdPacket", // 98
    "PickupItemConfigCmdPacket", // 99
    "CreateRemoveSkillBuffConfigCmdPacket", // 100
    "SkillTargetResultConfigCmdPacket", // 101
    "IncBaseStrengthConfigCmdPacket", // 102
    "DecBaseStrengthConfigCmdPacket", // 103
    "IncBaseDexterityConfigCmdPacket", // 104
    "DecBaseDexterityConfigCmdPacket", // 105
    "IncBaseIntelligenceConfigCmdPacket", // 106
    "DecBaseIntelligenceConfigCmdPacket", // 107
    "IncBaseLifeConfigCmdPacket", // 108
    "DecBaseLifeConfigCmdPacket", // 109
    "IncBaseManaConfigCmdPacket", // 110
    "DecBaseManaConfigCmdPacket", // 111
    "ReleaseTrapConfigCmdPacket", // 112
    "ReleaseStunConfigCmdPacket", // 113
    "ReleaseSleepConfigCmdPacket", // 114
    "ReleaseImmobilizeConfigCmdPacket", // 115
    "CreateProjectileConfigCmdPacket", // 116
    "SpawnObjectConfigCmdPacket", // 117
    "SkillStateUpdateConfigCmdPacket", // 118
    "SkillActiveStateUpdateConfigCmdPacket", // 119
    "RemoveInventoryItemConfigCmdPacket", // 120
    "AddInventoryItemConfigCmdPacket", // 121
    "CreateArtifactConfigCmdPacket", // 122
    "EnchanterRecoveryConfigCmdPacket", // 123
    "FixedItemStateChangeConfigCmdPacket", // 124
    "FixedItemTargetConfigCmdPacket", // 125
    "FixedItemSkillTargetConfigCmdPacket", // 126
    "StrategicMovementTargetConfigCmdPacket", // 127
    "UpdatePositionPacket", // 128
    "JoinPartyConfigCmdPacket", // 129
    "InvitePartyConfigCmdPacket", // 130
    nullptr, // 131
    "AllowPartyConfigCmdPacket", // 132
    "UpdatePartiesConfigCmdPacket", // 133
    "GiveGoldPacket", // 134
    "BonusToClientPacket", // 135
    "BonusToServerPacket", // 136
    "PlaySoundConfigCmdPacket", // 137
    "RequestAllyAttackConfigCmdPacket", // 138
    "RequestAllyMoveConfigCmdPacket", // 139
    "ShowCharacterConfigCmdPacket", // 140
    "StartStopDamageEffectConfigCmdPacket", // 141
    "ActivateSkillConfigCmdPacket", // 142
    "QuestMoveCompletedConfigCmdPacket", // 143
    "QuestAnimationCompletedConfigCmdPacket", // 144
    "DisableRirodaSkillEffectsConfigCmdPacket", // 145
    "SetCausesAngerConfigCmdPacket", // 146
    "SetInvincibleConfigCmdPacket", // 147
    "SetTeamConfigCmdPacket", // 148
    "ServerAnnouncePacket", // 149
};

} // namespace

// Gives a text for any value, so a caller can print an id taken straight from received data. Type
// 18 gives "ChatPacket"; type 93 lies in a gap and gives "Unknown Packet Type". The fixed text is
// the same for a gap and for an id outside the range, so a caller that must tell them apart has to
// look at the id itself. When a type is added, its text must stand at its own index: an entry put
// in earlier shifts every later text by one, and an entry left out at the end stays null and reads
// as unknown.
std::string GetPacketTypeAsText(PACKET_TYPE type)
{
    // The order of the tests matters: || stops at the first one that holds, so the table is
    // indexed only once the id is known to lie between PACKET_TYPE_FIRST and PACKET_TYPE_LAST. The
    // array has PACKET_TYPE_LAST + 1 entries, which makes PACKET_TYPE_LAST the highest index it
    // can take. The null test is needed as well, because a std::string must not be built from a
    // null pointer.
    if (type < PACKET_TYPE_FIRST || type > PACKET_TYPE_LAST || kPacketTypeTexts[type] == nullptr)
        return "Unknown Packet Type";
    // The literal is copied into a new string, which the caller owns.
    return kPacketTypeTexts[type];
}

} // namespace GAME
