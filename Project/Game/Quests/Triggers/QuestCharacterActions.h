/*
 * Declares the entity-bound actions that work on characters. Each follows one path: it is
 * constructed with an id, its fields are filled by SerializeChildProperties, which ends by signing
 * up for the entities, and its effect sits in an override of ApplyToEntities, or of Fire for
 * Action_TalkNPC. CanReFire and WaitForDialog are fixed answers per class, while a canReFire
 * field, where there is one, is set per action. Getters and setters only read and store fields, so
 * a name changed after loading is not signed up for by its setter.
 */
#pragma once

#include <string>

#include "Game/Quests/Triggers/TriggerEntityAction.h"

namespace GAME {

// What a trigger makes a named character do: NPC dialogs, items handed or
// dropped, moves, animations, showing and hiding, skills, death, taming.
// Each waits until its character is in the world.

class Action_DispenseItemFromNpc : public TriggerEntityAction
{
    // Goes with the GAME_REGISTER_CLASS line of the same name in QuestActions.cpp. Both are needed
    // for each class here.
    GAME_DECLARE_CLASS(Action_DispenseItemFromNpc)

public:
    // The trigger may be left out, as the factory does when it makes an action before its trigger
    // is known. Being explicit, it keeps a bare number from turning into an action unnoticed.
    explicit Action_DispenseItemFromNpc(unsigned id, Trigger* parent = nullptr);
    // Must match the registered class name letter for letter, since that is the name the factory
    // makes actions under. Rename the class, the registration and this string together.
    const char* GetNameOfClass() const override { return "Action_DispenseItemFromNpc"; }
    const char* GetDescription() const override;
    // Answers for the class as a whole and does not look at the canReFire field. The designer's
    // choice for one action is in GetCanReFire, whose field the constructor passes to
    // SetReFireKey.
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    // Streams the keys and then signs up for the entities, so calling it has an effect beyond
    // filling the fields.
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    // Stores the name only. Signing up happens in SerializeChildProperties, so set the name before
    // that call if the new character is to be followed.
    void SetNpc(const std::string& value) { npc = value; }
    const std::string& GetItemNormal() const { return item[0]; }
    void SetItemNormal(const std::string& value) { item[0] = value; }
    const std::string& GetItemEpic() const { return item[1]; }
    void SetItemEpic(const std::string& value) { item[1] = value; }
    const std::string& GetItemLegendary() const { return item[2]; }
    void SetItemLegendary(const std::string& value) { item[2] = value; }
    bool GetIsPerPartyMember() const { return isPerPartyMember; }
    void SetIsPerPartyMember(bool value) { isPerPartyMember = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    // Protected, so outside code has to give an id; this one passes on the placeholder id from
    // QuestActions.cpp.
    Action_DispenseItemFromNpc();
    // The effect on the world belongs here and not in Fire, because the npc named in the quest
    // file may not be in the world yet when the trigger fires.
    void ApplyToEntities() override;

private:
    std::string npc;
    // One record per difficulty: index 0 is Normal, 1 Epic and 2 Legendary, as the accessors above
    // show. The stream keys carry the same index.
    std::string item[3];
    bool isPerPartyMember = false;
    // The constructor hands out this field's address, so it has to remain a plain member that
    // lives as long as the action.
    bool canReFire = true;
};

// Hands out per-difficulty items like Action_DispenseItemFromNpc, but by dropping them. It has
// neither a per-member flag nor a re-fire key, and its class answer to CanReFire is no.
class Action_DropItemFromNpc : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_DropItemFromNpc)

public:
    explicit Action_DropItemFromNpc(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_DropItemFromNpc"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    const std::string& GetItemNormal() const { return item[0]; }
    void SetItemNormal(const std::string& value) { item[0] = value; }
    const std::string& GetItemEpic() const { return item[1]; }
    void SetItemEpic(const std::string& value) { item[1] = value; }
    const std::string& GetItemLegendary() const { return item[2]; }
    void SetItemLegendary(const std::string& value) { item[2] = value; }

protected:
    Action_DropItemFromNpc();
    void ApplyToEntities() override;

private:
    std::string npc;
    // The same three-slot layout as in the dispensing action, so both can share QuestActionsItems
    // for their descriptions.
    std::string item[3];
};

class Action_BoatDialog : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_BoatDialog)

