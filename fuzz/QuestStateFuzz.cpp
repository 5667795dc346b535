// Quest-state files. The first byte picks the form: the bytes as a whole
// file (the check at its end must refuse damage), or the bytes as the body of
// a file whose check is made to fit, so that the reader behind the check is
// reached. What loads is saved, and the saved file loads again alike.
#include <string>
#include <vector>

#include "Engine/Files/Crc32.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "FuzzSupport.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"

using namespace GAME;

namespace {

void AddQuests(QuestRepository* repository)
{
    for (unsigned index = 0; index < 2; ++index) {
        Quest* quest = Quest::Spawn(index << 24);
        quest->SetName(index == 0 ? "Lost Ring" : "Old Mill");
        QuestStep* step = quest->AddNewQuestStep();
        Trigger* trigger = step->AddNewTrigger();
        trigger->AddCondition(new TriggerCondition(trigger->GetId(), trigger));
        repository->AddQuest(quest);
    }
}

void AppendWord(std::vector<uint8_t>& bytes, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(word >> shift));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const Fuzz::ScratchFolder& scratch = Fuzz::ScratchFolder::Get();
    scratch.Clear();
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] % 2 == 1) {
        const std::string key = QuestRepository::kCrcKey;
        const unsigned crc = Crc32(file.data(), static_cast<int>(file.size()));
        AppendWord(file, static_cast<uint32_t>(key.size()));
        file.insert(file.end(), key.begin(), key.end());
        AppendWord(file, crc);
    }
    scratch.Write("Quest.zev", file.data(), file.size());

    QuestRepository* repository = QuestRepository::Get();
    AddQuests(repository);
    if (repository->LoadQuestState(scratch.Path(""), "Quest.zev")) {
        const auto counters = repository->GetCounterData();
        FUZZ_CHECK(repository->SaveQuestState(scratch.Path(""), "Again.zev", false));
        repository->Reset();
        AddQuests(repository);
        FUZZ_CHECK(repository->LoadQuestState(scratch.Path(""), "Again.zev"));
        FUZZ_CHECK(repository->GetCounterData() == counters);
    }
    QuestRepository::Destroy();
    return 0;
}
