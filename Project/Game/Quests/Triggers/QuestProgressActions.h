/*
 * Declares the actions a quest trigger uses to change quest state, along with the event that
 * carries a journal entry to its listeners. An action is built with an id and an optional parent
 * trigger, keeps its settings in private fields, and does its work when Fire is called, so the
 * settings must be in place before that. CanReFire and WaitForDialog are fixed answers of each
 * class, not settings. The two answers agree in these classes except in the tutorial action, which
 * says true to WaitForDialog alone. Tokens, quests, triggers and counters are referred to by
 * strings, so an action owns none of the things it acts on.
 */
#pragma once

#include <string>

#include "Engine/Core/EventManager.h"
#include "Engine/Core/Name.h"
#include "Engine/Triggers/TriggerAction.h"

namespace GAME {

// Game event 35: a quest's journal entry is added or completed, shown with
// the quest's rewards at the current difficulty.
constexpr uint32_t kQuestJournalEntryEventId = 35;
// One event type serves both cases: complete is false for an entry being added and true for one
// being completed. The reward numbers are single values rather than one per difficulty, so whoever
// fills the event must already have picked the difficulty.
struct GameEvent_QuestJournalEntry : GameEvent
{
    // Fixes the id at 35 for each instance, so code that receives a plain GameEvent can tell by
    // that number whether a cast to this struct is valid.
    GameEvent_QuestJournalEntry() : GameEvent(kQuestJournalEntryEventId) {}

    Name quest;
    // Starts at 0, while Action_UpdateJournalEntry starts its own region at 1. A sender that
    // leaves this field alone therefore does not get the action's default.
    int region = 0;
    std::string locationTag;
    std::string titleTag;
    std::string fullTextTag;
    // A fresh event holds an empty tag here and zero in the four amounts below, so a sender has to
    // write only the rewards that differ from that.
    std::string rewardItemTag;
    int rewardGold = 0;
    int rewardXP = 0;
    int rewardSkill = 0;
    int rewardAttr = 0;
    bool complete = false;
    // Off until the sender turns it on, the opposite of doSound in the journal action.
    bool playSound = false;
};

// What a trigger changes in the quest bookkeeping: tokens, the journal and
// map markers, dialog tabs, quests given or completed, triggers reset,
// counters, tutorial events, and the debug text.

class Action_BestowTriggerToken : public TriggerAction
{
    // The token methods below can be reached through a TriggerAction pointer, so a caller can find
    // and drop uses of a token without knowing which action class it holds.
    GAME_DECLARE_CLASS(Action_BestowTriggerToken)

public:
    // The explicit keyword keeps a bare number from turning into an action by accident. Leaving
    // out the parent passes null, so code run on such an action must not count on having a trigger
    // behind it.
    explicit Action_BestowTriggerToken(unsigned id, Trigger* parent = nullptr);
    // The literal repeats the class name by hand, so a rename has to change both. A derived class
    // that does not override this would report its parent's name.
    const char* GetNameOfClass() const override { return "Action_BestowTriggerToken"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    // Being const, this query leaves the action as it was, so a caller can ask first and call
    // RemoveTokenReferences only where there is something to remove.
    bool ContainsToken(const char* token) const override;
    // Do not pass GetTokenName().c_str() of the same action: that pointer stops being valid as
    // soon as tokenName is changed. Pass a separate copy of the text.
    void RemoveTokenReferences(const char* token) override;

    // Returns a reference to the field, not a copy. It shows the effect of later SetTokenName
    // calls and dangles once the action is destroyed, so copy the string to keep it longer. The
    // other string getters work the same way.
    const std::string& GetTokenName() const { return tokenName; }
    void SetTokenName(const std::string& value) { tokenName = value; }

protected:
    // Protected, so outside code has to use the constructor that takes an id; this one is left to
    // the class itself, derived classes and friends.
    Action_BestowTriggerToken();

private:
    std::string tokenName;
};

// Has the same shape as the bestowing action but shares no base with it nearer than TriggerAction,
// so a change to how tokens are matched or cleared has to be made in both classes.
class Action_RemoveTriggerToken : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_RemoveTriggerToken)

public:
    explicit Action_RemoveTriggerToken(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_RemoveTriggerToken"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    // Needed here as well as in the bestowing action: a token may be mentioned only where it is
    // taken away, and a search that skipped this class would miss that use.
    bool ContainsToken(const char* token) const override;
    void RemoveTokenReferences(const char* token) override;

    const std::string& GetTokenName() const { return tokenName; }
    void SetTokenName(const std::string& value) { tokenName = value; }

protected:
    Action_RemoveTriggerToken();

private:
    std::string tokenName;
};

// Names one item and has no field for a count, so a quantity cannot be configured on the action.
class Action_RemoveItemFromInventory : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_RemoveItemFromInventory)

