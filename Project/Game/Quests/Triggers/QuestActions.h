#pragma once

#include <string>

#include "Engine/Triggers/TriggerAction.h"
#include "Game/Quests/Triggers/ActionRewardInterface.h"
#include "Game/Quests/Triggers/TriggerEntityAction.h"

namespace GAME {

// The actions quest designers give a trigger. Each is made by the factory
// under its class name with its id and no trigger yet, and reads its keys
// from the quest file; the per-difficulty keys end in "[0]", "[1]", "[2]"
// (Normal, Epic, Legendary). What an action does to the world when it fires
// is its own: until a class does something, firing only lets its quest know
// through PostFire, and an entity-bound one waits for its entities.

class Action_GiveMoney : public TriggerAction, public ActionRewardInterface
{
    GAME_DECLARE_CLASS(Action_GiveMoney)

public:
    explicit Action_GiveMoney(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_GiveMoney"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    std::u16string GetRewardDescription() override;

    int GetMoneyAmountNormal() const { return moneyAmount[0]; }
    void SetMoneyAmountNormal(int value) { moneyAmount[0] = value; }
    int GetMoneyAmountEpic() const { return moneyAmount[1]; }
    void SetMoneyAmountEpic(int value) { moneyAmount[1] = value; }
    int GetMoneyAmountLegendary() const { return moneyAmount[2]; }
    void SetMoneyAmountLegendary(int value) { moneyAmount[2] = value; }

protected:
    Action_GiveMoney();

private:
    int moneyAmount[3]{0, 0, 0};
};

class Action_GiveExp : public TriggerAction, public ActionRewardInterface
{
    GAME_DECLARE_CLASS(Action_GiveExp)

public:
    explicit Action_GiveExp(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_GiveExp"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    std::u16string GetRewardDescription() override;

    int GetExpPtsNormal() const { return experiencePts[0]; }
    void SetExpPtsNormal(int value) { experiencePts[0] = value; }
    int GetExpPtsEpic() const { return experiencePts[1]; }
    void SetExpPtsEpic(int value) { experiencePts[1] = value; }
    int GetExpPtsLegendary() const { return experiencePts[2]; }
    void SetExpPtsLegendary(int value) { experiencePts[2] = value; }

protected:
    Action_GiveExp();

private:
    int experiencePts[3]{0, 0, 0};
};

class Action_GiveAttributePoints : public TriggerAction, public ActionRewardInterface
{
    GAME_DECLARE_CLASS(Action_GiveAttributePoints)

public:
    explicit Action_GiveAttributePoints(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_GiveAttributePoints"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    std::u16string GetRewardDescription() override;

    int GetAttributePointsAmountNormal() const { return attributeAmount[0]; }
    void SetAttributePointsAmountNormal(int value) { attributeAmount[0] = value; }
    int GetAttributePointsAmountEpic() const { return attributeAmount[1]; }
    void SetAttributePointsAmountEpic(int value) { attributeAmount[1] = value; }
    int GetAttributePointsAmountLegendary() const { return attributeAmount[2]; }
    void SetAttributePointsAmountLegendary(int value) { attributeAmount[2] = value; }

protected:
    Action_GiveAttributePoints();

private:
    int attributeAmount[3]{0, 0, 0};
};

class Action_GiveSkillPoints : public TriggerAction, public ActionRewardInterface
{
    GAME_DECLARE_CLASS(Action_GiveSkillPoints)

public:
    explicit Action_GiveSkillPoints(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_GiveSkillPoints"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    std::u16string GetRewardDescription() override;

    int GetSkillPointsAmountNormal() const { return skillAmount[0]; }
    void SetSkillPointsAmountNormal(int value) { skillAmount[0] = value; }
    int GetSkillPointsAmountEpic() const { return skillAmount[1]; }
    void SetSkillPointsAmountEpic(int value) { skillAmount[1] = value; }
    int GetSkillPointsAmountLegendary() const { return skillAmount[2]; }
    void SetSkillPointsAmountLegendary(int value) { skillAmount[2] = value; }
    const std::string& GetSkill() const { return skill; }
    void SetSkill(const std::string& value) { skill = value; }

protected:
    Action_GiveSkillPoints();

private:
    int skillAmount[3]{0, 0, 0};
    std::string skill;
};

class Action_GiveItem : public TriggerAction, public ActionRewardInterface
{
    GAME_DECLARE_CLASS(Action_GiveItem)

public:
    explicit Action_GiveItem(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_GiveItem"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    std::u16string GetRewardDescription() override;

    const std::string& GetItemNormal() const { return item[0]; }
    void SetItemNormal(const std::string& value) { item[0] = value; }
    const std::string& GetItemEpic() const { return item[1]; }
    void SetItemEpic(const std::string& value) { item[1] = value; }
    const std::string& GetItemLegendary() const { return item[2]; }
    void SetItemLegendary(const std::string& value) { item[2] = value; }
    int GetNumNormal() const { return num[0]; }
    void SetNumNormal(int value) { num[0] = value; }
    int GetNumEpic() const { return num[1]; }
    void SetNumEpic(int value) { num[1] = value; }
    int GetNumLegendary() const { return num[2]; }
    void SetNumLegendary(int value) { num[2] = value; }

protected:
    Action_GiveItem();

private:
    std::string item[3];
    int num[3]{1, 1, 1};
    std::u16string lastItemDescription;
};

class Action_DispenseItemFromNpc : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_DispenseItemFromNpc)

public:
    explicit Action_DispenseItemFromNpc(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_DispenseItemFromNpc"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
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
    bool GetIsPerPartyMember() const { return isPerPartyMember; }
    void SetIsPerPartyMember(bool value) { isPerPartyMember = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    Action_DispenseItemFromNpc();

private:
    std::string npc;
    std::string item[3];
    bool isPerPartyMember = false;
    bool canReFire = true;
};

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

private:
    std::string npc;
    std::string item[3];
};

class Action_BoatDialog : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_BoatDialog)

public:
    explicit Action_BoatDialog(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_BoatDialog"; }
    const char* GetDescription() const override;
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

private:
    std::string npc;
    bool onOff = false;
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
    void StreamChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    const std::string& GetDialogFile() const { return dialogFile; }
    void SetDialogFile(const std::string& value) { dialogFile = value; }
    bool GetNoPrimaryDialog() const { return noPrimaryDialog; }
    void SetNoPrimaryDialog(bool value) { noPrimaryDialog = value; }

protected:
    Action_UpdateNPCDialog();

private:
    std::string npc;
    std::string dialogFile;
    bool noPrimaryDialog = false;
};

class Action_TalkNPC : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_TalkNPC)

public:
    explicit Action_TalkNPC(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_TalkNPC"; }
    const char* GetDescription() const override;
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
    bool doDialogWindow = true;
};

class Action_ClearNPCDialog : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_ClearNPCDialog)

public:
    explicit Action_ClearNPCDialog(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_ClearNPCDialog"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }

protected:
    Action_ClearNPCDialog();

private:
    std::string npc;
};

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
    void Reset() override;