public:
    explicit Action_BoatDialog(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_BoatDialog"; }
    const char* GetDescription() const override;
    // There is no canReFire field in this class, so the answer cannot be switched off for a single
    // action in the quest file.
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    bool GetOnOff() const { return onOff; }
    void SetOnOff(bool value) { onOff = value; }
    int GetX() const { return x; }
    void SetX(int value) { x = value; }
    int GetY() const { return y; }
    void SetY(int value) { y = value; }
    int GetZ() const { return z; }
    void SetZ(int value) { z = value; }
    const std::string& GetTag() const { return tag; }
    void SetTag(const std::string& value) { tag = value; }

protected:
    Action_BoatDialog();
    void ApplyToEntities() override;

private:
    std::string npc;
    // Streamed with the rest but left out of the description, so the editor's line reads the same
    // for either value.
    bool onOff = false;
    // Whole-number target coordinates, all zero until loaded. The editor's description shows them
    // in the order x, y, z.
    int x = 0;
    int y = 0;
    int z = 0;
    std::string tag;
};

class Action_UpdateNPCDialog : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_UpdateNPCDialog)

public:
    explicit Action_UpdateNPCDialog(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_UpdateNPCDialog"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    // Adds noPrimaryDialog to what the base streams here. A new field belongs in this method or in
    // SerializeChildProperties, but not in both, or it would be streamed twice.
    void StreamChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    const std::string& GetDialogFile() const { return dialogFile; }
    void SetDialogFile(const std::string& value) { dialogFile = value; }
    bool GetNoPrimaryDialog() const { return noPrimaryDialog; }
    void SetNoPrimaryDialog(bool value) { noPrimaryDialog = value; }

protected:
    Action_UpdateNPCDialog();
    void ApplyToEntities() override;

private:
    std::string npc;
    std::string dialogFile;
    // Not one of the keys in SerializeChildProperties: it travels only through
    // StreamChildProperties, after the base's part.
    bool noPrimaryDialog = false;
};

// The only action in this header that overrides Fire and leaves ApplyToEntities alone, because a
// conversation has to start at the moment of firing and should not begin later, when the npc turns
// up.
class Action_TalkNPC : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_TalkNPC)

public:
    explicit Action_TalkNPC(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_TalkNPC"; }
    // Talks at once or not at all: never pending.
    void Fire(unsigned target, bool refire) override;
    const char* GetDescription() const override;
    // In line with Fire: a talk that was not possible is dropped, and the class does not offer a
    // repeat.
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    bool GetDoDialogWindow() const { return doDialogWindow; }
    void SetDoDialogWindow(bool value) { doDialogWindow = value; }

protected:
    Action_TalkNPC();

private:
    std::string npc;
    // On unless the quest says otherwise. It does not show in the description, which names only
    // the npc.
    bool doDialogWindow = true;
};

class Action_ClearNPCDialog : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_ClearNPCDialog)

public:
    explicit Action_ClearNPCDialog(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_ClearNPCDialog"; }
    const char* GetDescription() const override;
    // May repeat, like Action_UpdateNPCDialog, but waits for dialog where that one does not. Keep
    // the difference in mind when using the two in one trigger.
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }

protected:
    Action_ClearNPCDialog();
    void ApplyToEntities() override;

private:
    std::string npc;
};

// Puts a marker on an npc or takes it off. The marker type is a quest key, while the direction is
// a separate flag that is streamed through StreamChildProperties and cleared by Reset.
class Action_IlluminateNpc : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_IlluminateNpc)

public:
    explicit Action_IlluminateNpc(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_IlluminateNpc"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void StreamChildProperties(IOStream* stream) override;
    // Returns only isDeluminate to false; npc and type keep their loaded values, so the action can
    // fire again without being read anew.
    void Reset() override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    int GetType() const { return type; }
    void SetType(int value) { type = value; }
    bool GetDeluminate() const { return isDeluminate; }
    void SetDeluminate(bool value) { isDeluminate = value; }

protected:
    Action_IlluminateNpc();
    void ApplyToEntities() override;

private:
    std::string npc;
    // 1, 2 and 3 stand for Primary, Secondary and Tertiary in the description. Any int is accepted
    // by SetType, and other values read "[empty]" there.
    int type = 1;
    // False means illuminate. Action_IlluminateNpc uses this one flag for both directions, so
    // there is no separate action for switching the marker off.
    bool isDeluminate = false;
};

