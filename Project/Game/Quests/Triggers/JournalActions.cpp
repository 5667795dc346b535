/*
 * Carries out the quest actions that change a player's records and screen rather than creatures:
 * tokens, items, journal, map marker, dialog tab, quests, counters, tutorial pages and debug text.
 * Each Fire does its work at once and ends with PostFire, even when the object it needed was not
 * there, so nothing here waits or tries again. The work goes out as direct calls on the local
 * character, its controller, the parent trigger, the repository or the engine, or as events
 * through the EventManager. Several actions use the refire flag to keep repeated firings quiet.
 */
#include <algorithm>
#include <string>

#include "Engine/Files/IOStream.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerToken.h"
#include "Game/Characters/Character.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"

namespace GAME {

// Every action class defined below has a line here, with its base class as the second argument. A
// new action in this group needs one too.
GAME_REGISTER_CLASS(Action_BestowTriggerToken, TriggerAction)
GAME_REGISTER_CLASS(Action_RemoveTriggerToken, TriggerAction)
GAME_REGISTER_CLASS(Action_RemoveItemFromInventory, TriggerAction)
GAME_REGISTER_CLASS(Action_UpdateJournalEntry, TriggerAction)
GAME_REGISTER_CLASS(Action_UpdateMapMarker, TriggerAction)
GAME_REGISTER_CLASS(Action_ClearMapMarker, TriggerAction)
GAME_REGISTER_CLASS(Action_UpdateDialogTab, TriggerAction)
GAME_REGISTER_CLASS(Action_BestowQuest, TriggerAction)
GAME_REGISTER_CLASS(Action_CompleteQuestNow, TriggerAction)
GAME_REGISTER_CLASS(Action_ResetTrigger, TriggerAction)
GAME_REGISTER_CLASS(Action_CounterUpdate, TriggerAction)
GAME_REGISTER_CLASS(Action_SendTutorialEvent, TriggerAction)
GAME_REGISTER_CLASS(Action_DebugText, TriggerAction)

namespace {

// The default constructors pass this id on, so an object made without an id still goes through the
// main constructor.
constexpr unsigned kJournalActionsPrototypeId = 0xFFFFFFFFu;
// The debug display takes at most this many characters.
constexpr size_t kJournalActionsDebugTextMax = 512;

// Gives null without an engine, without an object manager, or when the player's id leads to no
// character. HasInstantiated is asked before Get, so the check comes ahead of any use of the
// manager. Callers treat null as "nothing to do".
Character* JournalActionsLocalCharacter()
{
    if (gGameEngine == nullptr || !ObjectManager::HasInstantiated())
        return nullptr;
    return ObjectManager::Get()->GetObject<Character>(gGameEngine->GetPlayerId());
}

// Reached through the character, so every reason for having no character is also a reason for
// having no controller.
ControllerPlayer* JournalActionsLocalController()
{
    const Character* character = JournalActionsLocalCharacter();
    return character != nullptr ? ObjectManager::Get()->GetObject<ControllerPlayer>(character->GetControllerId())
                                : nullptr;
}

// The quest that owns the action: trigger, quest step, quest.
Quest* JournalActionsQuest(const TriggerAction& action)
{
    const Trigger* trigger = action.GetParent();
    const QuestStep* step = trigger != nullptr ? dynamic_cast<const QuestStep*>(trigger->GetParent()) : nullptr;
    // Null when the trigger has no parent or hangs under something other than a quest step. The
    // journal action then goes on without reward details.
    return step != nullptr ? step->GetParent() : nullptr;
}

// Keeps the value within 0 to 2 before it is used to pick a quest's rewards: 5 becomes 2 and -1
// becomes 0. Without an engine the lowest difficulty is used.
int JournalActionsDifficulty()
{
    const int difficulty = gGameEngine != nullptr ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    return std::clamp(difficulty, 0, 2);
}

} // namespace

// ---- Tokens and items ----

Action_BestowTriggerToken::Action_BestowTriggerToken() : Action_BestowTriggerToken(kJournalActionsPrototypeId) {}

Action_BestowTriggerToken::Action_BestowTriggerToken(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_BestowTriggerToken::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("tokenName", tokenName);
}

// An exact, case-sensitive comparison. A null token matches nothing and must be caught first,
// since comparing a std::string with a null pointer is undefined.
bool Action_BestowTriggerToken::ContainsToken(const char* token) const
{
    return token != nullptr && tokenName == token;
}

// Clears the name only if it is the given token. The action itself stays in its trigger, with an
// empty token name.
void Action_BestowTriggerToken::RemoveTokenReferences(const char* token)
{
    if (ContainsToken(token))
        tokenName.clear();
}

// Gives the token to the local player's controller. Without one the token is not given, yet
// PostFire still runs and the firing is over.
void Action_BestowTriggerToken::Fire(unsigned, bool)
{
    if (ControllerPlayer* controller = JournalActionsLocalController())
        controller->BestowToken(TriggerToken(tokenName));
    PostFire();
}

Action_RemoveTriggerToken::Action_RemoveTriggerToken() : Action_RemoveTriggerToken(kJournalActionsPrototypeId) {}

Action_RemoveTriggerToken::Action_RemoveTriggerToken(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_RemoveTriggerToken::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("tokenName", tokenName);
}

// Follows the same rule as Action_BestowTriggerToken, so a search for a token finds the actions
// that take it away as well as those that give it.
bool Action_RemoveTriggerToken::ContainsToken(const char* token) const
{
    return token != nullptr && tokenName == token;
}

void Action_RemoveTriggerToken::RemoveTokenReferences(const char* token)
{
    if (ContainsToken(token))
        tokenName.clear();
}

// Whether the player holds the token is not checked here; the request goes to the controller as it
// is.
void Action_RemoveTriggerToken::Fire(unsigned, bool)
{
    if (ControllerPlayer* controller = JournalActionsLocalController())
        controller->RemoveToken(TriggerToken(tokenName));
    PostFire();
}

Action_RemoveItemFromInventory::Action_RemoveItemFromInventory()
    : Action_RemoveItemFromInventory(kJournalActionsPrototypeId)
{}

Action_RemoveItemFromInventory::Action_RemoveItemFromInventory(unsigned id, Trigger* parent) : TriggerAction(id, parent)
{}

void Action_RemoveItemFromInventory::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("itemName", itemName);
}