    const std::string& GetNpc() const { return npc; }
    void SetNpc(const std::string& value) { npc = value; }
    int GetType() const { return type; }
    void SetType(int value) { type = value; }
    bool GetDeluminate() const { return isDeluminate; }
    void SetDeluminate(bool value) { isDeluminate = value; }

protected:
    Action_IlluminateNpc();

private:
    std::string npc;
    int type = 1;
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
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    Action_OrientNPC();

private:
    std::string npc;
    std::string location;
    bool canReFire = true;
};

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

private:
    std::string creature;
    std::string location;
    bool fight = false;
    bool canReFire = true;
    std::string idTag;
};

class Action_NpcPlayAnimation : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_NpcPlayAnimation)

public:
    explicit Action_NpcPlayAnimation(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_NpcPlayAnimation"; }
    const char* GetDescription() const override;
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

private:
    std::string npc;
    int animation = 0;
    bool allowInterruptions = false;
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

private:
    std::string npc;
    bool invincible = true;
    bool canReFire = true;
};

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

private:
    std::string npc;
    bool canReFire = true;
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

private:
    std::string npc;
    bool canReFire = true;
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

private:
    std::string creatureRecord;
    bool canReFire = true;
};

class Action_FireSkill : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_FireSkill)

public:
    explicit Action_FireSkill(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_FireSkill"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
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

private:
    std::string skill;
    std::string source;
    std::string target;
    bool allowInterruptions = false;
    std::string location;
    bool isQuestSkill = false;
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

    const std::string& GetMonsterName() const { return name; }
    void SetMonsterName(const std::string& value) { name = value; }
    int GetMode() const { return mode; }
    void SetMode(int value) { mode = value; }

protected:
    Action_MonsterSkills();

private:
    std::string name;
    int mode = 1;
};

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

    const std::string& GetPetSkill() const { return name; }
    void SetPetSkill(const std::string& value) { name = value; }
    int GetMode() const { return mode; }
    void SetMode(int value) { mode = value; }
    const std::string& GetLocation() const { return location; }
    void SetLocation(const std::string& value) { location = value; }