class Action_OrientNPC : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_OrientNPC)

public:
    explicit Action_OrientNPC(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_OrientNPC"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    const std::string& GetLocation() const { return location; }
    void SetLocation(const std::string& value) { location = value; }
    // Not to be confused with CanReFire above, which is true for the class whatever this field
    // holds.
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    Action_OrientNPC();
    void ApplyToEntities() override;

private:
    std::string npc;
    // Bound by the constructor just as npc is, so it names an entity in the world and not a set of
    // coordinates as in Action_BoatDialog.
    std::string location;
    bool canReFire = true;
};

// Sends a creature to a named location, with or without fighting. Two names are bound, and its
// re-firing is limited to the server in the constructor.
class Action_TaskCreatureToLocation : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_TaskCreatureToLocation)

public:
    explicit Action_TaskCreatureToLocation(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_TaskCreatureToLocation"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetCreature() const { return creature; }
    void SetCreature(const std::string& value) { creature = value; }
    const std::string& GetLocation() const { return location; }
    void SetLocation(const std::string& value) { location = value; }
    bool GetFight() const { return fight; }
    void SetFight(bool value) { fight = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }
    const std::string& GetIdTag() const { return idTag; }
    void SetIdTag(const std::string& value) { idTag = value; }

protected:
    Action_TaskCreatureToLocation();
    void ApplyToEntities() override;

private:
    std::string creature;
    std::string location;
    // By default the creature does not fight, and the description then ends in "{B Don't Fight}".
    bool fight = false;
    bool canReFire = true;
    // Loaded from the "idTag" key but not bound by the constructor, so it takes no part in signing
    // up for entities.
    std::string idTag;
};

class Action_NpcPlayAnimation : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_NpcPlayAnimation)

public:
    explicit Action_NpcPlayAnimation(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_NpcPlayAnimation"; }
    const char* GetDescription() const override;
    // This class has no canReFire field either, so the answer holds for every animation action.
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    int GetAnimation() const { return animation; }
    void SetAnimation(int value) { animation = value; }
    bool GetAllowInterruptions() const { return allowInterruptions; }
    void SetAllowInterruptions(bool value) { allowInterruptions = value; }
    bool GetLooping() const { return looping; }
    void SetLooping(bool value) { looping = value; }
    const std::string& GetIdTag() const { return idTag; }
    void SetIdTag(const std::string& value) { idTag = value; }

protected:
    Action_NpcPlayAnimation();
    void ApplyToEntities() override;

private:
    std::string npc;
    // Holds an AnimationSet_Type as a plain int for the stream; GetDescription casts it back.
    // Renumbering that enum would change what stored quests play.
    int animation = 0;
    bool allowInterruptions = false;
    // Independent of allowInterruptions: the two are streamed under separate keys, and only the
    // interruption flag appears in the description.
    bool looping = false;
    std::string idTag;
};

class Action_SetCharacterInvincible : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_SetCharacterInvincible)

public:
    explicit Action_SetCharacterInvincible(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_SetCharacterInvincible"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    // Does not wait for dialog, so the change can take hold while a conversation is still open.
    // Hiding, showing and killing answer the same.
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    bool GetInvincible() const { return invincible; }
    void SetInvincible(bool value) { invincible = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    Action_SetCharacterInvincible();
    void ApplyToEntities() override;

private:
    std::string npc;
    // True by default, so a freshly made action grants the protection; false is the value for
    // taking it away again.
    bool invincible = true;
    bool canReFire = true;
};

// The counterpart of Action_ShowNpc, with the same fields, keys, constructor settings and answers.
// A change to the fading or re-firing of one most likely belongs in the other too.
class Action_HideNpc : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_HideNpc)

public:
    explicit Action_HideNpc(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_HideNpc"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }
    float GetFadeTime() const { return fadeTime; }
    void SetFadeTime(float value) { fadeTime = value; }
    bool GetFade() const { return fade; }
    void SetFade(bool value) { fade = value; }

protected:
    Action_HideNpc();
    void ApplyToEntities() override;

private:
    std::string npc;
    bool canReFire = true;
    // In seconds. Zero, negative and NaN values leave the fade out of the description, and others
    // are shown with two decimals.
    float fadeTime = 0.0f;
    bool fade = false;
};

class Action_ShowNpc : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_ShowNpc)

