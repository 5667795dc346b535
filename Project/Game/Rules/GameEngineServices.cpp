/*
 * Runs the engine's smaller services: tutorial hints, dialog answers, music tracking, debug
 * volumes, bans, chat, pet bonuses and markets. The Update methods poll shared state and act once
 * a timer, counter or dialog answer is ready. A ban can therefore take two steps: BanPlayer opens
 * a dialog and leaves the target in pendingBan, and UpdateBanConfirmation finishes the job when
 * the answer arrives. Pet bonus requests go to the network interface while the engine is enabled
 * and into a queue otherwise.
 */
#include <algorithm>

#include "Engine/Audio/Jukebox.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/DebugRenderManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/PetBonus.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/GameEngineClientServicesModule.h"
#include "Game/Protocol/GameEngineNetworkInterface.h"
#include "Game/Protocol/GameEngineServerServicesModule.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// Interested parties of the dialogs the engine waits on.
constexpr DialogManager::InterestedParty kBanConfirmationParty = 4;
// Five minutes; the two limits below are ten minutes.
constexpr int kHotSlotHintMilliseconds = 300000;
constexpr int kUnspentPointsHintMilliseconds = 600000;
constexpr int kInventoryHintMilliseconds = 600000;
constexpr int kInventoryHintItems = 16;

// Network hosts are the top 4 bits of the object ids they create.
int HostOf(uint32_t id)
{
    // The id is unsigned, so the shift brings in zeros and the result stays within 0 to 15:
    // 0x3000002A gives host 3.
    return static_cast<int>(id >> 28);
}

} // namespace

// ---- Tutorial ----

void GameEngine::ResetTutorialState()
{
    // The count survives the reset, unlike the rest of the tutorial state.
    ++tutorialResetCount;
    tutorialCounters = TutorialCounters();
    tutorialUnlockList.clear();
    tutorialPages.reset();
    disableTutorialAutoPop = false;
}

// The bitset makes unlocking idempotent: a page enters the list and sends its event at most once
// until the next reset. UpdateTutorial relies on this, because its conditions stay true on later
// calls.
void GameEngine::UnlockTutorialPage(unsigned page, bool notify)
{
    if (page >= kNumTutorialPages || tutorialPages.test(page))
        return;
    tutorialPages.set(page);
    // The bitset answers whether a page is unlocked; the list keeps the order in which it
    // happened.
    tutorialUnlockList.push_back(static_cast<int>(page));
    if (notify) {
        GameEvent_TutorialPageUnlocked event;
        event.page = page;
        EventManager::Get()->Send(&event, kTutorialPageUnlockedEventId);
    }
}

void GameEngine::UpdateTutorial(int milliseconds, const Player* mainPlayer)
{
    TraceEngineCall("GameEngine::UpdateTutorial");
    TutorialCounters& counters = tutorialCounters;
    // The hot slot timer advances only while regular skill points exist, and it keeps its value
    // when they drop to zero. Customizing the slots sets it back to zero.
    if (counters.regularSkillPoints > 0) {
        if (counters.hotSlotsCustomized)
            counters.hotSlotTimer = 0;
        else
            counters.hotSlotTimer += milliseconds;
        if (counters.hotSlotTimer >= kHotSlotHintMilliseconds)
            UnlockTutorialPage(29, true);
    }
    if (counters.regularSkillPoints == 0 && counters.masteryPoints >= 9)
        UnlockTutorialPage(32, true);

    const bool unspentAttributes = mainPlayer != nullptr && mainPlayer->GetModifierPoints() > 0;
    const bool unspentSkills = mainPlayer != nullptr && mainPlayer->GetSkillPoints() > 0;
    // Spending the last point restarts the wait, so the hint needs one unbroken stretch with
    // points left. A null main player counts as having none and also clears both timers.
    counters.unspentAttributePointsTimer = unspentAttributes ? counters.unspentAttributePointsTimer + milliseconds : 0;
    counters.unspentSkillPointsTimer = unspentSkills ? counters.unspentSkillPointsTimer + milliseconds : 0;
    // This limit is strict: a timer at exactly 600000 does not unlock the page, while the hot slot
    // and inventory checks accept equality.
    if (counters.unspentAttributePointsTimer > kUnspentPointsHintMilliseconds
        || counters.unspentSkillPointsTimer > kUnspentPointsHintMilliseconds)
        UnlockTutorialPage(31, true);

    counters.inventoryTimer += milliseconds;
    // Either condition is enough: ten minutes of accumulated time, or the sixteenth item picked up
    // before then.
    if (counters.inventoryTimer >= kInventoryHintMilliseconds || counters.itemsPickedUp >= kInventoryHintItems)
        UnlockTutorialPage(28, true);

    // Needs a third death with a potion picked up but none used.
    if (counters.deaths > 2 && counters.potionPickedUp && !counters.potionUsed)
        UnlockTutorialPage(30, true);
}