// Goes to the character, not the controller as the token actions do. What TakeItemFromCharacter
// achieves is not looked at, so the action finishes whether or not the item was there.
void Action_RemoveItemFromInventory::Fire(unsigned, bool)
{
    if (Character* character = JournalActionsLocalCharacter())
        character->TakeItemFromCharacter(itemName);
    PostFire();
}

// ---- Journal, map marker, dialog tab ----

Action_UpdateJournalEntry::Action_UpdateJournalEntry() : Action_UpdateJournalEntry(kJournalActionsPrototypeId) {}

Action_UpdateJournalEntry::Action_UpdateJournalEntry(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_UpdateJournalEntry::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("region", region);
    stream->StreamPropertyEx("locationTag", locationTag);
    stream->StreamPropertyEx("titleTag", titleTag);
    stream->StreamPropertyEx("fullTextTag", fullTextTag);
    stream->StreamPropertyEx("doComplete", doComplete);
    stream->StreamPropertyEx("doSound", doSound);
}

// Builds one event from the action's own tags and, if it belongs to a quest, that quest's rewards.
// Outside a quest the reward fields keep the event's defaults and the entry is still sent.
void Action_UpdateJournalEntry::Fire(unsigned, bool refire)
{
    GameEvent_QuestJournalEntry event;
    event.region = region;
    event.locationTag = locationTag;
    event.titleTag = titleTag;
    event.fullTextTag = fullTextTag;
    if (const Quest* quest = JournalActionsQuest(*this)) {
        // Item, gold and experience depend on the difficulty; skill and attribute rewards are the
        // same for all three.
        const int difficulty = JournalActionsDifficulty();
        event.quest = quest->GetHandle();
        event.rewardItemTag = quest->GetRewardItemTag(difficulty);
        event.rewardGold = quest->GetRewardGold(difficulty);
        event.rewardXP = quest->GetRewardXP(difficulty);
        event.rewardSkill = quest->GetRewardSkill();
        event.rewardAttr = quest->GetRewardAttr();
    }
    event.complete = doComplete;
    // Restoring the journal after a load is silent.
    event.playSound = doSound && !refire;
    EventManager::Get()->Send(&event, kQuestJournalEntryEventId);
    PostFire();
}