public:
    explicit Action_ShowNpc(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_ShowNpc"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }
    float GetFadeTime() const { return fadeTime; }
    void SetFadeTime(float value) { fadeTime = value; }
    bool GetFade() const { return fade; }
    void SetFade(bool value) { fade = value; }

protected:
    Action_ShowNpc();
    void ApplyToEntities() override;

private:
    std::string npc;
    bool canReFire = true;
    // Zero until loaded, so the description of a new action mentions no fade.
    float fadeTime = 0.0f;
    bool fade = false;
};

class Action_KillCreature : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_KillCreature)

public:
    explicit Action_KillCreature(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_KillCreature"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetCreatureRecord() const { return creatureRecord; }
    void SetCreatureRecord(const std::string& value) { creatureRecord = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    Action_KillCreature();
    void ApplyToEntities() override;

private:
    // Names the creature by record. The constructor also hooks the creature spawn event, which the
    // other actions declared here do not.
    std::string creatureRecord;
    bool canReFire = true;
};

// Makes one entity use a skill, with up to three bound names. Only the source is bound with true;
// the target and the location are bound with false, so an action may be told apart by which of
// them is filled in.
class Action_FireSkill : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_FireSkill)

public:
    explicit Action_FireSkill(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_FireSkill"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    // Waits for dialog, unlike Action_MonsterSkills, so a skill fired by a quest does not go off
    // in the middle of a conversation.
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetSkill() const { return skill; }
    void SetSkill(const std::string& value) { skill = value; }
    const std::string& GetSource() const { return source; }
    void SetSource(const std::string& value) { source = value; }
    const std::string& GetTarget() const { return target; }
    void SetTarget(const std::string& value) { target = value; }
    bool GetAllowInterruptions() const { return allowInterruptions; }
    void SetAllowInterruptions(bool value) { allowInterruptions = value; }
    const std::string& GetLocation() const { return location; }
    void SetLocation(const std::string& value) { location = value; }
    bool GetIsQuestSkill() const { return isQuestSkill; }
    void SetIsQuestSkill(bool value) { isQuestSkill = value; }
    bool GetUseActionTarget() const { return useActionTarget; }
    void SetUseActionTarget(bool value) { useActionTarget = value; }

protected:
    Action_FireSkill();
    void ApplyToEntities() override;

private:
    std::string skill;
    std::string source;
    // Bound, like source and location, whereas skill is a record name that is streamed but not
    // bound.
    std::string target;
    bool allowInterruptions = false;
    std::string location;
    bool isQuestSkill = false;
    // Streamed but absent from the description, as are isQuestSkill and location: two actions that
    // differ only in these look alike in the editor.
    bool useActionTarget = false;
};

class Action_MonsterSkills : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_MonsterSkills)

public:
    explicit Action_MonsterSkills(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_MonsterSkills"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;

    // Reads the field called name; the accessor's longer name makes clear whose name it is. The
    // stream key is "name" as well.
    const std::string& GetMonsterName() const { return name; }
    void SetMonsterName(const std::string& value) { name = value; }
    int GetMode() const { return mode; }
    void SetMode(int value) { mode = value; }

protected:
    Action_MonsterSkills();
    void ApplyToEntities() override;

private:
    std::string name;
    // 0 is off and 1 is on in the description, so the default switches the skills on. Other
    // numbers are stored as they are and add no word to the text.
    int mode = 1;
};

// Stands apart from its neighbours: its constructor binds no name and turns both listen flags off,
// although it derives from the same base and also ends its loading with SignUpForEntities.
class Action_MakeCreaturePet : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_MakeCreaturePet)

public:
    explicit Action_MakeCreaturePet(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_MakeCreaturePet"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;

    // Returns the name field, which is streamed under the key "name" and printed after "Make Pet"
    // or "Free Pet". Look for that key in quest files, not for one called after this accessor.
    const std::string& GetPetSkill() const { return name; }
    void SetPetSkill(const std::string& value) { name = value; }
    int GetMode() const { return mode; }
    void SetMode(int value) { mode = value; }
    const std::string& GetLocation() const { return location; }
    void SetLocation(const std::string& value) { location = value; }

protected:
    Action_MakeCreaturePet();
    void ApplyToEntities() override;

private:
    std::string name;
    // 1 makes a pet, 0 frees it; the default therefore makes one.
    int mode = 1;
    // Streamed last, and unlike the location fields of the other actions it is not bound.
    std::string location;
};

} // namespace GAME