// ---- Dialog answers, music and debug volumes of the frame ----

void GameEngine::UpdatePortalConfirmation()
{
    TraceEngineCall("GameEngine::UpdatePortalConfirmation");
    if (!waitingOnTeleportConfirm || dialogManager.GetNumResponsesFor(kPortalReplacementParty) <= 0)
        return;
    const DialogManager::YesNoResponse response = dialogManager.GetResponseFor(kPortalReplacementParty);
    if (response.answer && currentInterface != nullptr)
        currentInterface->CreateFixedItemTeleport(pendingPortalCoords, pendingPortalOwner, pendingPortalObjectId,
                                                  pendingPortalSectorTag, 0);
    // Cleared for a yes and a no alike, so one answer settles the request and later frames return
    // early.
    waitingOnTeleportConfirm = false;
}

void GameEngine::UpdateMusic()
{
    TraceEngineCall("GameEngine::UpdateMusic");
    if (!Jukebox::HasInstantiated())
        return;
    Jukebox* jukebox = Jukebox::Get();
    // A character that can no longer be found counts as dead, so the jukebox does not go on
    // treating a vanished player or boss as alive.
    auto isDead = [](uint32_t id) {
        const Character* character = ObjectManager::Get()->GetObject<Character>(id);
        return character == nullptr || !character->IsAlive();
    };
    // Id 0 means nothing is tracked, and the dead flag is then left as it was.
    if (jukebox->GetTrackedPlayer() != 0)
        jukebox->SetTrackedPlayerDead(isDead(jukebox->GetTrackedPlayer()));
    if (jukebox->GetTrackedBoss() != 0)
        jukebox->SetTrackedBossDead(isDead(jukebox->GetTrackedBoss()));
}

void GameEngine::UpdateBanConfirmation()
{
    TraceEngineCall("GameEngine::UpdateBanConfirmation");
    if (pendingBan == 0 || dialogManager.GetNumResponsesFor(kBanConfirmationParty) <= 0)
        return;
    const DialogManager::YesNoResponse response = dialogManager.GetResponseFor(kBanConfirmationParty);
    const uint32_t target = pendingBan;
    // Zero marks that no ban is pending, so the target is copied first and the request ends
    // whatever the answer was.
    pendingBan = 0;
    if (response.answer)
        BanPlayer(target, false);
}

void GameEngine::UpdateDebugVolumes(int milliseconds)
{
    TraceEngineCall("GameEngine::UpdateDebugVolumes");
    if (!showDebugVolumes)
        return;
    DebugRenderManager* debug = DebugRenderManager::Get();
    for (auto it = debugFrustums.begin(); it != debugFrustums.end();) {
        // Drawn before its time is deducted, so a volume with 10 ms left in a 16 ms frame still
        // appears once more. Lifetimes stand still while the display is switched off.
        debug->RenderFrustum(it->region, it->frustum, it->color);
        it->milliseconds -= milliseconds;
        if (it->milliseconds <= 0)
            it = debugFrustums.erase(it);
        else
            ++it;
    }
}

// ---- Bans and chat ----

void GameEngine::BanPlayer(uint32_t player, bool ask)
{
    // Asking only records the target; UpdateBanConfirmation calls back with ask set to false after
    // a yes.
    if (ask) {
        dialogManager.AddDialog(1, false, kBanConfirmationParty, std::string("tagQuestionBan"), true, player, true);
        pendingBan = player;
        return;
    }
    const std::u16string name = GetPlayerName(player);
    const char16_t* localized = LocalizationManager::Instance()->Localize("tagMessageBan", name);
    const std::u16string text = localized != nullptr ? localized : u"";
    PlayerManagerClient* players = GetPlayerManagerClient();
    // The player manager supplies the recipients and carries out the ban, so without it nobody is
    // notified either.
    if (players == nullptr)
        return;
    // The other players get the message before the ban is issued; the banned player is left out. A
    // missing interface skips the messages but not the ban.
    if (currentInterface != nullptr)
        for (const uint32_t recipient : players->GetAllPlayersInGame())
            if (recipient != player)
                currentInterface->DisplayWMessageRemote(recipient, true, text);
    players->BanPlayer(name);
}

