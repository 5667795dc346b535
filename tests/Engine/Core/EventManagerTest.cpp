/*
 * Tests how events reach the handlers registered for an id: in registration order, on the sending
 * thread, and with changes to the list taking effect while a delivery is running. Handlers write
 * their names into a journal, and a test compares that journal with the expected order. An
 * optional reaction lets a handler register, unregister or send from inside its own call. The
 * manager is a singleton, so it is destroyed after each test to keep registrations from leaking
 * into the next.
 */
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Event.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/Thread.h"

namespace GAME {
namespace {

// Carries its data behind the GameEvent base and fixes the id at 11, by which a handler recognises
// the type.
struct DamageEvent : GameEvent
{
    DamageEvent(unsigned victim, float amount) : GameEvent(11), victim(victim), amount(amount) {}

    unsigned victim;
    float amount;
};

// Writes its name into a shared journal when called, then runs its reaction.
class JournalHandler : public EventHandlerInterface
{
public:
    JournalHandler(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}

    void HandleEvent(const GameEvent* event) override
    {
        journal.push_back(name);
        // An empty std::function throws when called, so handlers without a reaction are let off
        // here.
        if (reaction)
            reaction(event);
    }

    const char* GetHandlerTypeName() const override
    {
        // Counted in a const method, hence the mutable member. The count reveals whether the
        // manager asked for the name.
        ++typeNameQueries;
        return "JournalHandler";
    }

    std::string name;
    std::vector<std::string>& journal;
    std::function<void(const GameEvent*)> reaction;
    mutable int typeNameQueries = 0;
};

class EventManagerTest : public ::testing::Test
{
protected:
    // Handlers are locals of the test body and gone by now, so the manager must not live on with
    // pointers to them.
    void TearDown() override { Singleton<EventManager>::Destroy(); }

    EventManager& Manager() { return *Singleton<EventManager>::Get(); }

    // Sends an event of the id and returns who received it.
    std::vector<std::string> Deliver(unsigned id)
    {
        // Cleared first, so the result holds the receivers of this one event.
        journal.clear();
        const GameEvent event(id);
        Manager().Send(&event, id);
        return journal;
    }

