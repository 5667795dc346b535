#pragma once

#include <string>

namespace GAME {

class Trigger;
class TriggerAction;

// What a trigger's owner (a quest step of the game) does for it.
class TriggerContainer
{
public:
    virtual void RemoveTrigger(Trigger* trigger) = 0;
    virtual void MoveUp(Trigger* trigger) = 0;
    virtual void MoveDown(Trigger* trigger) = 0;
    virtual void UpdateContainerUI(const std::string& first, const std::string& second, bool a, bool b, bool c) = 0;
    virtual void UpdateDialogTab(const std::string& tab) = 0;
    virtual void FireAction(TriggerAction* action, unsigned target) = 0;
    virtual void SetDirty() = 0;

protected:
    virtual ~TriggerContainer() = default;
};

} // namespace GAME
