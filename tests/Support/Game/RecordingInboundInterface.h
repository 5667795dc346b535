/*
 * Replaces the game's handlers for incoming messages with ones that write down what they were
 * given. Each override picks the arguments worth comparing and passes them to Note, which joins
 * them with spaces into one entry of the call list. Lists are mostly reduced to their length and
 * structures to an id or an amount, which keeps a line short but hides differences in the rest.
 * Item creation and chat also fill side lists with details the line leaves out.
 */
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Audio/SoundManager.h"
#include "Engine/Framework/Engine.h"
#include "Game/Protocol/GameEngineInboundInterface.h"

namespace GAME {

// The game's inbound interface that notes each call it is handed ("Name arg arg ...", record
// names and texts as they stand, positions not shown) and applies nothing. The party checks of
// the real interface still run, and note the change they let through.
class RecordingInboundInterface : public GameEngineInboundInterface
{
public:
    void TradeInitiate(uint32_t a, uint32_t b) override { Note("TradeInitiate", a, b); }
    void TradeCancel(uint32_t a, uint32_t b) override { Note("TradeCancel", a, b); }
    // The third argument is left out of the line, so a test cannot check it through this log.
    void TradeFinalize(uint32_t a, uint32_t b, uint32_t) override { Note("TradeFinalize", a, b); }
    void TradeAddItem(uint32_t a, uint32_t b, const Vec2&, const ItemReplicaInfo& item) override
    {
        // Of the whole replica only the object id is shown; the position in the trade window is
        // dropped.
        Note("TradeAddItem", a, b, item.objectId);
    }
    void TradeRemoveItem(uint32_t a, uint32_t b, uint32_t c) override { Note("TradeRemoveItem", a, b, c); }
    void TradeSetGoldAmount(uint32_t a, uint32_t b, uint32_t c) override { Note("TradeSetGoldAmount", a, b, c); }
    // The amount is signed, so a negative one is logged with its minus sign.
    void GiveGoldToPlayer(uint32_t a, int32_t b) override { Note("GiveGoldToPlayer", a, b); }
    void CreateItem(uint32_t a, const WorldCoords&, const ItemReplicaInfo& item, std::u16string* name) override
    {
        // Tells a null pointer from a text: an empty string that is present still logs "name".
        Note("CreateItem", a, item.objectId, item.baseName, name == nullptr ? "no-name" : "name");
        // The text is copied at once, because the string belongs to the caller. Null is stored as
        // an empty text, so hasMessage is what separates "no message" from "an empty message".
        createdItems.push_back({a, item, name != nullptr ? *name : std::u16string(), name != nullptr});
        // Whether the item could be heard arriving: the engine's 2-D and 3-D sound as they stand.
        const SoundManager* sounds = gEngine != nullptr ? gEngine->GetSoundManager() : nullptr;
        // Without an engine or a sound manager the item counts as audible. Otherwise both kinds of
        // sound must be on: 2-D on with 3-D off gives false.
        soundsOnAtCreate.push_back(sounds == nullptr || (sounds->Is2DEnabled() && sounds->Is3DEnabled()));
    }
    void CreateEntity(const WorldCoords&, const std::string& record, uint32_t id) override
    {
        Note("CreateEntity", record, id);
    }
    void CreateFixedItemTeleport(const WorldCoords&, uint32_t a, uint32_t b, const std::string& tag, uint32_t c) override
    {
        Note("CreateFixedItemTeleport", a, b, tag, c);
    }
    void CreateGravestone(const WorldCoords&, uint32_t a, uint32_t b) override { Note("CreateGravestone", a, b); }
    void DestroyGravestone(uint32_t a) override { Note("DestroyGravestone", a); }
    void DestroyFixedItemTeleport(uint32_t a) override { Note("DestroyFixedItemTeleport", a); }
    void StoC_AllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& beats) override
    {
        // Only the number of heartbeats is logged, so three players give "StoC_AllPlayersHeartbeat
        // 3" whoever they are.
        Note("StoC_AllPlayersHeartbeat", beats.size());
    }
    void CtoS_SinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& beat) override
    {
        Note("CtoS_SinglePlayerHeartbeat", beat.playerId);
    }
    void StoC_AllPlayersUpdate(const std::vector<PlayerNetBasicInfo>& players) override
    {
        Note("StoC_AllPlayersUpdate", players.size());
    }
    void CtoS_AddNewPlayer(const PlayerNetBasicInfo& player) override
    {
        // The id is taken from the heartbeat nested in the player's basic information.
        Note("CtoS_AddNewPlayer", player.heartbeat.playerId);
    }
    void HandleBonusToClient(const Bonus& bonus, const uint32_t& recipient) override
    {
        // Gold stands for the whole bonus here; a change in its other parts does not alter the
        // line.
        Note("HandleBonusToClient", bonus.goldPoints, recipient);
    }
    void HandleBonusToServer(const Bonus& bonus, const WorldVec3&, const uint32_t& killer) override
    {
        Note("HandleBonusToServer", bonus.goldPoints, killer);
    }
    void HandleExperienceNotification(uint32_t a, ExperienceNotificationType b, uint32_t c) override
    {
        Note("HandleExperienceNotification", a, static_cast<uint32_t>(b), c);
    }
    void HandleQuestMessagePacket(uint32_t sender, bool set, const std::vector<uint32_t>& data, uint32_t receiver) override
    {
        // A bool prints as 1 or 0: sender 5, set true, three data values and receiver 9 read
        // "HandleQuestMessagePacket 5 1 3 9".
        Note("HandleQuestMessagePacket", sender, set, data.size(), receiver);
    }
    void AddPlayerToParty(uint32_t a, int32_t b) override { Note("AddPlayerToParty", a, b); }
    void InvitePlayerToParty(uint32_t a, int32_t b) override { Note("InvitePlayerToParty", a, b); }
    void GameBalanceUpdate(int32_t a) override { Note("GameBalanceUpdate", a); }
    void S2C_MarketUpdate(uint32_t a, const std::string& name, uint32_t b, uint32_t c, const std::vector<uint32_t>& sold) override
    {
        Note("S2C_MarketUpdate", a, name, b, c, sold.size());
    }
    void S2C_MarketPurchaseConfirmation(uint32_t a, uint32_t b, uint32_t c) override
    {
        Note("S2C_MarketPurchaseConfirmation", a, b, c);
    }
    void S2C_MarketPurchaseDenied(uint32_t a, uint32_t b, uint32_t c, MarketItemStatus d) override
    {
        // The status is cast so that it appears as its number.
        Note("S2C_MarketPurchaseDenied", a, b, c, static_cast<int>(d));
    }
    void S2C_MarketItemStatusUpdate(uint32_t a, uint32_t b, MarketItemStatus c) override
    {
        Note("S2C_MarketItemStatusUpdate", a, b, static_cast<int>(c));
    }
    void C2S_MarketPurchaseRequest(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) override
    {
        Note("C2S_MarketPurchaseRequest", a, b, c, d, e);
    }
    void C2S_MarketSellBack(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) override
    {
        Note("C2S_MarketSellBack", a, b, c, d, e);
    }
    void C2S_MarketUpdateRequest(uint32_t a) override { Note("C2S_MarketUpdateRequest", a); }
    void MarketCreateItem(uint32_t a, const ItemReplicaInfo& item) override { Note("MarketCreateItem", a, item.objectId); }
    void DisplayMessageRemote(uint32_t a, uint32_t b, bool c, const std::string& tag) override
    {
        Note("DisplayMessageRemote", a, b, c, tag);
    }
    void DisplayWMessageRemote(uint32_t a, bool b, const std::u16string& text) override
    {
        // Logs the length in UTF-16 code units, as a narrow stream has no output for char16_t
        // strings.
        Note("DisplayWMessageRemote", a, b, text.size());
    }
    void HandleChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t kind,
                           std::vector<uint32_t> recipients) override
    {
        // The kind is a uint8_t, which a stream would print as a character; without the cast, 65
        // would show as "A". The sender's name goes to its own list because it is not part of this
        // line.
        Note("HandleChatMessage", text.size(), static_cast<int>(kind), recipients.size());
        chatSenders.push_back(sender);
    }
    void GameWonMsg(uint32_t a) override { Note("GameWonMsg", a); }
    void UnJoinLeader_Net(uint32_t a, bool b) override { Note("UnJoinLeader_Net", a, b); }
    void QuestCommandMove(const std::string& tag, uint32_t a, uint32_t b, WorldVec3, bool c) override
    {
        Note("QuestCommandMove", tag, a, b, c);
    }
    void QuestCommandWalk(uint32_t a, uint32_t b, WorldVec3, bool c) override { Note("QuestCommandWalk", a, b, c); }
    void QuestCommandPlayAnimation(const std::string& tag, uint32_t a, uint32_t b, bool c, bool d) override
    {
        Note("QuestCommandPlayAnimation", tag, a, b, c, d);
    }
    void QuestCommandUseSkill(uint32_t a, std::string& skill, uint32_t b, uint32_t c, bool d) override
    {
        // The skill name arrives as a non-const reference but is only read, so the caller's string
        // stays as it was.
        Note("QuestCommandUseSkill", a, skill, b, c, d);
    }
    void QuestCommandLockFixedItem(uint32_t a, bool b) override { Note("QuestCommandLockFixedItem", a, b); }
    void QuestCommandOpenDynGridEntrance(uint32_t a, bool b) override { Note("QuestCommandOpenDynGridEntrance", a, b); }
    void QuestCommandEnableMonsterSkills(uint32_t a, bool b) override { Note("QuestCommandEnableMonsterSkills", a, b); }
    void MonsterUseController(uint32_t a, int32_t b) override { Note("MonsterUseController", a, b); }
    void SetPetBonus(uint32_t a, const std::string& record, uint32_t b) override { Note("SetPetBonus", a, record, b); }
    void RemovePetBonus(uint32_t a, const std::string& record, uint32_t b) override { Note("RemovePetBonus", a, record, b); }

    std::vector<std::string> calls;
    // The sender name of every chat line handed over, in order.
    std::vector<std::u16string> chatSenders;
    // Every CreateItem as handed over: the character, the item, the message text.
    struct CreatedItem
    {
        uint32_t characterId;
        ItemReplicaInfo item;
        std::u16string message;
        bool hasMessage;
    };
    std::vector<CreatedItem> createdItems;
    // Runs parallel to createdItems, entry by entry, so a test that clears one must clear the
    // other.
    std::vector<bool> soundsOnAtCreate;

private:
    // The fold writes a space before each value, from left to right, so Note("SetPetBonus", 4,
    // "a", 7) gives "SetPetBonus 4 a 7" with no trailing space. An empty text still gets its space
    // and leaves two in a row.
    template <class... Values>
    void Note(const char* name, const Values&... values)
    {
        // A new stream for each call keeps text and formatting from carrying over to the next
        // entry.
        std::ostringstream text;
        text << name;
        ((text << ' ' << values), ...);
        calls.push_back(text.str());
    }
};

} // namespace GAME
