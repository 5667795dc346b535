/*
 * Times nested scopes of the main thread into two stores: a call tree, whose nodes are found by
 * name under the enclosing scope, and a flat table keyed by the name's address. A scope's
 * constructor pushes its node and then reads the counter; its destructor reads the counter again,
 * books the time into the current node, the node's parent and the flat table, and pops. Both
 * stores and the switches live in one shared state object. Enable only files a request, which
 * BeginFrame and EndFrame turn into the switch that scopes test.
 */
#include "Engine/Diagnostics/Profiler.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <locale>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "Engine/Core/ClockSource.h"
#include "Engine/Core/Thread.h"

namespace GAME {

namespace {

// Children sit in a fixed array that is searched linearly, so this bounds both the size of a node
// and the cost of a push.
constexpr unsigned kMaxChildren = 32;

// One call path, not one name: the same scope reached through two parents has two nodes. totalTime
// includes nested scopes, and childrenTime is the part those nested scopes reported when they
// closed.
struct ProfileNode
{
    const char* name = nullptr;
    uint64_t totalTime = 0;
    uint32_t calls = 0;
    uint64_t childrenTime = 0;
    uint32_t childCalls = 0;
    ProfileNode* parent = nullptr;
    ProfileNode* children[kMaxChildren] = {};
    unsigned childCount = 0;
    // Scopes of a 33rd and later distinct name under this node share one
    // extra node, so that they are still timed and the tree stays a tree.
    ProfileNode* overflow = nullptr;
};

constexpr const char* kOverflowName = "(more scopes)";

struct FlatEntry
{
    const char* name = nullptr;
    uint64_t ticks = 0;
    uint32_t calls = 0;
};

struct ProfileState
{
    ProfileNode root;
    ProfileNode* current = nullptr;
    bool requested = false;
    bool frameEnabled = false;
    // The flat table in the order its names first appeared, with an index
    // keyed by the name's address (only looked up, so its order never shows).
    std::vector<FlatEntry> flat;
    std::unordered_map<const char*, size_t> flatIndex;
    unsigned overruns = 0;
};

ProfileState& State()
{
    // Built at first use, so it does not depend on the order in which static objects are
    // constructed.
    static ProfileState state;
    return state;
}

// Frees everything below the node but not the node itself, because the root is a member of the
// state and not on the heap. The child pointers are left as they were, so the caller has to delete
// or overwrite the node next.
void FreeChildren(ProfileNode& node)
{
    for (unsigned i = 0; i < node.childCount; ++i)
    {
        FreeChildren(*node.children[i]);
        delete node.children[i];
    }
    if (node.overflow != nullptr)
    {
        FreeChildren(*node.overflow);
        delete node.overflow;
    }
}

// Zeroes the figures but keeps nodes, names and links, so that the current pointer stays valid and
// scopes entered again find their old nodes.
void ClearStatistics(ProfileNode& node)
{
    node.totalTime = 0;
    node.calls = 0;
    node.childrenTime = 0;
    node.childCalls = 0;
    for (unsigned i = 0; i < node.childCount; ++i)
        ClearStatistics(*node.children[i]);
    if (node.overflow != nullptr)
        ClearStatistics(*node.overflow);
}

// ReadCounter and GetTicksPerSecond both decide by this test, so ticks and their unit come from
// the same clock. A frequency of zero counts as no counter, since it is used as a divisor.
bool HasCounter(int64_t& frequency)
{
    return GetClockSource().GetCounterFrequency(frequency) && frequency > 0;
}

// The high-resolution counter; the millisecond clock on a machine without one.
uint64_t ReadCounter()
{
    int64_t frequency = 0;
    if (HasCounter(frequency))
        return static_cast<uint64_t>(GetClockSource().GetCounter());
    return GetClockSource().GetMillisecondTicks();
}

// Stops the process for a debugger that is watching it; a process that no
// debugger traces would be killed by the trap, so it only goes on.
void SignalOverrunToDebugger()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("TracerPid:", 0) == 0)
        {
            // The label is 10 characters long, and strtol skips the blank space after it. Zero
            // means that no process is tracing this one.
            if (std::strtol(line.c_str() + 10, nullptr, 10) != 0)
                std::raise(SIGTRAP);
            return;
        }
    }
}

// Writes the children's elements inside the node's own, so the XML nests as the scopes did; the
// overflow node comes last.
void WriteNode(std::ostream& out, const ProfileNode& node, double ticksPerSecond)
{
    const uint64_t self = node.totalTime - node.childrenTime;
    out << "<call name=\"" << (node.name != nullptr ? node.name : "") << "\" selftime=\""
        << static_cast<float>(static_cast<double>(self) / ticksPerSecond) << "\" childrentime=\""
        << static_cast<float>(static_cast<double>(node.childrenTime) / ticksPerSecond) << "\" totaltime=\""
        << static_cast<float>(static_cast<double>(node.totalTime) / ticksPerSecond) << "\" calls=\"" << node.calls
        << "\">\n";
    for (unsigned i = 0; i < node.childCount; ++i)
        WriteNode(out, *node.children[i], ticksPerSecond);
    if (node.overflow != nullptr)
        WriteNode(out, *node.overflow, ticksPerSecond);
    out << "</call>\n";
}

} // namespace

Profile::Profile(const char* name_) { Enter(name_, 0); }

Profile::Profile(const char* name_, unsigned limitMilliseconds) { Enter(name_, limitMilliseconds); }

