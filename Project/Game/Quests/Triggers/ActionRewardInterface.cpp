/*
 * Announces a quest reward in two stages: a notice with the reward's text, then a journal record
 * tied to the owning quest. NotifyRewardOf climbs from the action to its quest and hands the
 * stored region and tags to the virtual NotifyReward, which gets the text from the derived class.
 */
#include "Game/Quests/Triggers/ActionRewardInterface.h"

#include "Engine/Files/IOStream.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerAction.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Rules/TriggerEvents.h"
#include "Game/Quests/Triggers/TriggerSeams.h"
#include "Game/Rules/GameEvents.h"
#include "Game/Rules/GameStrings.h"

namespace GAME {

void ActionRewardInterface::NotifyReward(const Name& quest, int rewardRegion, std::string rewardLocationTag,
                                         std::string rewardTitleTag)
{
    if (rewardRegion == 0)
        return;
    // Fetched once, so the notice and the journal record carry the same words.
    const std::u16string text = GetRewardDescription();
    GameEvent_RewardNotice notice;
    notice.text = text;
    EventManager::Get()->Send(&notice, kRewardNoticeEventId);
    // By now the notice has gone out; one missing tag only drops the record.
    if (rewardLocationTag.empty() || rewardTitleTag.empty())
        return;
    GameEvent_Reward record;
    record.handled = false;
    record.quest = quest;
    record.region = rewardRegion;
    record.locationTag = std::move(rewardLocationTag);
    record.titleTag = std::move(rewardTitleTag);
    record.text = text;
    EventManager::Get()->Send(&record, kRewardEventId);
}

void ActionRewardInterface::SerializeChildProperties(IOStream* stream)
{
    stream->StreamPropertyEx("region", region);
    stream->StreamPropertyEx("locationTag", locationTag);
    stream->StreamPropertyEx("titleTag", titleTag);
}

Name ActionRewardInterface::GetOwningQuestHandle(const TriggerAction& action)
{
    const Trigger* trigger = action.GetParent();
    // A trigger whose parent is not a quest step gives null here, which ends as an empty Name.
    const QuestStep* step = trigger != nullptr ? dynamic_cast<const QuestStep*>(trigger->GetParent()) : nullptr;
    const Quest* quest = step != nullptr ? step->GetParent() : nullptr;
    return quest != nullptr ? quest->GetHandle() : Name();
}

void ActionRewardInterface::NotifyRewardOf(const TriggerAction& action)
{
    NotifyReward(GetOwningQuestHandle(action), region, locationTag, titleTag);
}

} // namespace GAME
