// Quest messages from another machine. The first byte picks the sending
// machine (the server's host or a client's) and whether the words are a
// condition set; the rest are the words. Whatever they hold, a message that
// reads writes back the words it took, and only conditions that exist join
// the satisfied set.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Engine/Triggers/Trigger.h"
#include "FuzzSupport.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Quests/Triggers/QuestConditions.h"
#include "Game/Quests/Triggers/QuestWorldObjectActions.h"

using namespace GAME;

namespace {

// One quest with a condition of every class a message names and the three
// actions a request names.
void QuestNetMsgFuzzAddQuest(QuestRepository* repository)
{
    Quest* quest = Quest::Spawn(0);
    QuestStep* step = quest->AddNewQuestStep();
    for (int kind = 0; kind < 6; ++kind) {
        Trigger* trigger = step->AddNewTrigger();
        const unsigned id = trigger->GetId();
        switch (kind) {
        case 0:
            trigger->AddCondition(new Condition_KillCreature(id, trigger));
            break;
        case 1:
            trigger->AddCondition(new Condition_KillAllCreaturesFromProxy(id, trigger));
            break;
        case 2:
            trigger->AddCondition(new Condition_ConversationStart(id, trigger));
            break;
        case 3:
            trigger->AddCondition(new Condition_UseFixedItem(id, trigger));
            break;
        case 4:
            trigger->AddCondition(new Condition_KillCreatureHerd(id, trigger));
            break;
        default:
            trigger->AddAction(new Action_SpawnEntityAtLocation(id, trigger));
            trigger->AddAction(new Action_RunDelayedProxy(id + 1, trigger));
            trigger->AddAction(new Action_CloseDoor(id + 2, trigger));
            break;
        }
        if (trigger->GetConditionCount() > 0)
            trigger->GetConditionAtIdx(0)->SetQuestCritical(true);
    }
    repository->AddQuest(quest);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::vector<uint32_t> words((size - 1) / 4);
    if (!words.empty())
        std::memcpy(words.data(), data + 1, words.size() * 4);
    const uint32_t packetSender = (data[0] & 1) != 0 ? 0x10000101u : 0x00000201u;
    const bool conditionSet = (data[0] & 2) != 0;

    const std::unique_ptr<QuestNetMsg> message = QuestNetMsg::FromWords(words);
    if (message != nullptr) {
        std::vector<uint32_t> written;
        message->Write(written);
        FUZZ_CHECK(written.size() <= words.size());
        FUZZ_CHECK(std::equal(written.begin(), written.end(), words.begin()));
    }

    QuestRepository* repository = QuestRepository::Get();
    QuestNetMsgFuzzAddQuest(repository);
    if (conditionSet)
        repository->RecvConditionSet(words, packetSender);
    else
        repository->RecvNetMsg(words, packetSender);
    for (const ConditionId& condition : repository->GetSatisfiedConditions())
        FUZZ_CHECK(repository->FindConditionById(condition.ToId()) != nullptr);
    QuestRepository::Destroy();
    return 0;
}