protected:
    Action_MakeCreaturePet();

private:
    std::string name;
    int mode = 1;
    std::string location;
};

class Action_OpenDoor : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_OpenDoor)

public:
    explicit Action_OpenDoor(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_OpenDoor"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetDoor() const { return door; }
    void SetDoor(const std::string& value) { door = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    Action_OpenDoor();

private:
    std::string door;
    bool canReFire = true;
};

class Action_CloseDoor : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_CloseDoor)

public:
    explicit Action_CloseDoor(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_CloseDoor"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetDoor() const { return door; }
    void SetDoor(const std::string& value) { door = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }
    bool GetAlwaysClose() const { return bAlwaysClose; }
    void SetAlwaysClose(bool value) { bAlwaysClose = value; }

protected:
    Action_CloseDoor();

private:
    std::string door;
    bool canReFire = true;
    bool bAlwaysClose = false;
};

class Action_LockFixedItem : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_LockFixedItem)

public:
    explicit Action_LockFixedItem(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_LockFixedItem"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetFixedItem() const { return fixedItem; }
    void SetFixedItem(const std::string& value) { fixedItem = value; }

protected:
    Action_LockFixedItem();

private:
    std::string fixedItem;
};

class Action_UnlockFixedItem : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_UnlockFixedItem)

public:
    explicit Action_UnlockFixedItem(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_UnlockFixedItem"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetFixedItem() const { return fixedItem; }
    void SetFixedItem(const std::string& value) { fixedItem = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    Action_UnlockFixedItem();

private:
    std::string fixedItem;
    bool canReFire = true;
};

class Action_OpenDynGridEntrance : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_OpenDynGridEntrance)

public:
    explicit Action_OpenDynGridEntrance(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_OpenDynGridEntrance"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetDynGridEntranceName() const { return dynGridEntranceName; }
    void SetDynGridEntranceName(const std::string& value) { dynGridEntranceName = value; }
    bool GetCanReFire() const { return canReFire; }
    void SetCanReFire(bool value) { canReFire = value; }

protected:
    Action_OpenDynGridEntrance();

private:
    std::string dynGridEntranceName;
    bool canReFire = true;
};

class Action_DispenseItemFromChest : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_DispenseItemFromChest)

public:
    explicit Action_DispenseItemFromChest(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_DispenseItemFromChest"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetChest() const { return chest; }
    void SetChest(const std::string& value) { chest = value; }
    const std::string& GetItemNormal() const { return item[0]; }
    void SetItemNormal(const std::string& value) { item[0] = value; }
    const std::string& GetItemEpic() const { return item[1]; }
    void SetItemEpic(const std::string& value) { item[1] = value; }
    const std::string& GetItemLegendary() const { return item[2]; }
    void SetItemLegendary(const std::string& value) { item[2] = value; }

protected:
    Action_DispenseItemFromChest();

private:
    std::string chest;
    std::string item[3];
};

class Action_SpawnEntityAtLocation : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_SpawnEntityAtLocation)

