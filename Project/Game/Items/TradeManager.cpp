/*
 * Runs one trade at a time between the local player and a partner, from the request through the
 * offers to the exchange. Outbound methods act for the local player and send messages; inbound
 * ones check the sender and apply the partner's actions to hisState. A trade opens when a request
 * is met by an initiate from the other side, which Update sends once the dialog is answered with
 * yes. A changed offer clears both confirmations and raises a revision, and the exchange runs only
 * when both sides confirmed the same pair of revisions. Finishing and cancelling both end in
 * CleanUp.
 */
#include "Game/Items/TradeManager.h"

#include <vector>

#include "Engine/Audio/SoundPak.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Item.h"
#include "Game/Items/MarketTradeNetwork.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// Null without an engine; callers test for that and skip the sending.
MarketTradeNetwork* TradeManagerNetwork()
{
    return gGameEngine != nullptr ? gGameEngine->GetMarketTradeNetwork() : nullptr;
}

uint32_t TradeManagerLocalPlayer()
{
    return gGameEngine != nullptr ? gGameEngine->GetPlayerId() : 0;
}

// Takes the trade's questions off the dialog queue, keeping every other
// dialog in its order, and drops the trade's unread answers.
void TakeBackTradeQuestions(DialogManager& dialogs)
{
    // Dialogs are read and removed from the top only, so the queue is emptied and the others are
    // added again in the order they came off.
    std::vector<DialogManager::Dialog> kept;
    while (dialogs.GetNumDialog() > 0) {
        if (dialogs.PeekTopDialog().party != TradeManager::kDialogParty)
            kept.push_back(dialogs.PeekTopDialog());
        dialogs.RemoveTopDialog();
    }
    for (const DialogManager::Dialog& dialog : kept)
        dialogs.AddDialog(dialog.type, dialog.first, dialog.party, dialog.text, dialog.second, dialog.third);
    // An unread answer left behind would be taken by a later Update as the reply to another
    // player's request.
    while (dialogs.GetNumResponsesFor(TradeManager::kDialogParty) > 0)
        dialogs.GetResponseFor(TradeManager::kDialogParty);
}

} // namespace

// ---- TradeState ----

void TradeState::Clear()
{
    gold = 0;
    finalized = false;
    sack.RemoveAllItems();
}

void TradeState::DestroyObjects()
{
    sack.DestroyAllItems();
}

void TradeState::ReturnItems(ControllerPlayer* controller)
{
    DeleteAndCreateItemsForPlayer(controller);
}

void TradeState::DeleteAndCreateItemsForPlayer(ControllerPlayer* controller)
{
    if (controller == nullptr)
        return;
    // The hero gets new items made from these; the offer's copies are spent.
    std::vector<uint32_t> copies;
    // The ids are noted before the hand-over, so destroying the copies does not depend on what
    // that call leaves in the sack.
    for (const auto& [id, rect] : sack.GetInventory())
        copies.push_back(id);
    sack.DeleteAndCreateAllItemsFor(controller);
    for (uint32_t id : copies)
        if (Object* object = ObjectManager::Get()->GetObject<Object>(id))
            ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
}

void TradeState::RemoveItems(ControllerPlayer* controller)
{
    std::vector<uint32_t> copies;
    for (const auto& [id, rect] : sack.GetInventory())
        copies.push_back(id);
    sack.TakeAllItems(controller);
    for (uint32_t id : copies)
        if (Object* object = ObjectManager::Get()->GetObject<Object>(id))
            ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
}

// ---- TradeManager ----

TradeManager::~TradeManager()
{
    // The offered copies and the sound belong to the object manager, so they are destroyed only
    // while it still exists.
    if (Singleton<ObjectManager>::HasInstantiated()) {
        myState.DestroyObjects();
        hisState.DestroyObjects();
        DestroyResources();
    }
}

ControllerPlayer* TradeManager::MainPlayerController()
{
    Player* player = gGameEngine != nullptr ? gGameEngine->GetMainPlayer() : nullptr;
    return player != nullptr ? ObjectManager::Get()->GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
}

void TradeManager::CreateResources()
{
    TraceEngineCall("TradeManager::CreateResources");
    // The id also marks that the sound exists, so a repeated call creates no second one.
    // DestroyResources sets it back to 0, after which it can be created again.
    if (inviteSound != 0)
        return;
    if (Object* sound = ObjectManager::Get()->CreateObjectFromFile(kInviteSoundRecord))
        inviteSound = sound->GetObjectId();
}