void GameEngine::AddChatMessage(const std::u16string& sender, const std::u16string& text, uint8_t channel)
{
    pendingChatMessages.push_back({sender, text, channel});
}

void GameEngine::RemovePendingMessages(std::vector<ChatMessage>& out)
{
    // Appends to what the caller already holds, in arrival order, then empties the queue so each
    // message is handed over once.
    out.insert(out.end(), pendingChatMessages.begin(), pendingChatMessages.end());
    pendingChatMessages.clear();
}

// ---- Pet bonuses and local pets ----

void GameEngine::InstallPetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    if (engineEnabled) {
        if (currentInterface != nullptr)
            currentInterface->SetPetBonus(owner, record, level);
        return;
    }
    queuedPetBonuses.push_back({owner, record, level});
}

void GameEngine::UninstallPetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    // Must mirror InstallPetBonus: with the engine disabled, the request may still sit in the
    // queue and is withdrawn there.
    if (engineEnabled) {
        if (currentInterface != nullptr)
            currentInterface->RemovePetBonus(owner, record, level);
        return;
    }
    auto found = std::find_if(queuedPetBonuses.begin(), queuedPetBonuses.end(), [&](const QueuedPetBonus& queued) {
        return queued.owner == owner && queued.record == record && queued.level == level;
    });
    // Removes just the first match, so a bonus queued twice needs two uninstalls. No match is not
    // an error.
    if (found != queuedPetBonuses.end())
        queuedPetBonuses.erase(found);
}

// Builds the local entry and loads its bonus from the record. Duplicates are not checked, so
// calling twice with the same values stores two entries.
void GameEngine::SetPetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    GameEnginePetBonusStruct entry;
    entry.owner = owner;
    entry.record = record;
    entry.level = level;
    entry.bonus = std::make_unique<PetBonus>();
    entry.bonus->Load(record);
    entry.bonus->PostLoad();
    // Moved because the entry is the sole owner of its bonus through a unique_ptr; erasing the
    // entry frees the bonus.
    petBonuses.push_back(std::move(entry));
}

void GameEngine::RemovePetBonus(uint32_t owner, const std::string& record, uint32_t level)
{
    auto found = std::find_if(petBonuses.begin(), petBonuses.end(), [&](const GameEnginePetBonusStruct& entry) {
        return entry.owner == owner && entry.record == record && entry.level == level;
    });
    if (found != petBonuses.end())
        petBonuses.erase(found);
}

// Drops the bonuses whose owner id was created by the given host, for example owner 0x20000007 for
// host 2. Queued requests are not touched.
void GameEngine::PurgePetBonus(int hostId)
{
    if (gEngine != nullptr)
        gEngine->Log(LogPriorityInfo, "^bPurging Pet Bonus Host ID (%d)", hostId);
    petBonuses.remove_if([hostId](const GameEnginePetBonusStruct& entry) { return HostOf(entry.owner) == hostId; });
}

void GameEngine::RemoveAllPetBonuses()
{
    petBonuses.clear();
    queuedPetBonuses.clear();
}

// The check keeps ids unique, so registering a pet again changes nothing.
void GameEngine::RegisterLocalPet(uint32_t id)
{
    if (!IsLocalPet(id))
        localPets.push_back(id);
}

void GameEngine::UnregisterLocalPet(uint32_t id)
{
    std::erase(localPets, id);
}

bool GameEngine::IsLocalPet(uint32_t id) const
{
    return std::find(localPets.begin(), localPets.end(), id) != localPets.end();
}

// ---- Markets ----

void GameEngine::CreateMarketClient(uint32_t marketId)
{
    if (currentClientServices != nullptr)
        currentClientServices->CreateMarketClient(marketId);
}

void GameEngine::DestroyMarketClient(uint32_t marketId)
{
    if (currentClientServices != nullptr)
        currentClientServices->DestroyMarketClient(marketId);
}

void GameEngine::ForceMarketRefresh(uint32_t marketId)
{
    if (currentServerServices != nullptr)
        currentServerServices->ForceMarketRefresh(marketId);
}

} // namespace GAME
