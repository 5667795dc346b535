/*
 * Runs a background loop that copies resources and objects into two tables, while other threads
 * steer it and read the results. Posted messages wait in a queue and are applied between refresh
 * steps; a refresh rebuilds only the page being shown. Closing is a flag that the next refresh
 * step consumes, freeing the rows and ending the loop. One lock guards the tables, the queue and
 * the menu state, while the thread's own state is held in atomics.
 */
#include "Engine/Diagnostics/SystemInspector.h"

#include <utility>

#include "Engine/Core/ClockSource.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Core/Thread.h"
#include "Engine/Graphics/BaseResourceManager.h"

namespace GAME {

namespace {

enum MessageKind
{
    MessageCommand,
    MessageColumnHeaderClick,
    MessageWindowDestroyed,
};

} // namespace

SystemInspector::SystemInspector()
{
    // Both list views start out visible, so this call is what hides the object page.
    ShowPage(PageResources);
}

SystemInspector::~SystemInspector()
{
    // The thread works on this object's members, and destroying a std::thread that is still
    // joinable ends the program, so it has to be joined here.
    Shutdown();
}

void SystemInspector::RegisterResourceManager(BaseResourceManager* manager)
{
    CriticalSectionLock guard(lock);
    if (manager == nullptr || numResourceManagers >= kMaxResourceManagers)
        return;
    // The pointer is stored without ownership, so the manager must stay alive as long as a refresh
    // may run. Duplicates are not filtered: a manager registered twice is listed twice.
    resourceManagers[numResourceManagers++] = manager;
}

int SystemInspector::GetNumResourceManagers() const
{
    CriticalSectionLock guard(lock);
    return numResourceManagers;
}

bool SystemInspector::Show()
{
    if (threadRunning.load())
        return false;
    // A thread that ended by itself stays joinable until joined, and assigning over a joinable
    // std::thread would terminate the program.
    if (thread.joinable())
        thread.join();
    // A request made while no thread ran has nobody to answer it; it must not end the new one.
    closeRequested.store(false);
    // Set before the thread starts, so that the thread's own final store of false cannot be
    // overwritten by a late true.
    threadRunning.store(true);
    ++threadStarts;
    thread = std::thread(&SystemInspector::Run, this);
    return true;
}

void SystemInspector::RequestClose()
{
    closeRequested.store(true);
}

void SystemInspector::Shutdown()
{
    RequestClose();
    if (thread.joinable())
        thread.join();
}

void SystemInspector::PostCommand(Command command)
{
    CriticalSectionLock guard(lock);
    messages.push_back({MessageCommand, 0, command});
}

void SystemInspector::PostColumnHeaderClick(Page target, int column)
{
    CriticalSectionLock guard(lock);
    messages.push_back({MessageColumnHeaderClick, target, column});
}

void SystemInspector::PostWindowDestroyed()
{
    CriticalSectionLock guard(lock);
    messages.push_back({MessageWindowDestroyed, 0, 0});
}

void SystemInspector::Run()
{
    UseWorkerProcessors();
    {
        // A fresh window opens on the resource page with "Pause" unchecked; the flag follows
        // its menu so that a window never shows lists frozen without saying so.
        CriticalSectionLock guard(lock);
        ShowPage(PageResources);
        paused = false;
    }
    // The system clock, not the installed one, which a test may take away
    // while this thread still runs.
    while (RefreshStep(GetSystemClockSource().GetMillisecondTicks()))
    {
        // An exit message handled here only sets the close flag; the loop ends at the next
        // RefreshStep, after one more sleep.
        HandleMessages(kMessagesPerPass);
        ThreadSleep(kSleepMilliseconds);
    }
    {
        // Messages for the closed window go nowhere.
        CriticalSectionLock guard(lock);
        messages.clear();
    }
    threadRunning.store(false);
}

bool SystemInspector::RefreshStep(uint32_t now)
{
    CriticalSectionLock guard(lock);
    // Tested before the pause flag, so a paused inspector still closes.
    if (closeRequested.load())
    {
        resourceListView.FreeRows();
        objectListView.FreeRows();
        // Makes the first step after a reopening refresh at once instead of waiting out the
        // interval.
        hasRefreshed = false;
        closeRequested.store(false);
        return false;
    }
    // Exactly 500 ms still waits; 501 refreshes. The unsigned subtraction survives the tick
    // counter wrapping: from 0xFFFFFF00 to 0x00000100 gives 512, so a refresh is due.
    if (paused || (hasRefreshed && now - lastRefreshTime <= kRefreshIntervalMilliseconds))
        return true;
    RefreshShownPage();
    lastRefreshTime = now;
    hasRefreshed = true;
    return true;
}

void SystemInspector::RefreshShownPage()
{
    ++refreshCount;
    if (page == PageResources)
    {
        std::vector<ResourceReference> resources;
        resources.reserve(kReservedResources);
        for (int i = 0; i < numResourceManagers; ++i)
            resourceManagers[i]->AppendResourceList(resources);
        resourceListView.Rebuild(resources);
        return;
    }
    // Listing must not bring an object manager into being after the engine
    // let it go. The rows are copied while the object tables are locked, so
    // no object is deleted while it is read.
    if (Singleton<ObjectManager>::HasInstantiated())
        ObjectManager::Get()->VisitObjectList(
            [this](const std::vector<Object*>& objects) { objectListView.Rebuild(objects); });
    else
        objectListView.Rebuild({});
}

int SystemInspector::HandleMessages(int maxMessages)
{
    int handled = 0;
    while (handled < maxMessages)
    {
        // Locked anew for each message, so other threads can post or read between two of them.
        CriticalSectionLock guard(lock);
        if (messages.empty())
            break;
        // Copied out because pop_front destroys the queued element.
        const Message message = messages.front();
        messages.pop_front();
        HandleMessage(message.kind, message.page, message.value);
        ++handled;
    }
    return handled;
}

// Runs with the lock already held by HandleMessages, and neither this nor the helpers it calls
// take it themselves.
void SystemInspector::HandleMessage(int kind, int target, int value)
{
    switch (kind)
    {
    case MessageWindowDestroyed:
        RequestClose();
        break;
    case MessageColumnHeaderClick:
        // GetListView maps any unknown page to the resource table, so without this test a click
        // with a bad page number would re-sort that table.
        if (target == PageResources || target == PageObjects)
            GetListView(static_cast<Page>(target)).ClickColumnHeader(value);
        break;
    case MessageCommand:
        switch (value)
        {
        case CommandExit: RequestClose(); break;
        case CommandResourceList: ShowPage(PageResources); break;
        case CommandObjectList: ShowPage(PageObjects); break;
        case CommandPause: paused = !paused; break;
        default: break;
        }
        break;
    default:
        break;
    }
}

void SystemInspector::ShowPage(Page shown)
{
    // Switching does not force a refresh: the page appears with the rows it already has until the
    // next timed rebuild, and keeps them for as long as the inspector is paused.
    page = shown;
    GetListView(shown).Show();
    GetListView(shown == PageResources ? PageObjects : PageResources).Hide();
}

BaseListView& SystemInspector::GetListView(Page target)
{
    // Reuses the const overload's choice of view; casting const away is valid because this object
    // is not const here.
    return const_cast<BaseListView&>(std::as_const(*this).GetListView(target));
}

const BaseListView& SystemInspector::GetListView(Page target) const
{
    if (target == PageObjects)
        return objectListView;
    return resourceListView;
}

SystemInspector::Page SystemInspector::GetPage() const
{
    CriticalSectionLock guard(lock);
    return page;
}

bool SystemInspector::IsPaused() const
{
    CriticalSectionLock guard(lock);
    return paused;
}

bool SystemInspector::IsMenuChecked(Command command) const
{
    CriticalSectionLock guard(lock);
    switch (command)
    {
    case CommandResourceList: return page == PageResources;
    case CommandObjectList: return page == PageObjects;
    case CommandPause: return paused;
    default: return false;
    }
}

bool SystemInspector::IsPageVisible(Page target) const
{
    CriticalSectionLock guard(lock);
    return GetListView(target).IsVisible();
}

int SystemInspector::GetRefreshCount() const
{
    CriticalSectionLock guard(lock);
    return refreshCount;
}

int SystemInspector::GetRowCount(Page target) const
{
    CriticalSectionLock guard(lock);
    return GetListView(target).GetRowCount();
}

int SystemInspector::GetSortColumn(Page target) const
{
    CriticalSectionLock guard(lock);
    return GetListView(target).GetSortColumn();
}

std::vector<std::string> SystemInspector::GetColumnTexts(Page target, int column) const
{
    // One lock covers the whole column, so all the texts come from the same rebuild and sort
    // order. An unknown column gives one empty text per row.
    CriticalSectionLock guard(lock);
    const BaseListView& view = GetListView(target);
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(view.GetRowCount()));
    for (int row = 0; row < view.GetRowCount(); ++row)
        texts.push_back(view.GetCellText(column, row));
    return texts;
}

} // namespace GAME