public:
    explicit Action_RemoveItemFromInventory(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_RemoveItemFromInventory"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetItemName() const { return itemName; }
    void SetItemName(const std::string& value) { itemName = value; }

protected:
    Action_RemoveItemFromInventory();

private:
    std::string itemName;
};

class Action_UpdateJournalEntry : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_UpdateJournalEntry)

public:
    explicit Action_UpdateJournalEntry(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_UpdateJournalEntry"; }
    const char* GetDescription() const override;
    // Since this action answers true, its Fire has to be ready for a call with refire set, and
    // anything added to Fire should bear being done more than once.
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    int GetRegion() const { return region; }
    void SetRegion(int value) { region = value; }
    const std::string& GetLocationTag() const { return locationTag; }
    void SetLocationTag(const std::string& value) { locationTag = value; }
    const std::string& GetTitleTag() const { return titleTag; }
    void SetTitleTag(const std::string& value) { titleTag = value; }
    const std::string& GetFullTextTag() const { return fullTextTag; }
    void SetFullTextTag(const std::string& value) { fullTextTag = value; }
    bool GetDoComplete() const { return doComplete; }
    void SetDoComplete(bool value) { doComplete = value; }
    bool GetDoSound() const { return doSound; }
    void SetDoSound(bool value) { doSound = value; }

protected:
    Action_UpdateJournalEntry();

private:
    // These starting values hold for both constructors unless an initializer list overrides them:
    // region 1, an entry that is added rather than completed, and sound on.
    int region = 1;
    std::string locationTag;
    std::string titleTag;
    std::string fullTextTag;
    bool doComplete = false;
    bool doSound = true;
};

// Carries the same two flags as the journal action with the same defaults, but has no region: a
// marker is described by its two tags alone.
class Action_UpdateMapMarker : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_UpdateMapMarker)

public:
    explicit Action_UpdateMapMarker(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_UpdateMapMarker"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetDescriptionTag() const { return descriptionTag; }
    void SetDescriptionTag(const std::string& value) { descriptionTag = value; }
    const std::string& GetBulletPointTag() const { return bulletPointTag; }
    void SetBulletPointTag(const std::string& value) { bulletPointTag = value; }
    bool GetDoComplete() const { return doComplete; }
    void SetDoComplete(bool value) { doComplete = value; }
    bool GetDoSound() const { return doSound; }
    void SetDoSound(bool value) { doSound = value; }

protected:
    Action_UpdateMapMarker();

private:
    std::string descriptionTag;
    std::string bulletPointTag;
    // With false here and true below, an action whose flags nobody touches updates a marker with
    // sound and does not complete it.
    bool doComplete = false;
    bool doSound = true;
};

// Has no tag to pick out one marker by. The sound flag is its only setting, which is why it needs
// so much less than Action_UpdateMapMarker.
class Action_ClearMapMarker : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_ClearMapMarker)