public:
    explicit Action_SpawnEntityAtLocation(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_SpawnEntityAtLocation"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetEntity() const { return entity; }
    void SetEntity(const std::string& value) { entity = value; }
    const std::string& GetLocation() const { return location; }
    void SetLocation(const std::string& value) { location = value; }

protected:
    Action_SpawnEntityAtLocation();

private:
    std::string entity;
    std::string location;
};

class Action_DisableProxy : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_DisableProxy)

public:
    explicit Action_DisableProxy(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_DisableProxy"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return true; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetProxy() const { return proxy; }
    void SetProxy(const std::string& value) { proxy = value; }

protected:
    Action_DisableProxy();

private:
    std::string proxy;
};

class Action_RunDelayedProxy : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_RunDelayedProxy)

public:
    explicit Action_RunDelayedProxy(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_RunDelayedProxy"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetProxy() const { return proxy; }
    void SetProxy(const std::string& value) { proxy = value; }

protected:
    Action_RunDelayedProxy();

private:
    std::string proxy;
};

class Action_BestowTriggerToken : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_BestowTriggerToken)

public:
    explicit Action_BestowTriggerToken(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_BestowTriggerToken"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;
    bool ContainsToken(const char* token) const override;
    void RemoveTokenReferences(const char* token) override;

    const std::string& GetTokenName() const { return tokenName; }
    void SetTokenName(const std::string& value) { tokenName = value; }

protected:
    Action_BestowTriggerToken();

private:
    std::string tokenName;
};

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
    bool ContainsToken(const char* token) const override;
    void RemoveTokenReferences(const char* token) override;

    const std::string& GetTokenName() const { return tokenName; }
    void SetTokenName(const std::string& value) { tokenName = value; }

protected:
    Action_RemoveTriggerToken();

private:
    std::string tokenName;
};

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
    int region = 1;
    std::string locationTag;
    std::string titleTag;
    std::string fullTextTag;
    bool doComplete = false;
    bool doSound = true;
};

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
    bool doComplete = false;
    bool doSound = true;
};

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
    void SetDialogPak(const std::string& value) { dialogPak = value; }

protected:
    Action_UpdateDialogTab();

private:
    std::string dialogPak;
};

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
    std::string name;
};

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
    void SetMode(int value) { mode = value; }
    int GetValue() const { return value; }
    void SetValue(int value) { value = value; }

protected:
    Action_CounterUpdate();

private:
    std::string name;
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
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    int GetIndex() const { return index; }
    void SetIndex(int value) { index = value; }

protected:
    Action_SendTutorialEvent();

private:
    int index = 0;
};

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

class Action_LoadAmbientPlaylist : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_LoadAmbientPlaylist)

public:
    explicit Action_LoadAmbientPlaylist(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_LoadAmbientPlaylist"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetPlaylist() const { return playlist; }
    void SetPlaylist(const std::string& value) { playlist = value; }

protected:
    Action_LoadAmbientPlaylist();

private:
    std::string playlist;
};

class Action_LoadMusicPlaylist : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_LoadMusicPlaylist)

public:
    explicit Action_LoadMusicPlaylist(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_LoadMusicPlaylist"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetPlaylist() const { return playlist; }
    void SetPlaylist(const std::string& value) { playlist = value; }

protected:
    Action_LoadMusicPlaylist();

private:
    std::string playlist;
};

class Action_FadeInMusic : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_FadeInMusic)

public:
    explicit Action_FadeInMusic(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_FadeInMusic"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

protected:
    Action_FadeInMusic();
};

class Action_FadeOutMusic : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_FadeOutMusic)

public:
    explicit Action_FadeOutMusic(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_FadeOutMusic"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

protected:
    Action_FadeOutMusic();
};

class Action_LoadEventMusic : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_LoadEventMusic)

public:
    explicit Action_LoadEventMusic(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_LoadEventMusic"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetPlaylist() const { return playlist; }
    void SetPlaylist(const std::string& value) { playlist = value; }

protected:
    Action_LoadEventMusic();

private:
    std::string playlist;
};

class Action_FadeOutEventMusic : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_FadeOutEventMusic)

