#pragma once

#include <string>

#include "Engine/Triggers/QuestDebugElement.h"

namespace GAME {

class IOStream;
class Trigger;

// The base of every quest action the game defines: its bookkeeping, the
// values every action stores itself, and the hooks a class fills in.
class TriggerAction : public QuestDebugElement
{
    GAME_DECLARE_CLASS(TriggerAction)

public:
    TriggerAction(unsigned id, Trigger* owner);
    ~TriggerAction() override = default;

    virtual void Reset() {}
    virtual void Fire(unsigned /*target*/, bool) {}
    virtual const char* GetNameOfClass() const { return ""; }
    virtual const char* GetDescription() const { return ""; }
    virtual bool ContainsToken(const char*) const { return false; }
    virtual void RemoveTokenReferences(const char*) {}
    virtual bool CanReFire() const { return false; }
    virtual bool WaitForDialog() const { return false; }
    // A class's run-time state, and its definition in the quest file.
    virtual void StreamChildProperties(IOStream*) {}
    virtual void SerializeChildProperties(IOStream*) {}

    unsigned GetId() const { return id; }
    void SetName(const std::string& value) { name = value; }
    const std::string& GetName() const { return name; }
    void SetParent(Trigger* trigger) { owner = trigger; }
    Trigger* GetParent() const { return owner; }
    void SetDbgParentName(const std::string& value) { dbgParentName = value; }
    const std::string& GetDbgParentName() const { return dbgParentName; }
    const std::string& GetComments() const { return comments; }
    void SetComments(const std::string& value) { comments = value; }
    void SetDelayTime(float value) { delayTime = value; }
    float GetDelayTime() const { return delayTime; }
    bool UpdatesUI() const { return updatesUI; }

    void RemoveFromParent();
    void MoveUpInParent();
    void MoveDownInParent();
    // Tells the owner's container it changed, once, after the action fired
    // and marked itself.
    void PostFire();

    void StreamProperties(IOStream* stream);
    void Serialize(IOStream* stream);
    std::string GetDebugString() const;

    static TriggerAction* Spawn(const char*) { return nullptr; }
    static void Destroy(TriggerAction* action) { delete action; }

protected:
    // The registry's default instance: id 0xFFFFFFFF, no owner.
    TriggerAction();
    void SetUpdatesUI(bool value) { updatesUI = value; }
    void SetContainerDirty(bool value) { containerDirty = value; }

private:
    unsigned id;
    Trigger* owner;
    std::string name;
    std::string dbgParentName;
    std::string comments;
    bool updatesUI = false;
    float delayTime = 0.0f;
    bool containerDirty = false;
};

} // namespace GAME
