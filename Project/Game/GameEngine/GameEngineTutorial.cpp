/*
 * Decides from play counters and elapsed time when help pages unlock, and serves interface
 * notifications and party request responses from the front of their queues. UpdateTutorial adds up
 * milliseconds and hands page numbers to UnlockTutorialPage, which remembers what is unlocked, so
 * a condition may stay true from one update to the next. The notification methods build an entry
 * and leave clearing and duplicate checks to QueueNotification. Experience gains use that same
 * queue and also send a floating text event.
 */
#include <utility>

#include "Engine/Core/EventManager.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

namespace {

// Five minutes, counted only while regularSkillPoints is above zero. Reaching the value is enough:
// with 16 ms per update the page unlocks on the 18750th counted update.
constexpr int kHotSlotHintMilliseconds = 300000;
constexpr int kUnspentPointsHintMilliseconds = 600000;
constexpr int kInventoryHintMilliseconds = 600000;
constexpr int kInventoryHintItems = 16;
// The floating text of bonus experience over the player.
constexpr const char* kExperiencePopupStyle = "Records/ZIrad/UI/TextStyles/ExperiencePopup.dbr";
constexpr UINotificationType kMessageNotification = 6;

std::u16string LocalizedText(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace

// ---- Tutorial ----

void GameEngine::ResetTutorialState()
{
    ++tutorialResetCount;
    tutorialCounters = TutorialCounters();
    // The list and the page set are cleared together because UnlockTutorialPage fills both; a page
    // left in the set could not enter the list again.
    tutorialUnlockList.clear();
    tutorialPages.reset();
    disableTutorialAutoPop = false;
}

void GameEngine::UnlockTutorialPage(unsigned page, bool notify)
{
    // The range test has to come before the page is looked up. The second test keeps a page from
    // entering the list twice, which lets UpdateTutorial ask again on later updates.
    if (page >= kNumTutorialPages || tutorialPages.test(page))
        return;
    // The page is marked before the event goes out, so a handler that asks for the same page again
    // returns early.
    tutorialPages.set(page);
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
    if (counters.regularSkillPoints > 0) {
        // Customized slots hold the timer at 0, below the limit. While regularSkillPoints is 0 the
        // timer is not touched and keeps its value.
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
    // Time must run without a break: one update with nothing unspent, or without a main player,
    // sets the timer back to 0. The two timers are not added together, so 400000 ms of attribute
    // points and 300000 ms of skill points unlock nothing.
    counters.unspentAttributePointsTimer = unspentAttributes ? counters.unspentAttributePointsTimer + milliseconds : 0;
    counters.unspentSkillPointsTimer = unspentSkills ? counters.unspentSkillPointsTimer + milliseconds : 0;
    // Exactly 600000 ms is not yet enough here, while the inventory timer below unlocks on
    // reaching its limit.
    if (counters.unspentAttributePointsTimer > kUnspentPointsHintMilliseconds
        || counters.unspentSkillPointsTimer > kUnspentPointsHintMilliseconds)
        UnlockTutorialPage(31, true);

    // Nothing in this method sets this timer back. The sixteenth item picked up unlocks the page
    // without waiting for the ten minutes.
    counters.inventoryTimer += milliseconds;
    if (counters.inventoryTimer >= kInventoryHintMilliseconds || counters.itemsPickedUp >= kInventoryHintItems)
        UnlockTutorialPage(28, true);

    // Needs a third death, with a potion picked up and none used so far.
    if (counters.deaths > 2 && counters.potionPickedUp && !counters.potionUsed)
        UnlockTutorialPage(30, true);
}

void GameEngine::UnlockAllTutorials()
{
    for (unsigned page = 0; page < kNumTutorialPages; ++page)
        UnlockTutorialPage(page, true);
}

// ---- Notifications ----

void GameEngine::QueueNotification(UINotification notification, bool clearFirst)
{
    // Clearing comes before the comparison, so with clearFirst the new entry is always stored.
    // Otherwise only the last entry is compared: A, A keeps one, but A, B, A keeps three.
    if (clearFirst)
        uiNotifications.clear();
    // The interface shows one of a run of equal notifications.
    if (!uiNotifications.empty() && uiNotifications.back() == notification)
        return;
    uiNotifications.push_back(std::move(notification));
}

void GameEngine::AddUINotificationTag(UINotificationType type, const std::string& tag, bool clearFirst)
{
    AddUINotificationTag(type, std::vector<std::string>{tag}, clearFirst);
}

void GameEngine::AddUINotificationTag(UINotificationType type, const std::vector<std::string>& tags, bool clearFirst)
{
    UINotification notification;
    notification.tags = tags;
    notification.type = type;
    QueueNotification(std::move(notification), clearFirst);
}

void GameEngine::AddUINotification(UINotificationType type, const std::u16string& text, bool clearFirst)
{
    AddUINotification(type, std::vector<std::u16string>{text}, clearFirst);
}

void GameEngine::AddUINotification(UINotificationType type, const std::vector<std::u16string>& texts, bool clearFirst)
{
    UINotification notification;
    notification.texts = texts;
    notification.type = type;
    QueueNotification(std::move(notification), clearFirst);
}

GameEngine::UINotification GameEngine::TakeTopNotification()
{
    // An empty queue gives a default-constructed entry.
    if (uiNotifications.empty())
        return UINotification();
    UINotification top = std::move(uiNotifications.front());
    uiNotifications.erase(uiNotifications.begin());
    return top;
}

void GameEngine::HandleExperienceNotification(uint32_t /*player*/, unsigned kind, unsigned amount)
{
    // A zero amount leaves the queue as it is; waiting notifications are not cleared.
    if (amount == 0)
        return;
    const char* shortTag = nullptr;
    const char* firstLongTag = nullptr;
    const char* secondLongTag = nullptr;
    if (kind == 1) {
        shortTag = "xtagHeroXPShort";
        firstLongTag = "xtagHeroXPLong01";
        secondLongTag = "xtagHeroXPLong02";
    } else if (kind == 0) {
        shortTag = "xtagBossXPShort";
        firstLongTag = "xtagBossXPLong01";
        secondLongTag = "xtagBossXPLong02";
    } else {
        // Any other kind still clears the queue and leaves one message without texts; no floating
        // text follows.
        AddUINotification(kMessageNotification, std::vector<std::u16string>(), true);
        return;
    }
    LocalizationManager* localization = LocalizationManager::Instance();
    const int value = static_cast<int>(amount);
    // The texts are copied at once, so they do not depend on how long the returned pointers stay
    // valid. A null result becomes an empty string.
    const std::u16string shortText = LocalizedText(localization->Localize(shortTag, value));
    // This line shows no number: its tag is the argument of a plain format, while the other two
    // texts take the amount.
    const std::u16string firstLong = LocalizedText(localization->Localize("SimpleStringFormat", firstLongTag));
    const std::u16string secondLong = LocalizedText(localization->Localize(secondLongTag, value));
    AddUINotification(kMessageNotification, std::vector<std::u16string>{firstLong, secondLong}, true);

    // The message is already queued here, so without a main player only the floating text is
    // dropped.
    const Player* mainPlayer = GetMainPlayer();
    if (mainPlayer == nullptr)
        return;
    GameEvent_FloatingText event;
    event.objectId = mainPlayer->GetObjectId();
    event.position = mainPlayer->GetCoords().GetOrigin();
    event.textStyle = kExperiencePopupStyle;
    event.text = shortText;
    EventManager::Get()->Send(&event, kFloatingTextEventId);
}

GameEngine::PartyRequestResponse GameEngine::GetTopPartyRequestResponse()
{
    if (partyResponses.empty())
        return PartyRequestResponse();
    // A copy is needed because the erase below destroys the front element. The call consumes the
    // response, so the next call gives the one after it.
    const PartyRequestResponse top = partyResponses.front();
    partyResponses.erase(partyResponses.begin());
    return top;
}

} // namespace GAME
