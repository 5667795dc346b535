// Quest files. Whatever the bytes, reading keeps at most 256 elements a
// level with no two ids alike, and what was read writes out as a file that
// reads back into the same quest and writes out the same bytes.
#include <algorithm>
#include <vector>

#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "FuzzSupport.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"

using namespace GAME;

namespace {

std::vector<uint8_t> QuestFileFuzzWrite(Quest& quest)
{
    IOStreamWrite out(nullptr, IOStream::IOStreamTypeDiskPath, 0);
    quest.Serialize(&out);
    return std::vector<uint8_t>(out.GetFileBuffer(), out.GetFileBuffer() + out.GetFileLength());
}

Quest* QuestFileFuzzRead(const uint8_t* data, size_t size)
{
    IOStreamRead stream(reinterpret_cast<const char*>(data), IOStream::IOStreamTypeMemory, static_cast<int>(size));
    Quest* quest = Quest::Spawn(0x05000000u);
    quest->Serialize(&stream);
    return quest;
}

void QuestFileFuzzCheckIds(const Quest& quest)
{
    FUZZ_CHECK(quest.GetStepCount() <= Quest::kMaxElements);
    std::vector<unsigned> ids;
    for (int s = 0; s < quest.GetStepCount(); ++s) {
        const QuestStep* step = quest.GetQuestStepAtIndx(s);
        FUZZ_CHECK(step->GetTriggerCount() <= Quest::kMaxElements);
        ids.push_back(step->GetId());
        for (int t = 0; t < step->GetTriggerCount(); ++t) {
            const Trigger* trigger = step->GetTriggerOfIdx(t);
            FUZZ_CHECK(trigger->GetConditionCount() <= 256u && trigger->GetActionCount() <= 256u);
            // Triggers are told from steps by a low byte no step id has.
            ids.push_back(trigger->GetId() | 0xFFu);
        }
    }
    std::sort(ids.begin(), ids.end());
    FUZZ_CHECK(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Quest* quest = QuestFileFuzzRead(data, size);
    QuestFileFuzzCheckIds(*quest);
    const std::vector<uint8_t> first = QuestFileFuzzWrite(*quest);
    Quest* again = QuestFileFuzzRead(first.data(), first.size());
    FUZZ_CHECK(again->GetStepCount() == quest->GetStepCount());
    FUZZ_CHECK(again->GetName() == quest->GetName());
    FUZZ_CHECK(QuestFileFuzzWrite(*again) == first);
    Quest::Destroy(again);
    Quest::Destroy(quest);
    // Conditions register with the repository while they are read.
    QuestRepository::Destroy();
    return 0;
}