void TradeManager::DestroyResources()
{
    TraceEngineCall("TradeManager::DestroyResources");
    if (inviteSound == 0)
        return;
    if (Object* sound = ObjectManager::Get()->GetObject<Object>(inviteSound))
        ObjectManager::Get()->DestroyObjectEx(sound, __FILE__, __LINE__);
    inviteSound = 0;
}

void TradeManager::CleanUp()
{
    // Returns all state of one trade to idle but keeps the invite sound for later trades. The
    // revisions restart at 0 because they are compared with the partner's counts, which start
    // there too.
    partner = 0;
    pendingRequest = 0;
    requestedPartner = 0;
    tradeActive = false;
    requested = false;
    myState.Clear();
    hisState.Clear();
    myRevision = 0;
    hisRevision = 0;
    hisConfirmedRevisions = kNoRevisions;
}

void TradeManager::ShutDown()
{
    // The copies are destroyed first: CleanUp empties both sacks, and with them goes the list of
    // ids to destroy.
    myState.DestroyObjects();
    hisState.DestroyObjects();
    CleanUp();
}

void TradeManager::ReturnItems()
{
    myState.ReturnItems(MainPlayerController());
}

void TradeManager::Update()
{
    TraceEngineCall("TradeManager::Update");
    if (pendingRequest == 0 || gGameEngine == nullptr)
        return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    if (dialogs.GetNumResponsesFor(kDialogParty) == 0)
        return;
    const DialogManager::YesNoResponse answer = dialogs.GetResponseFor(kDialogParty);
    // The id is kept aside because pendingRequest is cleared before the asker is answered.
    const uint32_t asker = pendingRequest;
    pendingRequest = 0;
    if (answer.answer) {
        partner = asker;
        // With request false this only sends the initiate message. The asker still has requested
        // set, takes the message as the answer and opens the trade on that side.
        HandleInitiateTradeOutbound(asker, false);
        tradeActive = true;
    } else {
        gGameEngine->DisplayMessageRemote(asker, TradeManagerLocalPlayer(), false, "tagTradeError02");
        HandleCancelTradeOutbound(asker);
    }
}

void TradeManager::AnswerBusy(uint32_t requester)
{
    // The requester is told first, then sent a cancel that ends the open request there. This
    // side's own trade or question stays as it is.
    if (gGameEngine != nullptr)
        gGameEngine->DisplayMessageRemote(requester, TradeManagerLocalPlayer(), false, "tagTradeError01");
    if (MarketTradeNetwork* network = TradeManagerNetwork())
        network->TradeCancel(TradeManagerLocalPlayer(), requester);
}

// ---- Handshake ----

void TradeManager::HandleInitiateTradeOutbound(uint32_t to, bool request)
{
    if (request) {
        // Asking someone else takes the earlier request back, so that its
        // question does not stay up on that player's screen.
        if (requested && requestedPartner != 0 && requestedPartner != to)
            if (MarketTradeNetwork* network = TradeManagerNetwork())
                network->TradeCancel(TradeManagerLocalPlayer(), requestedPartner);
        requested = true;
        requestedPartner = to;
    }
    if (MarketTradeNetwork* network = TradeManagerNetwork())
        network->TradeInitiate(TradeManagerLocalPlayer(), to);
}

void TradeManager::HandleInitiateTradeInbound(uint32_t sender)
{
    TraceEngineCall("TradeManager::HandleInitiateTradeInbound");
    if (sender == 0 || sender == TradeManagerLocalPlayer())
        return;
    if (requested) {
        // Our own request answered, or both asked each other at once.
        if (sender == requestedPartner && !tradeActive) {
            partner = sender;
            tradeActive = true;
            requested = false;
        } else {
            AnswerBusy(sender);
        }
        return;
    }
    // A repeated request from the partner or the current asker is ignored; answering it as busy
    // would send a cancel and end the very trade or request in progress.
    if (sender == partner || sender == pendingRequest)
        return;
    if (pendingRequest != 0 || partner != 0 || tradeActive) {
        AnswerBusy(sender);
        return;
    }
    if (gGameEngine != nullptr)
        gGameEngine->GetDialogManager().AddDialog(1, true, kDialogParty, std::string("tagTradeError03"), true, sender,
                                                  true);
    if (auto* sound = ObjectManager::Get()->GetObject<SoundPak>(inviteSound))
        sound->Play2D(true);
    pendingRequest = sender;
}