    using Names = std::vector<std::string>;
    std::vector<std::string> journal;
};

TEST_F(EventManagerTest, DeliversToTheHandlersOfTheIdInRegistrationOrder)
{
    JournalHandler first("first", journal), second("second", journal), other("other", journal);
    Manager().Register(11, &second);
    Manager().Register(12, &other);
    Manager().Register(11, &first);

    unsigned seenVictim = 0;
    float seenAmount = 0.0f;
    first.reaction = [&](const GameEvent* event) {
        // static_cast does not check the type, so the id is verified before the event is treated
        // as a DamageEvent.
        ASSERT_EQ(event->eventId, 11u);
        const auto* damage = static_cast<const DamageEvent*>(event);
        seenVictim = damage->victim;
        seenAmount = damage->amount;
    };
    const DamageEvent damage(42, 7.5f);
    Manager().Send(&damage, damage.eventId);
    // "second" was registered first and is therefore called first, and the handler of id 12 is not
    // called.
    EXPECT_EQ(journal, (Names{"second", "first"}));
    EXPECT_EQ(seenVictim, 42u);
    EXPECT_EQ(seenAmount, 7.5f);

    EXPECT_TRUE(Deliver(13).empty());
    Manager().UnRegister(13, &first); // an id nobody registered: nothing happens
    Manager().UnRegister(12, &first); // not registered for this id
    EXPECT_EQ(Deliver(12), Names{"other"});
}

TEST_F(EventManagerTest, HandlerRegisteredTwiceIsCalledTwiceAndUnregisteredOnceAtATime)
{
    JournalHandler twice("twice", journal), once("once", journal);
    Manager().Register(5, &twice);
    Manager().Register(5, &once);
    Manager().Register(5, &twice);
    EXPECT_EQ(Deliver(5), (Names{"twice", "once", "twice"}));

    Manager().UnRegister(5, &twice);
    // One UnRegister takes out the earliest of the two entries, which leaves the one behind
    // "once".
    EXPECT_EQ(Deliver(5), (Names{"once", "twice"}));
}

TEST_F(EventManagerTest, UnregisteringDuringDeliveryShiftsTheRestOfTheList)
{
    struct Case
    {
        const char* remover;
        const char* removed;
        Names firstDelivery;
        Names secondDelivery;
    };
    // Delivery walks the list by index. When b at index 1 removes a, the list becomes b, c, and
    // the next index, 2, is past the end, so c misses this event but gets the following one.
    const Case cases[] = {
        // Removing the current entry moves the next one into the passed slot.
        {"a", "a", {"a", "c"}, {"b", "c"}},
        {"b", "a", {"a", "b"}, {"b", "c"}},
        // A later entry removed is simply not called.
        {"a", "b", {"a", "c"}, {"a", "c"}},
        {"a", "c", {"a", "b"}, {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.remover) + " removes " + c.removed);
        // Each case starts with a new manager; the old one still lists handlers from the previous
        // pass, which no longer exist.
        Singleton<EventManager>::Destroy();
        JournalHandler a("a", journal), b("b", journal), c3("c", journal);
        JournalHandler* byName[] = {&a, &b, &c3};
        for (JournalHandler* handler : byName)
            Manager().Register(3, handler);

        JournalHandler* remover = byName[c.remover[0] - 'a'];
        JournalHandler* removed = byName[c.removed[0] - 'a'];
        remover->reaction = [&](const GameEvent*) { Manager().UnRegister(3, removed); };
        EXPECT_EQ(Deliver(3), c.firstDelivery);
        EXPECT_EQ(Deliver(3), c.secondDelivery);
    }
}

TEST_F(EventManagerTest, HandlersMayRegisterAndSendDuringDelivery)
{
    JournalHandler registrar("registrar", journal), late("late", journal), last("last", journal),
        nested("nested", journal);
    Manager().Register(1, &registrar);
    Manager().Register(1, &last);
    Manager().Register(2, &nested);

    // Reacts once: the reaction must not replace itself while it runs.
    bool reacted = false;
    registrar.reaction = [&](const GameEvent*) {
        if (reacted)
            return;
        reacted = true;
        Manager().Register(1, &late);
        const GameEvent inner(2);
        Manager().Send(&inner, 2);
    };
    // The inner send finishes before the outer one goes on, so "nested" precedes "last". "late"
    // joined the list during the delivery and is still reached by it.
    EXPECT_EQ(Deliver(1), (Names{"registrar", "nested", "last", "late"}));
}

TEST_F(EventManagerTest, AnotherThreadsSendWaitsForTheDeliveryToEnd)
{
    std::vector<std::string> order;
    std::atomic<bool> inside{false};
    JournalHandler slow("slow begins", order), quick("quick", order);
    slow.reaction = [&](const GameEvent*) {
        // Set from inside the delivery, so the other thread sends while this one is under way. The
        // sleep gives that send time to cut in if nothing held it back.
        inside = true;
        ThreadSleep(50);
        order.push_back("slow ends");
    };
    Manager().Register(1, &slow);
    Manager().Register(2, &quick);

    class Sender : public Thread
    {
    public:
        std::atomic<bool>* inside = nullptr;

    protected:
        void Run() override
        {
            // Waits until the slow handler is running; otherwise the event with id 2 could be
            // delivered before the first one.
            while (!*inside)
                ThreadSleep(1);
            const GameEvent event(2);
            Singleton<EventManager>::Get()->Send(&event, 2);
        }
    } sender;
    sender.inside = &inside;
    sender.Start("Sender");

    const GameEvent event(1);
    Manager().Send(&event, 1);
    // The thread must have ended before order is read, since its handler appends to the same
    // vector.
    ASSERT_TRUE(sender.WaitForExit());
    EXPECT_EQ(order, (Names{"slow begins", "slow ends", "quick"}));
}

TEST_F(EventManagerTest, ReceiversAreCountedByTypeOnlyWhileDebugging)
{
    JournalHandler first("first", journal), second("second", journal);
    Manager().Register(9, &first);
    Manager().Register(9, &second);

    Deliver(9);
    // Without debugging the manager does not ask for type names; with it, one delivery asks each
    // receiver once.
    EXPECT_EQ(first.typeNameQueries + second.typeNameQueries, 0);

    Manager().EnableDebugging(true);
    Deliver(9);
    EXPECT_EQ(first.typeNameQueries, 1);
    EXPECT_EQ(second.typeNameQueries, 1);
}

} // namespace
} // namespace GAME