Action_UpdateMapMarker::Action_UpdateMapMarker() : Action_UpdateMapMarker(kJournalActionsPrototypeId) {}

Action_UpdateMapMarker::Action_UpdateMapMarker(unsigned id, Trigger* parent) : TriggerAction(id, parent)
{
    // Set by the three actions that go through the parent trigger to the quest's display: this
    // one, Action_ClearMapMarker and Action_UpdateDialogTab.
    SetUpdatesUI(true);
}

void Action_UpdateMapMarker::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("descriptionTag", descriptionTag);
    stream->StreamPropertyEx("bulletPointTag", bulletPointTag);
    stream->StreamPropertyEx("doComplete", doComplete);
    stream->StreamPropertyEx("doSound", doSound);
}

void Action_UpdateMapMarker::Fire(unsigned, bool refire)
{
    // The fourth argument allows the sound only if the marker is being completed, doSound is set
    // and this is not a refire. A plain update is therefore silent even with doSound set. The last
    // argument is false on a refire. An action without a trigger has no display to update and
    // skips the call.
    if (Trigger* trigger = GetParent())
        trigger->UpdateContainerUI(descriptionTag, bulletPointTag, doComplete, doComplete && doSound && !refire, !refire);
    PostFire();
}

Action_ClearMapMarker::Action_ClearMapMarker() : Action_ClearMapMarker(kJournalActionsPrototypeId) {}

Action_ClearMapMarker::Action_ClearMapMarker(unsigned id, Trigger* parent) : TriggerAction(id, parent)
{
    SetUpdatesUI(true);
}

void Action_ClearMapMarker::SerializeChildProperties(IOStream* stream) { stream->StreamPropertyEx("doSound", doSound); }

void Action_ClearMapMarker::Fire(unsigned, bool refire)
{
    // Clearing is an update with both texts empty and the complete flag false. The sound depends
    // only on doSound and the refire flag here, since there is no completion to tie it to.
    if (Trigger* trigger = GetParent())
        trigger->UpdateContainerUI(std::string(), std::string(), false, doSound && !refire, !refire);
    PostFire();
}

Action_UpdateDialogTab::Action_UpdateDialogTab() : Action_UpdateDialogTab(kJournalActionsPrototypeId) {}

Action_UpdateDialogTab::Action_UpdateDialogTab(unsigned id, Trigger* parent) : TriggerAction(id, parent)
{
    SetUpdatesUI(true);
}

void Action_UpdateDialogTab::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("dialogPak", dialogPak);
}

// Takes no notice of the refire flag: the tab is set again each time, and there is no sound to
// hold back.
void Action_UpdateDialogTab::Fire(unsigned, bool)
{
    if (Trigger* trigger = GetParent())
        trigger->UpdateDialogTab(dialogPak);
    PostFire();
}

// ---- Quests, triggers, counters ----

Action_BestowQuest::Action_BestowQuest() : Action_BestowQuest(kJournalActionsPrototypeId) {}

Action_BestowQuest::Action_BestowQuest(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_BestowQuest::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("questFile", questFile);
}

// Only announces the quest, under a Name made from its file name. Giving it is left to whoever
// receives the event, and nothing here checks that such a quest exists.
void Action_BestowQuest::Fire(unsigned, bool)
{
    GameEvent_QuestGiven event;
    event.quest = Name::Create(questFile.c_str());
    EventManager::Get()->Send(&event, kQuestGivenEventId);
    PostFire();
}

Action_CompleteQuestNow::Action_CompleteQuestNow() : Action_CompleteQuestNow(kJournalActionsPrototypeId) {}

Action_CompleteQuestNow::Action_CompleteQuestNow(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_CompleteQuestNow::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("questFile", questFile);
}