// ---- Cancelling ----

void TradeManager::HandleCancelTradeOutbound(uint32_t to)
{
    // Items go back before CleanUp, which empties the sack they are returned from.
    ReturnItems();
    if (to != 0)
        if (MarketTradeNetwork* network = TradeManagerNetwork())
            network->TradeCancel(TradeManagerLocalPlayer(), to);
    tradeActive = false;
    CleanUp();
}

void TradeManager::HandleCancelTradeInbound(uint32_t sender)
{
    TraceEngineCall("TradeManager::HandleCancelTradeInbound");
    // While no trade is open partner is 0, so a sender of 0 would pass for the partner below.
    if (sender == 0)
        return;
    const bool fromPartner = sender == partner;
    const bool fromAsked = requested && sender == requestedPartner;
    if (!fromPartner && !fromAsked) {
        if (sender == pendingRequest) {
            // The asker cancelled or left before the person answered: the
            // question goes, and an answer already given must not open a
            // trade with nobody.
            pendingRequest = 0;
            if (gGameEngine != nullptr)
                TakeBackTradeQuestions(gGameEngine->GetDialogManager());
        }
        return;
    }
    ReturnItems();
    tradeActive = false;
    CleanUp();
}

// ---- Offers ----

void TradeManager::OfferChanged(bool mine)
{
    // A change to either offer voids both confirmations, so nobody stays bound to terms that moved
    // after agreeing. Each side's changes are counted apart, which lets TryFinalize tell which
    // state a confirmation was given for.
    myState.SetFinalized(false);
    hisState.SetFinalized(false);
    hisConfirmedRevisions = kNoRevisions;
    if (mine)
        ++myRevision;
    else
        ++hisRevision;
}

void TradeManager::HandleSetGoldAmountOutbound(uint32_t amount)
{
    if (!tradeActive)
        return;
    OfferChanged(true);
    myState.SetGoldAmount(amount);
    if (MarketTradeNetwork* network = TradeManagerNetwork())
        network->TradeSetGoldAmount(TradeManagerLocalPlayer(), partner, amount);
}

void TradeManager::HandleSetGoldAmountInbound(uint32_t sender, uint32_t amount)
{
    TraceEngineCall("TradeManager::HandleSetGoldAmountInbound");
    if (!IsFromPartner(sender))
        return;
    OfferChanged(false);
    hisState.SetGoldAmount(amount);
}

bool TradeManager::HandleAddItemOutbound(const Vec2& /*position*/, uint32_t itemId)
{
    myState.SetFinalized(false);
    hisState.SetFinalized(false);
    const Item* item = ObjectManager::Get()->GetObject<Item>(itemId);
    if (!tradeActive || item == nullptr)
        return false;
    ItemReplicaInfo replica;
    item->GetItemReplicaInfo(replica);
    // The offer holds a copy under a fresh id, so the copy and the hero's own item can exist side
    // by side in the object manager.
    replica.objectId = ObjectManager::Get()->CreateObjectID();
    Item* copy = Item::CreateItem(replica);
    if (copy == nullptr)
        return false;
    InventorySack& sack = myState.GetInventorySack();
    const Vec2 place = sack.AddItemAndReturnPoint(copy);
    if (place.x < 0.0f) {
        // No room: the copy was never offered.
        ObjectManager::Get()->DestroyObjectEx(copy, __FILE__, __LINE__);
        return false;
    }
    OfferChanged(true);
    copy->GetItemReplicaInfo(replica);
    // The place travels in grid cells, and HandleAddItemInbound turns it back into pixels with the
    // receiving sack.
    if (MarketTradeNetwork* network = TradeManagerNetwork())
        network->TradeAddItem(TradeManagerLocalPlayer(), partner, sack.PixelsToGrid(place), replica);
    return true;
}

