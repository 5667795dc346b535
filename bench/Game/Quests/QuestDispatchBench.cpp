// The quest repository's two hot paths over quests of 3 steps of 4
// triggers, every trigger waiting for the death of a creature of its own,
// read from quest files our writer makes.
//
// QuestDeathDispatch: one creature-death event sent through the event
// manager to the repository, which routes it to the one condition that
// waits for it. Ours holds 1,000 quests, the baseline 100, and both are sent
// as many deaths (1,200 creatures, spread evenly over all the quests each
// side holds), so only the size of the routing table differs: one lookup
// makes the ratio stay near 1 (needs <= 1.5).
//
// QuestUpdatePoll: one repository Update with a tenth of the triggers
// polled, against a plain loop calling Trigger::OnStatusChange on the same
// triggers: the ratio is the update's overhead over the polling itself
// (needs <= 2, that is at least half the plain loop's speed).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/EventManager.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEvents.h"
#include "Support/Game/QuestTestTriggers.h"
#include "Writers/QuestFileWriter.h"

namespace {

using namespace GAME;

constexpr int kSteps = 3;
constexpr int kTriggersPerStep = 4;
constexpr int kTriggersPerQuest = kSteps * kTriggersPerStep;
constexpr int kManyQuests = 1000;
constexpr int kFewQuests = 100;

std::string CreatureRecord(int index)
{
    char path[64];
    std::snprintf(path, sizeof path, "Records/Creatures/Bench/Creature%05d.dbr", index);
    return path;
}

// Quest number `quest`: its triggers wait for creatures quest * 12 ...;
// every tenth trigger is polled by the repository's update.
std::vector<uint8_t> DispatchQuestBytes(int quest)
{
    QuestFile file;
    file.title = "Bench quest " + std::to_string(quest);
    for (int step = 0; step < kSteps; ++step) {
        QuestFileStep fileStep;
        for (int trigger = 0; trigger < kTriggersPerStep; ++trigger) {
            const int index = quest * kTriggersPerQuest + step * kTriggersPerStep + trigger;
            QuestFileTrigger fileTrigger;
            fileTrigger.isActive = index % 10 == 0;
            fileTrigger.conditions.push_back(
                    {"TestCondition_Death", "", false, false, false, false, {{"creature", CreatureRecord(index)}}});
            fileStep.triggers.push_back(fileTrigger);
        }
        file.steps.push_back(fileStep);
    }
    return WriteQuestFile(file);
}

// The repository filled with that many quests; emptied again on leaving.
class DispatchQuests
{
public:
    explicit DispatchQuests(int quests) : count(quests)
    {
        RegisterQuestTestTriggers();
        repository = QuestRepository::Get();
        repository->Reset();
        for (int quest = 0; quest < quests; ++quest) {
            const std::vector<uint8_t> bytes = DispatchQuestBytes(quest);
            IOStreamRead stream(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                                static_cast<int>(bytes.size()));
            Quest* loaded = Quest::Spawn(repository->GetNumQuests() << 24);
            loaded->Serialize(&stream);
            loaded->SetHandle("quests\\bench\\quest" + std::to_string(quest) + ".qst");
            repository->AddQuest(loaded);
        }
    }
    ~DispatchQuests() { QuestRepository::Destroy(); }

    bool Whole() const
    {
        return repository->GetNumQuests() == static_cast<unsigned>(count) &&
               repository->GetActiveTriggers().size() == static_cast<size_t>(count * kTriggersPerQuest + 9) / 10;
    }
    QuestRepository* repository = nullptr;

private:
    int count;
};

void QuestDeathDispatch(benchmark::State& state, int quests)
{
    DispatchQuests world(quests);
    if (!world.Whole()) {
        state.SkipWithError("the quests did not load");
        return;
    }
    // The events are made before the clock runs; each creature dies once
    // before it too, so every measured death finds its trigger fired.
    const int creatures = kFewQuests * kTriggersPerQuest;
    const int spread = quests / kFewQuests;
    std::vector<GameEvent_CreatureDeath> deaths(static_cast<size_t>(creatures));
    for (int index = 0; index < creatures; ++index)
        deaths[static_cast<size_t>(index)].recordName = CreatureRecord(index * spread);
    EventManager* events = EventManager::Get();
    for (GameEvent_CreatureDeath& death : deaths)
        events->Send(&death, kCreatureDeathEventId);
    // A fixed stride through the creatures (a prime, so every one comes in
    // turn), so neither side walks its table in memory order.
    const size_t stride = 7919;
    size_t next = 0;
    for (auto _ : state) {
        events->Send(&deaths[next], kCreatureDeathEventId);
        next = (next + stride) % deaths.size();
    }
}

void QuestDeathDispatch_Ours(benchmark::State& state)
{
    QuestDeathDispatch(state, kManyQuests);
}

void QuestDeathDispatch_Baseline(benchmark::State& state)
{
    QuestDeathDispatch(state, kFewQuests);
}

void QuestUpdatePoll_Ours(benchmark::State& state)
{
    DispatchQuests world(kManyQuests);
    if (!world.Whole()) {
        state.SkipWithError("the quests did not load");
        return;
    }
    for (auto _ : state)
        world.repository->Update(33);
}

void QuestUpdatePoll_Baseline(benchmark::State& state)
{
    DispatchQuests world(kManyQuests);
    if (!world.Whole()) {
        state.SkipWithError("the quests did not load");
        return;
    }
    const std::vector<Trigger*> polled = world.repository->GetActiveTriggers();
    for (auto _ : state)
        for (Trigger* trigger : polled)
            trigger->OnStatusChange(false);
}

} // namespace

BENCHMARK(QuestDeathDispatch_Ours)->Name("QuestDeathDispatch/Ours")->Unit(benchmark::kNanosecond);
BENCHMARK(QuestDeathDispatch_Baseline)->Name("QuestDeathDispatch/Baseline")->Unit(benchmark::kNanosecond);
BENCHMARK(QuestUpdatePoll_Ours)->Name("QuestUpdatePoll/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(QuestUpdatePoll_Baseline)->Name("QuestUpdatePoll/Baseline")->Unit(benchmark::kMicrosecond);