// Sends the request by file name and does not look the quest up first. The event is sent on a
// refire too, with different flags.
void Action_CompleteQuestNow::Fire(unsigned, bool refire)
{
    GameEvent_CompleteQuestNow event;
    event.questFile = questFile;
    event.a = !refire;
    event.b = !refire;
    EventManager::Get()->Send(&event, kCompleteQuestNowEventId);
    PostFire();
}

Action_ResetTrigger::Action_ResetTrigger() : Action_ResetTrigger(kJournalActionsPrototypeId) {}

Action_ResetTrigger::Action_ResetTrigger(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_ResetTrigger::SerializeChildProperties(IOStream* stream) { stream->StreamPropertyEx("name", name); }

// Goes through every trigger of every step of every quest and resets each one whose display tag
// equals the name. It does not stop at the first match, so triggers sharing a tag are reset
// together.
void Action_ResetTrigger::Fire(unsigned, bool)
{
    // Without this test an empty name would match, and reset, every trigger that has no display
    // tag.
    if (!name.empty()) {
        const QuestRepository* repository = QuestRepository::Get();
        for (unsigned q = 0; q < repository->GetNumQuests(); ++q) {
            const Quest* quest = repository->GetQuest(q);
            // The null test sits in the loop condition, so a missing quest ends the loop before
            // its step count is asked for. The trigger loop below guards against a missing step in
            // the same way.
            for (int s = 0; quest != nullptr && s < quest->GetStepCount(); ++s) {
                const QuestStep* step = quest->GetQuestStepAtIndx(s);
                for (int t = 0; step != nullptr && t < step->GetTriggerCount(); ++t) {
                    Trigger* trigger = step->GetTriggerOfIdx(t);
                    // The scan makes no exception for the trigger that owns this action. If that
                    // one carries the tag, it is reset before PostFire runs.
                    if (trigger != nullptr && trigger->GetDisplayTag() == name)
                        trigger->Reset(true, true);
                }
            }
        }
    }
    PostFire();
}

Action_CounterUpdate::Action_CounterUpdate() : Action_CounterUpdate(kJournalActionsPrototypeId) {}

Action_CounterUpdate::Action_CounterUpdate(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_CounterUpdate::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("name", name);
    stream->StreamPropertyEx("mode", mode);
    stream->StreamPropertyEx("value", value);
}

void Action_CounterUpdate::Fire(unsigned, bool)
{
    QuestRepository* repository = QuestRepository::Get();
    // With a counter at 5 and a value of 3, mode 0 leads to 8, mode 1 to 2 and mode 2 to 3. The
    // sign of value is kept, so a negative value in mode 0 counts down. Any other mode leaves the
    // counter alone.
    switch (mode) {
    case 0: repository->AdjustCounter(name, value); break;
    case 1: repository->AdjustCounter(name, -value); break;
    case 2: repository->SetCounter(name, value); break;
    default: break;
    }
    PostFire();
}

// ---- Tutorial and debug text ----

Action_SendTutorialEvent::Action_SendTutorialEvent() : Action_SendTutorialEvent(kJournalActionsPrototypeId) {}

Action_SendTutorialEvent::Action_SendTutorialEvent(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_SendTutorialEvent::SerializeChildProperties(IOStream* stream) { stream->StreamPropertyEx("index", index); }

void Action_SendTutorialEvent::Fire(unsigned target, bool)
{
    // Another player's trigger teaches this machine nothing.
    if (gGameEngine != nullptr && target != 0 && target == gGameEngine->GetPlayerId() && index >= 0)
        gGameEngine->UnlockTutorialPage(static_cast<unsigned>(index), true);
    PostFire();
}

Action_DebugText::Action_DebugText() : Action_DebugText(kJournalActionsPrototypeId) {}

Action_DebugText::Action_DebugText(unsigned id, Trigger* parent) : TriggerAction(id, parent) {}

void Action_DebugText::SerializeChildProperties(IOStream* stream) { stream->StreamPropertyEx("debugText", debugText); }

void Action_DebugText::Fire(unsigned, bool)
{
    // Without an engine or an interface the text is dropped, and the action still counts as fired.
    GameUIInterface* ui = gGameEngine != nullptr ? gGameEngine->GetUI() : nullptr;
    if (ui != nullptr) {
        // Longer text is cut, not refused: 600 bytes show their first 512.
        const size_t length = std::min(debugText.size(), kJournalActionsDebugTextMax);
        std::u16string text;
        text.reserve(length);
        // Each byte becomes one 16-bit character. The step through unsigned char matters where
        // char is signed: byte 0xE9 stays 0x00E9 instead of being sign-extended to 0xFFE9.
        for (size_t i = 0; i < length; ++i)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(debugText[i])));
        ui->ShowDebugText(text, Color(0.6f, 0.6f, 1.0f, 1.0f), Vec2(100.0f, 100.0f));
    }
    PostFire();
}