void TradeManager::HandleAddItemInbound(uint32_t sender, const Vec2& gridPosition, const ItemReplicaInfo& item)
{
    TraceEngineCall("TradeManager::HandleAddItemInbound");
    if (!IsFromPartner(sender))
        return;
    ItemReplicaInfo replica = item;
    // An id this machine already uses must not be taken over by the copy.
    if (replica.objectId == 0 || ObjectManager::Get()->GetObject<Object>(replica.objectId) != nullptr)
        replica.objectId = ObjectManager::Get()->CreateObjectID();
    Item* copy = Item::CreateItem(replica);
    if (copy == nullptr)
        return;
    InventorySack& sack = hisState.GetInventorySack();
    // A copy that does not fit is destroyed and hisRevision stays one behind the partner's own
    // count. His confirmations then no longer match, so the exchange cannot run on offers that
    // differ between the machines.
    if (!sack.AddItem(sack.GridToPixels(gridPosition), copy, true)) {
        ObjectManager::Get()->DestroyObjectEx(copy, __FILE__, __LINE__);
        return;
    }
    OfferChanged(false);
}

bool TradeManager::HandleRemoveItemOutbound(uint32_t itemId)
{
    if (!tradeActive)
        return false;
    myState.RemoveItem(itemId);
    OfferChanged(true);
    if (MarketTradeNetwork* network = TradeManagerNetwork())
        network->TradeRemoveItem(TradeManagerLocalPlayer(), partner, itemId);
    return true;
}

void TradeManager::HandleRemoveItemInbound(uint32_t sender, uint32_t itemId)
{
    TraceEngineCall("TradeManager::HandleRemoveItemInbound");
    // The id must be in his offer because the object behind it is destroyed below; otherwise an
    // object outside the trade could go.
    if (!IsFromPartner(sender) || !hisState.GetInventorySack().ContainsItem(itemId))
        return;
    hisState.RemoveItem(itemId);
    // His copy is no longer offered: nothing else holds it.
    if (Object* object = ObjectManager::Get()->GetObject<Object>(itemId))
        ObjectManager::Get()->DestroyObjectEx(object, __FILE__, __LINE__);
    OfferChanged(false);
}

// ---- Confirming ----

void TradeManager::HandleFinalizeTradeOutbound()
{
    if (!tradeActive)
        return;
    // Sent before TryFinalize, which may complete the trade and reset the partner and revisions
    // this message needs.
    if (MarketTradeNetwork* network = TradeManagerNetwork())
        network->TradeFinalize(TradeManagerLocalPlayer(), partner, GetConfirmationRevisions());
    myState.SetFinalized(true);
    TryFinalize();
}

void TradeManager::HandleFinalizeTradeInbound(uint32_t sender, uint32_t revisions)
{
    TraceEngineCall("TradeManager::HandleFinalizeTradeInbound");
    if (!IsFromPartner(sender))
        return;
    hisState.SetFinalized(true);
    // The revisions are stored and not judged yet, since the local player may confirm later;
    // TryFinalize compares them when both have confirmed.
    hisConfirmedRevisions = revisions;
    TryFinalize();
}

void TradeManager::TryFinalize()
{
    if (!tradeActive || !myState.GetFinalized() || !hisState.GetFinalized())
        return;
    // His confirmation names his own offer low and mine high: it must be the
    // very state this side confirms.
    const uint32_t seenByHim = (hisConfirmedRevisions >> 16) | (hisConfirmedRevisions << 16);
    if (hisConfirmedRevisions == kNoRevisions || seenByHim != GetConfirmationRevisions())
        return;
    FinalizeTradeLocally();
}

void TradeManager::FinalizeTradeLocally()
{
    if (!tradeActive)
        return;
    ControllerPlayer* controller = MainPlayerController();
    const uint32_t me = TradeManagerLocalPlayer();
    myState.RemoveItems(controller);
    if (MarketTradeNetwork* network = TradeManagerNetwork()) {
        network->GiveGoldToPlayer(me, static_cast<int32_t>(hisState.GetGoldAmount()));
        network->GiveGoldToPlayer(me, -static_cast<int32_t>(myState.GetGoldAmount()));
    }
    hisState.DeleteAndCreateItemsForPlayer(controller);
    // Without a controller nothing was handed over; the copies go all the same.
    hisState.DestroyObjects();
    // A completed trade leaves by the cancel path too, which notifies the partner and resets this
    // side. The partner id is passed by value, so CleanUp clearing the member does not affect the
    // message.
    HandleCancelTradeOutbound(partner);
}

} // namespace GAME
