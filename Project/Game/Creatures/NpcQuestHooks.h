#pragma once

namespace GAME {

class Action_IlluminateNpc;
class Action_UpdateNPCDialog;

// What an NPC asks of the quests: the conversation window's part in their dialog actions, and
// the actions that light the NPC and change its dialog. The quest repository implements it and
// names itself as the source, so that creatures need nothing of the quests above them.
class NpcQuestHooks
{
public:
    // The quests' hooks, made on first use as the repository is; null when nothing named a source.
    static NpcQuestHooks* Current();
    // The quests call this once, as the library loads.
    static bool SetSource(NpcQuestHooks* (*source)());

    // Actions that wait for the dialog window are held while it is open.
    virtual void SetDialogWindowOpen(bool open) = 0;

    // The action of that kind an id names; null for an id naming none or another kind.
    virtual Action_IlluminateNpc* FindIlluminateNpcAction(unsigned actionId) const = 0;
    virtual Action_UpdateNPCDialog* FindUpdateNpcDialogAction(unsigned actionId) const = 0;
    // Plays the action again on its NPC, as when a saved state returns.
    virtual void Refire(Action_IlluminateNpc& action) = 0;
    virtual void Refire(Action_UpdateNPCDialog& action) = 0;
    virtual unsigned GetActionId(const Action_IlluminateNpc& action) const = 0;
    virtual unsigned GetActionId(const Action_UpdateNPCDialog& action) const = 0;

    // The illumination's kind (1 exclamation, 2 question, 3 glow) and whether it puts the light out.
    virtual int GetIlluminationType(const Action_IlluminateNpc& action) const = 0;
    virtual bool IsDeluminate(const Action_IlluminateNpc& action) const = 0;
    // The light went out: played again, the action keeps it out.
    virtual void SetDeluminate(Action_IlluminateNpc& action) = 0;
    // The NPC spoke: the dialog pack the action sets skips its primary dialog.
    virtual void SetNoPrimaryDialog(Action_UpdateNPCDialog& action) = 0;

protected:
    ~NpcQuestHooks() = default;
};

} // namespace GAME
