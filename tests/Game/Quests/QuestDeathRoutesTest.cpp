/*
 * Checks the table that leads from a creature's record name to the listeners told of its death.
 * The tests fill a QuestDeathRoutes with Add and walk one name with ForEach, covering name
 * matching, repeated sign-ups, growth to thousands of names and signing up during a walk. Numbered
 * listeners make an expected order a plain list of ints, gathered by DeathRoutesTold without an
 * event or by OnCreatureDeath into a log the listeners share.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Quests/QuestDeathRoutes.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEvents.h"

namespace GAME {

namespace {

// Records which listeners were told, in order; one may sign another up while
// it is told.
struct DeathRoutesLog
{
    std::vector<int> told;
};

class DeathRoutesListener : public CreatureDeathListener
{
public:
    DeathRoutesListener(int number, DeathRoutesLog& log) : number(number), log(log) {}
    void OnCreatureDeath(const GameEvent_CreatureDeath&) override { log.told.push_back(number); }

    int number;
    // Held by reference, so a test declares its log before the listeners that write to it.
    DeathRoutesLog& log;
};

// Notes the numbers itself and does not call OnCreatureDeath, so the test's own log stays
// untouched. The cast holds because these tests add DeathRoutesListener objects only. Through
// found the caller gets ForEach's result, false for a name without listeners.
std::vector<int> DeathRoutesTold(const QuestDeathRoutes& routes, const std::string& name, bool* found = nullptr)
{
    DeathRoutesLog seen;
    const bool any = routes.ForEach(name, [&seen](CreatureDeathListener* listener) {
        seen.told.push_back(static_cast<DeathRoutesListener*>(listener)->number);
    });
    if (found != nullptr)
        *found = any;
    return seen.told;
}

} // namespace

TEST(QuestDeathRoutesTest, NamesMatchCaseAndSlashBlindAndNothingElse)
{
    DeathRoutesLog log;
    DeathRoutesListener one(1, log);
    QuestDeathRoutes routes;
    routes.Add("Records/Creatures/Wolf.dbr", &one);

    struct Case
    {
        const char* name;
        bool found;
    };
    // The near misses are one character shorter, one longer, and of equal length with one other
    // letter, so neither a prefix nor a length match would pass.
    const Case cases[] = {
        {"Records/Creatures/Wolf.dbr", true},   {"records\\creatures\\wolf.dbr", true},
        {"RECORDS/CREATURES\\WOLF.DBR", true},  {"Records/Creatures/Wolf.db", false},
        {"Records/Creatures/Wolf.dbrx", false}, {"Records/Creatures/Wolg.dbr", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool found = false;
        const std::vector<int> told = DeathRoutesTold(routes, c.name, &found);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(told, c.found ? std::vector<int>{1} : std::vector<int>{});
    }
}

TEST(QuestDeathRoutesTest, ListenersAreKeptOnceInTheOrderTheySignedUp)
{
    DeathRoutesLog log;
    DeathRoutesListener one(1, log), two(2, log), three(3, log);
    QuestDeathRoutes routes;
    for (DeathRoutesListener* listener : {&one, &two, &one, &three, &two})
        routes.Add("wolf.dbr", listener);
    // Another spelling of a name already there: three stays listed once, and Size below counts two
    // names.
    routes.Add("WOLF.DBR", &three);
    routes.Add("bear.dbr", &two);
    // A null listener leaves no entry, so bear.dbr still lists 2 alone.
    routes.Add("bear.dbr", nullptr);

    EXPECT_EQ(DeathRoutesTold(routes, "wolf.dbr"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(DeathRoutesTold(routes, "bear.dbr"), (std::vector<int>{2}));
    EXPECT_EQ(routes.Size(), 2u);
    routes.Clear();
    EXPECT_EQ(routes.Size(), 0u);
    // Starts as true so that the false checked below must come from ForEach.
    bool found = true;
    EXPECT_TRUE(DeathRoutesTold(routes, "wolf.dbr", &found).empty());
    EXPECT_FALSE(found);
}

TEST(QuestDeathRoutesTest, ThousandsOfNamesEachFindTheirOwnListenerAfterGrowth)
{
    DeathRoutesLog log;
    std::vector<DeathRoutesListener> listeners;
    const int count = 5000;
    // The routes keep the listeners' addresses, so the vector must not move its elements.
    listeners.reserve(count);
    for (int i = 0; i < count; ++i)
        listeners.emplace_back(i, log);
    QuestDeathRoutes routes;
    for (int i = 0; i < count; ++i)
        routes.Add("Records/Creature" + std::to_string(i) + ".dbr", &listeners[static_cast<size_t>(i)]);
    // A second listener for some names after the table grew.
    for (int i = 0; i < count; i += 1000)
        routes.Add("records\\creature" + std::to_string(i) + ".dbr", &listeners[static_cast<size_t>(count - 1 - i)]);

    ASSERT_EQ(routes.Size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Name 1000, for example, expects {1000, 3999}, the later listener being 5000 - 1 - 1000.
        const std::vector<int> expected =
            i % 1000 == 0 ? std::vector<int>{i, count - 1 - i} : std::vector<int>{i};
        ASSERT_EQ(DeathRoutesTold(routes, "Records/Creature" + std::to_string(i) + ".dbr"), expected) << i;
    }
    bool found = true;
    EXPECT_TRUE(DeathRoutesTold(routes, "Records/Creature" + std::to_string(count) + ".dbr", &found).empty());
    EXPECT_FALSE(found);
}

TEST(QuestDeathRoutesTest, AListenerSignedUpWhileTheOthersAreToldWaitsForTheNextDeath)
{
    DeathRoutesLog log;
    DeathRoutesListener one(1, log), two(2, log), late(3, log);
    QuestDeathRoutes routes;
    routes.Add("wolf.dbr", &one);
    routes.Add("wolf.dbr", &two);
    // Signing up under the same name, and enough others to grow the table.
    const auto tell = [&](CreatureDeathListener* listener) {
        static_cast<DeathRoutesListener*>(listener)->OnCreatureDeath(GameEvent_CreatureDeath());
        if (listener == &one) {
            routes.Add("wolf.dbr", &late);
            for (int i = 0; i < 200; ++i)
                routes.Add("other" + std::to_string(i), &late);
        }
    };
    // Listener one adds entries in mid-walk; two must still be reached and late must not.
    EXPECT_TRUE(routes.ForEach("wolf.dbr", tell));
    EXPECT_EQ(log.told, (std::vector<int>{1, 2}));
    log.told.clear();
    // Listener one signs late up again here, a duplicate, so 3 is told once.
    EXPECT_TRUE(routes.ForEach("Wolf.dbr", tell));
    EXPECT_EQ(log.told, (std::vector<int>{1, 2, 3}));
}

} // namespace GAME
