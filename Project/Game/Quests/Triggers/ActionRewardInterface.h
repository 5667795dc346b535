#pragma once

#include <string>

#include "Engine/Core/Name.h"

namespace GAME {

class IOStream;
class TriggerAction;

// What the reward actions share: the journal entry a reward is recorded
// under, and the notice the quest window shows. Region 0 is a silent reward.
class ActionRewardInterface
{
public:
    virtual ~ActionRewardInterface() = default;

    // The notice (game event 29) unless the region is 0, and the journal
    // record (game event 30) when both tags are set too.
    virtual void NotifyReward(const Name& quest, int region, std::string locationTag, std::string titleTag);
    virtual std::u16string GetRewardDescription() = 0;

    int GetRegion() const { return region; }
    void SetRegion(int value) { region = value; }
    const std::string& GetLocationTag() const { return locationTag; }
    void SetLocationTag(const std::string& value) { locationTag = value; }
    const std::string& GetTitleTag() const { return titleTag; }
    void SetTitleTag(const std::string& value) { titleTag = value; }

    // "region", "locationTag", "titleTag", after the class's own keys.
    void SerializeChildProperties(IOStream* stream);

    // The handle of the quest that owns the action: trigger, quest step,
    // quest; no name when the action is not in a quest.
    static Name GetOwningQuestHandle(const TriggerAction& action);

protected:
    // Notifies with the action's own quest, region and tags.
    void NotifyRewardOf(const TriggerAction& action);

private:
    int region = 1;
    std::string locationTag;
    std::string titleTag;
};

} // namespace GAME