void Profile::Enter(const char* name_, unsigned limitMilliseconds)
{
    // When a test fails here, entered stays false and the destructor neither books nor pops
    // anything.
    if (!State().frameEnabled || !IsMainThread() || name_ == nullptr)
        return;
    name = name_;
    PushScope(name_);
    limit = limitMilliseconds;
    entered = true;
    // Read last, so that the search for the node is not charged to this scope.
    start = ReadCounter();
}

Profile::~Profile()
{
    if (!entered)
        return;
    ProfileState& state = State();
    if (state.frameEnabled && IsMainThread())
    {
        const uint64_t elapsed = ReadCounter() - start;
        if (ProfileNode* node = state.current)
        {
            if (node->parent != nullptr)
            {
                node->parent->childrenTime += elapsed;
                ++node->parent->childCalls;
            }
            ++node->calls;
            node->totalTime += elapsed;
        }

        // The flat table sums a name over all its callers, nested time included: a 10 ms scope
        // holding a 4 ms scope with the same name pointer adds 14 ms.
        auto found = state.flatIndex.find(name);
        if (found == state.flatIndex.end())
        {
            // The index takes the table's size before the push, which is the position the new
            // entry gets.
            state.flatIndex.emplace(name, state.flat.size());
            state.flat.push_back(FlatEntry{name, elapsed, 1});
        }
        else
        {
            state.flat[found->second].ticks += elapsed;
            ++state.flat[found->second].calls;
        }

        // At 1000000 ticks per second a millisecond is 1000 ticks, so a limit of 5 is overrun from
        // 5001 ticks on.
        if (limit != 0 && elapsed > static_cast<uint64_t>(limit) * (GetTicksPerSecond() / 1000))
        {
            ++state.overruns;
            SignalOverrunToDebugger();
        }
    }
    // Leave the tree as it was entered even when the switch went off meanwhile.
    PopScope();
}

void Profile::Enable(bool enable) { State().requested = enable; }

void Profile::BeginFrame()
{
    ProfileState& state = State();
    if (state.requested && !state.frameEnabled)
        ClearStatistics(state.root);
    state.frameEnabled = state.requested;
}

void Profile::EndFrame()
{
    // Can only switch off: a request to switch on waits for BeginFrame, which clears the old
    // statistics first.
    ProfileState& state = State();
    if (state.frameEnabled)
        state.frameEnabled = state.requested;
}

bool Profile::IsEnabledForFrame() { return State().frameEnabled; }

void Profile::DumpToFile(const std::string& path)
{
    const ProfileState& state = State();
    if (state.root.name == nullptr)
        return;
    // The classic locale keeps a point as the decimal sign and the call counts free of digit
    // grouping, whatever the global locale is.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<profile>\n";
    WriteNode(text, state.root, static_cast<double>(GetTicksPerSecond()));
    text << "</profile>\n";

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return;
    file << text.str();
}

void Profile::GetTimeInfo(std::vector<TimeInfo>& times)
{
    ProfileState& state = State();
    const double ticksPerSecond = static_cast<double>(GetTicksPerSecond());
    for (const FlatEntry& entry : state.flat)
    {
        TimeInfo info;
        info.name = entry.name;
        info.time = static_cast<float>(static_cast<double>(entry.ticks) * 1000.0 / ticksPerSecond);
        info.calls = static_cast<int>(entry.calls);
        times.push_back(info);
    }
    // The index holds positions in the table, so the two must be emptied together.
    state.flat.clear();
    state.flatIndex.clear();
}

void Profile::StartCycleCount(uint64_t& count) { count = ReadCounter(); }

void Profile::EndCycleCount(uint64_t& count) { count = ReadCounter() - count; }

// The counter's frequency is known exactly here, so no second is spent
// counting ticks against the millisecond clock.
uint64_t Profile::GetTicksPerSecond()
{
    int64_t frequency = 0;
    if (HasCounter(frequency))
        return static_cast<uint64_t>(frequency);
    return 1000;
}

void Profile::PushScope(const char* scopeName)
{
    // The tree is the main thread's, unlocked.
    if (scopeName == nullptr || !IsMainThread())
        return;
    ProfileState& state = State();
    ProfileNode* current = state.current;
    if (current == nullptr)
    {
        // An outermost scope always uses the root, which takes the name of the latest one and
        // keeps its children.
        state.root.parent = nullptr;
        state.root.name = scopeName;
        state.current = &state.root;
        return;
    }

    ProfileNode* next = nullptr;
    for (unsigned i = 0; i < current->childCount && next == nullptr; ++i)
    {
        // Compares the text, not the address: equal names at two addresses share a node here but
        // have separate entries in the flat table.
        if (std::strcmp(current->children[i]->name, scopeName) == 0)
            next = current->children[i];
    }
    if (next == nullptr && current->childCount < kMaxChildren)
    {
        next = new ProfileNode();
        current->children[current->childCount++] = next;
    }
    if (next == nullptr)
    {
        if (current->overflow == nullptr)
            current->overflow = new ProfileNode();
        next = current->overflow;
        scopeName = kOverflowName;
    }
    next->parent = current;
    next->name = scopeName;
    state.current = next;
}

void Profile::PopScope()
{
    if (!IsMainThread())
        return;
    ProfileState& state = State();
    // Leaving the root makes the current node null, which tells the next push to start at the
    // root; a pop beyond that does nothing.
    if (state.current != nullptr)
        state.current = state.current->parent;
}

unsigned Profile::GetOverrunCount() { return State().overruns; }

void Profile::Reset()
{
    ProfileState& state = State();
    // Must come before the assignment, which overwrites the only pointers to the nodes on the
    // heap.
    FreeChildren(state.root);
    state = ProfileState();
}

} // namespace GAME