public:
    explicit Action_ClearMapMarker(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_ClearMapMarker"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    bool GetDoSound() const { return doSound; }
    void SetDoSound(bool value) { doSound = value; }

protected:
    Action_ClearMapMarker();

private:
    bool doSound = true;
};

class Action_UpdateDialogTab : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_UpdateDialogTab)

public:
    explicit Action_UpdateDialogTab(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_UpdateDialogTab"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetDialogPak() const { return dialogPak; }
    // Stores the name and nothing more. Nothing is loaded or looked up at this point, so a wrong
    // name is not rejected here.
    void SetDialogPak(const std::string& value) { dialogPak = value; }

protected:
    Action_UpdateDialogTab();

private:
    std::string dialogPak;
};

// Answers false to CanReFire and WaitForDialog, whereas Action_CompleteQuestNow holds the same
// questFile field and answers true to both. Mind that difference when copying code from one to the
// other.
class Action_BestowQuest : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_BestowQuest)

public:
    explicit Action_BestowQuest(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_BestowQuest"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetQuestFile() const { return questFile; }
    void SetQuestFile(const std::string& value) { questFile = value; }

protected:
    Action_BestowQuest();

private:
    std::string questFile;
};

class Action_CompleteQuestNow : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_CompleteQuestNow)

public:
    explicit Action_CompleteQuestNow(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_CompleteQuestNow"; }
    const char* GetDescription() const override;
    // True here, unlike the bestowing action, so completing a quest has to tolerate being asked
    // for again with refire set.
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetQuestFile() const { return questFile; }
    void SetQuestFile(const std::string& value) { questFile = value; }

protected:
    Action_CompleteQuestNow();

private:
    std::string questFile;
};

// Refers to the other trigger by name rather than by pointer. It neither owns that trigger nor
// keeps it alive, and the name can be set before the trigger exists.
class Action_ResetTrigger : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_ResetTrigger)

public:
    explicit Action_ResetTrigger(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_ResetTrigger"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetTriggerName() const { return name; }
    void SetTriggerName(const std::string& value) { name = value; }

protected:
    Action_ResetTrigger();

private:
    // The trigger to act on, as the accessors say, not a name for this action.
    std::string name;
};

// Picks its counter by name and describes the change with two plain integers, so their meaning
// lies in Fire and not in the types.
class Action_CounterUpdate : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_CounterUpdate)

public:
    explicit Action_CounterUpdate(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_CounterUpdate"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetCounterName() const { return name; }
    void SetCounterName(const std::string& value) { name = value; }
    int GetMode() const { return mode; }
    // Takes any int: there is no enum or range check, so a mode that Fire does not know is stored
    // all the same.
    void SetMode(int value) { mode = value; }
    int GetValue() const { return value; }
    void SetValue(int value) { value = value; }

protected:
    Action_CounterUpdate();

private:
    std::string name;
    // An action that never has its mode set works in mode 2, so changing this default changes the
    // behaviour of each action that relies on it.
    int mode = 2;
    int value = 0;
};

class Action_SendTutorialEvent : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_SendTutorialEvent)

public:
    explicit Action_SendTutorialEvent(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_SendTutorialEvent"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    // True although CanReFire is false, the same pairing the reward actions use.
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    int GetIndex() const { return index; }
    void SetIndex(int value) { index = value; }

protected:
    Action_SendTutorialEvent();

private:
    // An index that was never set cannot be told from one set to 0, so 0 has to be an acceptable
    // choice.
    int index = 0;
};

// Its only setting is a byte string kept as given, whereas the reward descriptions are UTF-16
// strings; joining the two kinds of text takes a conversion.
class Action_DebugText : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_DebugText)

public:
    explicit Action_DebugText(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_DebugText"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetDebugText() const { return debugText; }
    void SetDebugText(const std::string& value) { debugText = value; }

protected:
    Action_DebugText();

private:
    std::string debugText;
};

} // namespace GAME
