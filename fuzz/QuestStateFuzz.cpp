// Quest state files. The first byte picks the file the rest becomes: even,
// the repository file "Quest.zev" (fired triggers, rewards, counters); odd,
// the first quest's state file. What loads is saved, and the saved files load
// again alike.
#include <string>
#include <vector>

#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "FuzzSupport.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"

using namespace GAME;

namespace {

// Each quest gets this value plus its index, the same in both repositories, so saved state meets
// quests with matching CRCs on reload.
constexpr unsigned kQuestStateFuzzCrc = 0x5eed1234u;

// Fills an empty repository with two quests of two steps, each step with one trigger and two
// conditions. It runs before each load and must build the same quests both times, or the snapshots
// could not match.
void QuestStateFuzzAddQuests(QuestRepository* repository)
{
    for (unsigned index = 0; index < 2; ++index) {
        Quest* quest = Quest::Spawn(index << 24);
        quest->SetName(index == 0 ? "Lost Ring" : "Old Mill");
        quest->SetCRC(kQuestStateFuzzCrc + index);
        for (int s = 0; s < 2; ++s) {
            QuestStep* step = quest->AddNewQuestStep();
            Trigger* trigger = step->AddNewTrigger();
            trigger->AddCondition(new TriggerCondition(trigger->GetId(), trigger));
            trigger->AddCondition(new TriggerCondition(trigger->GetId() + 1, trigger));
        }
        quest->SetHandle(index == 0 ? "quests\\ring.qst" : "quests\\mill.qst");
        repository->AddQuest(quest);
    }
}

// What must survive a save and reload. It owns its vectors, so it stays usable after the
// repository is destroyed. Rewards are compared by count only.
struct QuestStateFuzzSnapshot
{
    std::vector<QuestRepository::FiredTrigger> fired;
    size_t rewards = 0;
    std::vector<std::pair<std::string, int>> counters;
    std::vector<bool> flags;

    static QuestStateFuzzSnapshot Of(const QuestRepository& repository)
    {
        QuestStateFuzzSnapshot snapshot{repository.GetFiredTriggers(), repository.GetRewards().size(),
                                        repository.GetCounterData(), {}};
        // Flags are compared by position: the quest's active flag, then per step the trigger's
        // fired flag and its conditions. For the quests built above that is 1 + 2 * 3 = 7 flags a
        // quest, 14 in all.
        for (unsigned q = 0; q < repository.GetNumQuests(); ++q) {
            const Quest* quest = repository.GetQuest(q);
            snapshot.flags.push_back(quest->IsActive());
            for (int s = 0; s < quest->GetStepCount(); ++s) {
                const Trigger* trigger = quest->GetQuestStepAtIndx(s)->GetTriggerOfIdx(0);
                snapshot.flags.push_back(trigger->HasFired());
                for (unsigned c = 0; c < trigger->GetConditionCount(); ++c)
                    snapshot.flags.push_back(trigger->GetConditionAtIdx(c)->IsSatisfied());
            }
        }
        return snapshot;
    }
    bool operator==(const QuestStateFuzzSnapshot&) const = default;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const Fuzz::ScratchFolder& scratch = Fuzz::ScratchFolder::Get();
    // Files left by an earlier input would otherwise be loaded along with this one.
    scratch.Clear();
    QuestRepository* repository = QuestRepository::Get();
    QuestStateFuzzAddQuests(repository);
    const std::string folder = scratch.Path("load");
    // The odd case builds its path from the first quest's handle, so the quests must already have
    // been added.
    const std::string target = data[0] % 2 == 0
                                   ? std::string("load/Quest.zev")
                                   : QuestRepository::GetQuestStatePath("load", repository->GetQuest(0u)->GetHandle());
    scratch.Write(target, data + 1, size - 1);

    // The result is ignored because arbitrary bytes may be refused; whatever state the repository
    // holds afterwards is what has to survive the save.
    repository->LoadQuestState(folder, "Quest.zev");
    const QuestStateFuzzSnapshot loaded = QuestStateFuzzSnapshot::Of(*repository);
    FUZZ_CHECK(repository->SaveQuestState(scratch.Path(""), "Again.zev", false));
    QuestRepository::Destroy();

    // The second load starts from newly built quests, so matching state can only come from the
    // saved files. Here a failed load or a bad quest is an error, since the repository wrote these
    // files itself.
    repository = QuestRepository::Get();
    QuestStateFuzzAddQuests(repository);
    FUZZ_CHECK(repository->LoadQuestState(scratch.Path(""), "Again.zev"));
    FUZZ_CHECK(repository->GetBadQuests().empty());
    FUZZ_CHECK(QuestStateFuzzSnapshot::Of(*repository) == loaded);
    QuestRepository::Destroy();
    return 0;
}