public:
    explicit Action_FadeOutEventMusic(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_FadeOutEventMusic"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    float GetTimeInSecs() const { return timeInSecs; }
    void SetTimeInSecs(float value) { timeInSecs = value; }

protected:
    Action_FadeOutEventMusic();

private:
    float timeInSecs = 0.0f;
};

class Action_PlaySoundEffect : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_PlaySoundEffect)

public:
    explicit Action_PlaySoundEffect(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_PlaySoundEffect"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    const std::string& GetSoundEffect() const { return soundEffect; }
    void SetSoundEffect(const std::string& value) { soundEffect = value; }

protected:
    Action_PlaySoundEffect();

private:
    std::string soundEffect;
};

class Action_Play3DSound : public TriggerEntityAction
{
    GAME_DECLARE_CLASS(Action_Play3DSound)

public:
    explicit Action_Play3DSound(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_Play3DSound"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;

    const std::string& GetEntity() const { return entity; }
    void SetEntity(const std::string& value) { entity = value; }
    const std::string& GetSoundEffect() const { return soundEffect; }
    void SetSoundEffect(const std::string& value) { soundEffect = value; }

protected:
    Action_Play3DSound();

private:
    std::string entity;
    std::string soundEffect;
};

class Action_ScreenFade : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_ScreenFade)

public:
    explicit Action_ScreenFade(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_ScreenFade"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    float GetFadeInOutInSecs() const { return fadeInOutInSecs; }
    void SetFadeInOutInSecs(float value) { fadeInOutInSecs = value; }
    float GetBlackoutInSecs() const { return blackoutInSecs; }
    void SetBlackoutInSecs(float value) { blackoutInSecs = value; }

protected:
    Action_ScreenFade();

private:
    float fadeInOutInSecs = 0.0f;
    float blackoutInSecs = 0.0f;
};

class Action_ScreenShake : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_ScreenShake)

public:
    explicit Action_ScreenShake(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_ScreenShake"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    int GetDuration() const { return duration; }
    void SetDuration(int value) { duration = value; }
    int GetAmplitude() const { return amplitude; }
    void SetAmplitude(int value) { amplitude = value; }

protected:
    Action_ScreenShake();

private:
    int duration = 0;
    int amplitude = 0;
};

class Action_TeleportPlayer : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_TeleportPlayer)

public:
    explicit Action_TeleportPlayer(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_TeleportPlayer"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return true; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    float GetTeleportXCoord() const { return xCoord; }
    void SetTeleportXCoord(float value) { xCoord = value; }
    float GetTeleportYCoord() const { return yCoord; }
    void SetTeleportYCoord(float value) { yCoord = value; }
    float GetTeleportZCoord() const { return zCoord; }
    void SetTeleportZCoord(float value) { zCoord = value; }
    int GetRegionId() const { return regionId; }
    void SetRegionId(int value) { regionId = value; }

protected:
    Action_TeleportPlayer();

private:
    float xCoord = 0.0f;
    float yCoord = 0.0f;
    float zCoord = 0.0f;
    int regionId = 0;
};

class Action_SetTimeOfDay : public TriggerAction
{
    GAME_DECLARE_CLASS(Action_SetTimeOfDay)

public:
    explicit Action_SetTimeOfDay(unsigned id, Trigger* parent = nullptr);
    const char* GetNameOfClass() const override { return "Action_SetTimeOfDay"; }
    const char* GetDescription() const override;
    bool CanReFire() const override { return false; }
    bool WaitForDialog() const override { return false; }
    void SerializeChildProperties(IOStream* stream) override;
    void Fire(unsigned target, bool refire) override;

    float GetTimeOfDay() const { return timeOfDay; }
    void SetTimeOfDay(float value) { timeOfDay = value; }
    int GetEnableTimeProgression() const { return enableTimeProgression; }
    void SetEnableTimeProgression(int value) { enableTimeProgression = value; }

protected:
    Action_SetTimeOfDay();

private:
    float timeOfDay = 0.0f;
    int enableTimeProgression = 1;
};

} // namespace GAME