// ---- Descriptions ----

const char* Action_BestowTriggerToken::GetDescription() const
{
    // Static, because a pointer to the text is returned and must outlast the call. It is shared by
    // all actions of the class, so the text should be used before the next description is asked
    // for. The methods below follow the same pattern.
    static std::string buffer;
    return TriggerKeepText(buffer, "Give Token {R" + tokenName + "}");
}

const char* Action_RemoveTriggerToken::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Remove Token {R" + tokenName + "}");
}

const char* Action_RemoveItemFromInventory::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Remove Item {B" + TriggerShortNameOrEmpty(itemName) + "} From Inventory");
}

const char* Action_UpdateJournalEntry::GetDescription() const
{
    static std::string buffer;
    // A completing action for region 3 reads "{BComplete} Journal Entry in Region #{B3}". The
    // first piece is made a std::string because two character pointers cannot be added.
    return TriggerKeepText(buffer, std::string("{B") + (doComplete ? "Complete" : "Add") +
                                              "} Journal Entry in Region #{B" + std::to_string(region) + "}");
}

const char* Action_UpdateMapMarker::GetDescription() const
{
    static std::string buffer;
    // Fixed text: neither the tags nor the completion flag show up in it, so two such actions on
    // one trigger look alike.
    return TriggerKeepText(buffer, "Update This Quest's Map Marker");
}

const char* Action_ClearMapMarker::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Clear This Quest's Map Marker");
}

const char* Action_UpdateDialogTab::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Update This Quest's Dialog Tab to {B" + TriggerShortNameOrEmpty(dialogPak) + "}");
}

const char* Action_BestowQuest::GetDescription() const
{
    static std::string buffer;
    // The quest file is not part of the text, so it has to be read from the action's properties.
    return TriggerKeepText(buffer, "Bestow Quest");
}

const char* Action_CompleteQuestNow::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "Complete Quest Now");
}

const char* Action_ResetTrigger::GetDescription() const
{
    static std::string buffer;
    return TriggerKeepText(buffer, "{BReset Trigger }" + name);
}

const char* Action_CounterUpdate::GetDescription() const
{
    static std::string buffer;
    // Mode 1 with the counter "wolves" and the value 4 gives "{BDecrement }Counter {Bwolves} 4".
    // The mode numbers must agree with the switch in Fire; an unknown mode prints no verb, just as
    // Fire then does nothing.
    return TriggerKeepText(buffer, std::string(mode == 0   ? "{B Increment }"
                                                  : mode == 1 ? "{BDecrement }"
                                                  : mode == 2 ? "{BSet }"
                                                              : "") +
                                              "Counter {B" + name + "} " + std::to_string(value));
}

const char* Action_SendTutorialEvent::GetDescription() const
{
    static std::string buffer;
    // Prints the index as it is, including a negative one that Fire would ignore.
    return TriggerKeepText(buffer, "Send Index {B" + std::to_string(index) + "} to tutorial system");
}

const char* Action_DebugText::GetDescription() const
{
    static std::string buffer;
    // Holds the whole text, without the 512-character limit that Fire applies to what it displays.
    return TriggerKeepText(buffer, "Display Debug Text {B\"" + debugText + "\"}");
}

} // namespace GAME
