/*
 * Keeps a list of handlers for each event id and calls them in turn when an event of that id is
 * sent. Register, UnRegister and Send hold the same re-entrant section, so a handler can call back
 * into the manager from the delivering thread. UnRegister may empty a list but leaves its map node
 * in place, which Send relies on while it holds a reference.
 */
#include "Engine/Core/EventManager.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "Engine/Core/LogLine.h"

namespace GAME {

EventManager::EventManager() = default;

EventManager::~EventManager() = default;

void EventManager::Register(unsigned id, EventHandlerInterface* handler)
{
    CriticalSectionLock lock(section);
    handlers[id].push_back(handler);
}

void EventManager::UnRegister(unsigned id, EventHandlerInterface* handler)
{
    CriticalSectionLock lock(section);
    const auto found = handlers.find(id);
    if (found == handlers.end())
        return;
    std::vector<EventHandlerInterface*>& list = found->second;
    const auto entry = std::find(list.begin(), list.end(), handler);
    if (entry != list.end())
        list.erase(entry);
}

void EventManager::Send(const GameEvent* event, unsigned id)
{
    CriticalSectionLock lock(section);
    const auto found = handlers.find(id);
    if (found == handlers.end())
        return;
    // The node outlives the delivery; the list is re-read after every call
    // because the handlers may change it.
    const std::vector<EventHandlerInterface*>& list = found->second;
    if (debugging)
        LogDelivery(id, list);
    // Walked by index: a Register made by a handler can reallocate the array, which would
    // invalidate an iterator.
    for (size_t position = 0; position < list.size(); ++position)
        list[position]->HandleEvent(event);
}

void EventManager::EnableDebugging(bool enable) { debugging = enable; }

void EventManager::LogDelivery(unsigned id, const std::vector<EventHandlerInterface*>& receivers) const
{
    LogLine(LogPriorityInfo, "Event '0x%08x' sent to %d receivers", id, static_cast<int>(receivers.size()));
    std::unordered_map<std::string, int> countsByType;
    for (EventHandlerInterface* receiver : receivers)
    {
        const char* typeName = receiver->GetHandlerTypeName();
        // A std::string cannot be built from null, so unnamed handlers are counted under the empty
        // name.
        ++countsByType[typeName ? typeName : ""];
    }
    for (const auto& [typeName, count] : countsByType)
        LogLine(LogPriorityInfo, " * %d receivers of type %s", count, typeName.c_str());
}

} // namespace GAME
