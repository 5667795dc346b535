// The quest saves that play asks for at every quest event, counted as the
// file system sees them: frames that change no quest write no quest file, and
// a step done writes its quest's state file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/Player.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Support/FakeClock.h"
#include "Support/ProgramFixture.h"
#include "Support/RecordingAudioBackend.h"
#include "Support/WorldByRecord.h"

namespace GAME {
namespace {

constexpr const char* kQuestSaveKeeper = "Records/Demo/Creatures/Keeper.dbr";

// The files created, written and renamed into one folder, by name, as the
// kernel reports them.
class FolderWrites
{
public:
    explicit FolderWrites(const std::string& folder)
    {
        descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor >= 0)
            watch = inotify_add_watch(descriptor, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
    }
    ~FolderWrites()
    {
        if (descriptor >= 0)
            close(descriptor);
    }
    FolderWrites(const FolderWrites&) = delete;
    FolderWrites& operator=(const FolderWrites&) = delete;

    bool IsWatching() const { return descriptor >= 0 && watch >= 0; }

    // The quest files' events since the last call (the folder holds the
    // world-state file too, which the character's saves write): the names a
    // file was renamed to, and every name written, created or renamed to.
    std::map<std::string, int> TakeRenamedTo() { return Take().renamed; }
    struct Events
    {
        std::map<std::string, int> renamed;
        std::vector<std::string> all;
    };
    static bool IsQuestFile(const std::string& name)
    {
        return name.rfind("Quest", 0) == 0 || name.find(".que") != std::string::npos;
    }
    Events Take()
    {
        Events events;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t length = read(descriptor, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len > 0 ? event->name : "";
                if (IsQuestFile(name)) {
                    events.all.push_back(name);
                    if ((event->mask & IN_MOVED_TO) != 0)
                        ++events.renamed[name];
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    int descriptor = -1;
    int watch = -1;
};


class QuestSaveFramesTest : public ProgramFixture
{
protected:
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            game->RunPass();
        }
        // The saves handed to the save thread are on disk.
        QuestRepository::Get()->WaitDone();
    }

    FakeClock clock;
};

TEST_F(QuestSaveFramesTest, FramesWithoutQuestChangesWriteNothingAndADoneStepWritesItsQuestOnce)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    Frames(5);
    const std::string questFolder =
        Game::GetQuestFolder(gGameEngine->GetGameDifficulty(), gEngine->GetWorld()->GetFileName(), hero);
    const Quest* quest = QuestRepository::Get()->GetQuest(0u);
    ASSERT_NE(quest, nullptr);
    const std::string stateFile = QuestRepository::GetQuestStatePath("", quest->GetHandle()).substr(1);
    ASSERT_TRUE(std::filesystem::exists(questFolder + stateFile)) << "the first save wrote every quest";
    ASSERT_TRUE(std::filesystem::exists(questFolder + "Quest.zev"));
    ASSERT_TRUE(std::filesystem::exists(questFolder + "QuestToken.zev"));

    FolderWrites writes(questFolder);
    ASSERT_TRUE(writes.IsWatching());
    Frames(1000);
    EXPECT_EQ(writes.Take().all, std::vector<std::string>{}) << "1,000 frames changed no quest";

    // The keeper gives the errand: the quest's first step is done.
    Npc* keeper = FirstOfRecord<Npc>(kQuestSaveKeeper);
    ASSERT_NE(keeper, nullptr);
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    ASSERT_FALSE(quest->GetQuestStepAtIndx(0)->IsComplete());
    controller->ChatWithNPC(keeper->GetObjectId());
    for (int frame = 0; frame < 600 && !quest->GetQuestStepAtIndx(0)->IsComplete(); ++frame) {
        Frames(1);
        if (frame == 30)
            RecordingAudioBackend::EndEngineSamplesFrom("/Voice/");
    }
    ASSERT_TRUE(quest->GetQuestStepAtIndx(0)->IsComplete());
    Frames(5);
    const std::map<std::string, int> renamed = writes.TakeRenamedTo();
    EXPECT_EQ(renamed.count(stateFile) != 0 ? renamed.at(stateFile) : 0, 1) << "the quest's state file, once";

    // And quiet again.
    Frames(50);
    EXPECT_EQ(writes.Take().all, std::vector<std::string>{});
}

} // namespace
} // namespace GAME
