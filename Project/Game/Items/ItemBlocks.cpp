/*
 * Recycles item memory per thread: Give links a block into a list for its exact size, and Take
 * pops the block given last before it turns to operator new. Both reach the lists through Lists(),
 * which builds the thread's table on first use. The caller must give back the same size it took,
 * since the size alone picks the list and is passed to the sized delete.
 */
#include "Game/Items/ItemBlocks.h"

#include <array>
#include <new>

namespace GAME {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

// A kept block holds the link to the next one of its list.
struct FreeBlock
{
    FreeBlock* next;
};

struct SizeList
{
    std::size_t size = 0; // 0: unused
    FreeBlock* first = nullptr;
    std::size_t count = 0;
};

struct ThreadLists
{
    std::array<SizeList, ItemBlocks::kMaxSizes> lists;

    ~ThreadLists();
    // Sizes fill the array from the front, so the first entry with size 0 ends the search. With
    // add set that entry is claimed; when all 16 hold other sizes the result is null and the block
    // bypasses the lists.
    SizeList* Find(std::size_t size, bool add)
    {
        for (SizeList& list : lists) {
            if (list.size == size)
                return &list;
            if (list.size == 0) {
                if (!add)
                    return nullptr;
                list.size = size;
                return &list;
            }
        }
        return nullptr;
    }
};

// A plain bool has no destructor, so it can still be read after lists is destroyed.
thread_local bool listsGone = false;

ThreadLists::~ThreadLists()
{
    listsGone = true;
    for (SizeList& list : lists)
        while (FreeBlock* block = list.first) {
            list.first = block->next;
            ::operator delete(block, list.size);
        }
}

// Null once the thread's lists are gone (items destroyed by destructors that run after them).
ThreadLists* Lists()
{
    if (listsGone)
        return nullptr;
    thread_local ThreadLists lists;
    return &lists;
}

} // namespace

void* ItemBlocks::Take(std::size_t size)
{
    // A block smaller than a pointer could not hold the link.
    if (kKeepBlocks && size >= sizeof(FreeBlock))
        if (ThreadLists* lists = Lists())
            if (SizeList* list = lists->Find(size, false); list != nullptr && list->first != nullptr) {
                FreeBlock* block = list->first;
                list->first = block->next;
                --list->count;
                return block;
            }
    return ::operator new(size);
}

void ItemBlocks::Give(void* block, std::size_t size)
{
    if (block == nullptr)
        return;
    if (kKeepBlocks && size >= sizeof(FreeBlock))
        if (ThreadLists* lists = Lists())
            if (SizeList* list = lists->Find(size, true); list != nullptr && list->count < kMaxKept) {
                auto* kept = static_cast<FreeBlock*>(block);
                kept->next = list->first;
                list->first = kept;
                ++list->count;
                return;
            }
    ::operator delete(block, size);
}

std::size_t ItemBlocks::KeptHere(std::size_t size)
{
    ThreadLists* lists = Lists();
    const SizeList* list = lists != nullptr ? lists->Find(size, false) : nullptr;
    return list != nullptr ? list->count : 0;
}

} // namespace GAME
