#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Diagnostics/SystemInspectorListViews.h"

namespace GAME {

class BaseResourceManager;

// A developer's live view of every loaded resource and every registered object, as two
// sortable tables, refreshed on a thread of its own so that it keeps up whatever the game
// does.
//
// The tables, their sorting, the menu state and the refresh loop are plain data driven by
// that thread; input reaches it as queued messages (Post*), taken at most
// kMessagesPerPass per pass, as a window's message loop would. This build has no window of
// its own: the thread and the tables run the same either way, and a window layer only has
// to post the messages and draw the pages.
//
// The inspector thread reads the object manager's and the resource managers' listings while
// the main thread runs; everything else belongs to that thread, guarded by one lock so that
// other threads may post messages and read copies of the tables.
class SystemInspector
{
public:
    static constexpr int kMaxResourceManagers = 16;
    static constexpr uint32_t kRefreshIntervalMilliseconds = 500;
    static constexpr int kMessagesPerPass = 50;
    static constexpr unsigned kSleepMilliseconds = 5;
    static constexpr size_t kReservedResources = 1024;

    enum Page
    {
        PageResources = 0,
        PageObjects = 1,
    };

    // The menu's commands: "File/Exit", "View/Resource List", "View/Object List",
    // "Options/Pause".
    enum Command
    {
        CommandExit = 0,
        CommandResourceList = 1,
        CommandObjectList = 2,
        CommandPause = 3,
    };

    SystemInspector();
    // Closes the inspector and waits for its thread.
    ~SystemInspector();

    SystemInspector(const SystemInspector&) = delete;
    SystemInspector& operator=(const SystemInspector&) = delete;

    // A null manager, and any beyond the sixteenth, is ignored. Call before Show.
    void RegisterResourceManager(BaseResourceManager* manager);
    int GetNumResourceManagers() const;

    // Starts the inspector thread unless it is still running; true when it started one.
    bool Show();
    // Asks the thread to close; it frees the tables and ends within one pass.
    void RequestClose();
    // Requests close and waits for the thread to end.
    void Shutdown();
    bool IsThreadRunning() const { return threadRunning.load(); }
    // How many inspector threads were started.
    int GetThreadStartCount() const { return threadStarts.load(); }

    // Messages, as the window delivers them to the inspector thread.
    void PostCommand(Command command);
    void PostColumnHeaderClick(Page page, int column);
    // The window was destroyed: the same as a close request.
    void PostWindowDestroyed();

    // One pass of the refresh step at `now` (milliseconds): false once a close request has
    // been carried out. The thread calls it; callable directly while no thread runs.
    bool RefreshStep(uint32_t now);
    // Handles at most `maxMessages` queued messages; the number handled.
    int HandleMessages(int maxMessages);

    Page GetPage() const;
    bool IsPaused() const;
    bool IsMenuChecked(Command command) const;
    bool IsPageVisible(Page page) const;
    int GetRefreshCount() const;
    int GetRowCount(Page page) const;
    int GetSortColumn(Page page) const;
    // The texts of one column, top row first, as the page shows them now.
    std::vector<std::string> GetColumnTexts(Page page, int column) const;

private:
    void Run();
    void RefreshShownPage();
    void ShowPage(Page page);
    void HandleMessage(int kind, int page, int value);
    BaseListView& GetListView(Page page);
    const BaseListView& GetListView(Page page) const;

    struct Message
    {
        int kind;
        int page;
        int value;
    };

    mutable CriticalSection lock;
    BaseResourceManager* resourceManagers[kMaxResourceManagers] = {};
    int numResourceManagers = 0;
    Page page = PageResources;
    bool paused = false;
    bool hasRefreshed = false;
    uint32_t lastRefreshTime = 0;
    int refreshCount = 0;
    std::deque<Message> messages;
    ResourceListView resourceListView;
    ObjectListView objectListView;

    std::atomic<bool> closeRequested{false};
    std::atomic<bool> threadRunning{false};
    std::atomic<int> threadStarts{0};
    std::thread thread;
};

} // namespace GAME
