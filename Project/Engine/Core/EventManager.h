#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Singleton.h"

namespace GAME {

// The base of every event record. Each kind of event derives from it and
// puts its payload after the id. The record lives on the sender's stack while
// it is sent: handlers must not keep its address.
struct GameEvent
{
    GameEvent() = default;
    explicit GameEvent(uint32_t id) : eventId(id) {}

    uint32_t eventId = 0;
};

// Receives the events of the ids it was registered for. Handlers register in
// their owner's constructor and unregister in its destructor.
class EventHandlerInterface
{
public:
    virtual void HandleEvent(const GameEvent* event) = 0;
    // The type name of the handler's owner; only debug counts use it.
    virtual const char* GetHandlerTypeName() const = 0;
    virtual ~EventHandlerInterface() = default;
};

// Delivers each event synchronously, on the sender's thread, to every handler
// registered for its id, in registration order. Does not own the handlers.
class EventManager : public Singleton<EventManager>
{
public:
    // Appends; a handler registered twice is called twice.
    void Register(unsigned id, EventHandlerInterface* handler);
    // Removes the first entry of the handler; nothing when it is not there.
    void UnRegister(unsigned id, EventHandlerInterface* handler);

    // id is the event's own id. The manager's lock is held while the handlers
    // run: they may register, unregister and send (nested sends finish first),
    // and another thread's Send waits for this delivery to end. A handler
    // registered for this id during the delivery is called in it; one removed
    // is not called any more, and removing the current or an earlier entry
    // makes the handler after it miss this delivery.
    void Send(const GameEvent* event, unsigned id);

    // Logs each delivery with its receivers counted by type name.
    void EnableDebugging(bool enable);

private:
    friend class Singleton<EventManager>;

    EventManager();
    ~EventManager();

    void LogDelivery(unsigned id, const std::vector<EventHandlerInterface*>& receivers) const;

    CriticalSection section;
    // A list, once made, stays while the manager lives: Send walks it in place.
    std::map<uint32_t, std::vector<EventHandlerInterface*>> handlers;
    std::atomic<bool> debugging{false};
};

} // namespace GAME
