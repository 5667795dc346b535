#include "Engine/Records/ObjectManager.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>

#include "Engine/Core/LogLine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordValuesCache.h"

namespace GAME {

namespace {

constexpr uint32_t kInitialBuckets = 101;

ObjectManagerHooks& StandAloneHooks()
{
    static ObjectManagerHooks hooks;
    return hooks;
}

constexpr uint32_t kInitialOverflow = 16;

// How many of the running entity ends (see DestroyObjectEx) are this thread's own.
thread_local int endsRunningHere = 0;

} // namespace

// Only the world fills a placement: without one it stays as the caller made it (the default,
// unplaced one), and the stand-alone hooks are never asked, since they accept no entity.
void ObjectManagerHooks::GetCoords(Object*, WorldCoords&) {}

// ---------------------------------------------------------------------------------------------

ObjectManager::Index::Index(uint32_t initialBuckets)
{
    SetBucketCount(initialBuckets);
    publishedBuckets.store(buckets, std::memory_order_release);
    publishedOverflow.store(overflow, std::memory_order_release);
}

ObjectManager::Index::~Index() = default;

ObjectManager::Index::NodeArray* ObjectManager::Index::NewArray(uint32_t size)
{
    auto array = std::make_unique<NodeArray>();
    array->size = size;
    array->modMultiplier = UINT64_MAX / size + 1;
    array->nodes = std::make_unique<Node[]>(size);
    arrays.push_back(std::move(array));
    return arrays.back().get();
}

void ObjectManager::Index::SetBucketCount(uint32_t newCount)
{
    // New arrays: readers keep walking the old ones until these are published.
    buckets = NewArray(newCount);
    overflow = NewArray(kInitialOverflow);
    overflowUsed = 0;
    freeNodes = kNone;
}

int32_t ObjectManager::Index::NewOverflowNode(uint32_t key, Object* object)
{
    int32_t node;
    if (freeNodes != kNone)
    {
        node = freeNodes;
        freeNodes = overflow->nodes[node].next;
    }
    else
    {
        if (overflowUsed == overflow->size)
        {
            // A larger copy; the old array stays for readers still inside it.
            NodeArray* larger = NewArray(overflow->size * 2);
            std::copy(overflow->nodes.get(), overflow->nodes.get() + overflowUsed, larger->nodes.get());
            overflow = larger; // published by the change that asked for the node
        }
        node = static_cast<int32_t>(overflowUsed++);
    }
    StoreNode(overflow->nodes[node], key, kNone, object);
    return node;
}

void ObjectManager::Index::FreeOverflowNode(int32_t node)
{
    StoreNode(overflow->nodes[node], 0, freeNodes, nullptr);
    freeNodes = node;
}

void ObjectManager::Index::Append(uint32_t key, Object* object)
{
    Node& first = buckets->nodes[Bucket(*buckets, key)];
    if (first.object == nullptr)
    {
        StoreNode(first, key, kNone, object);
        return;
    }
    const int32_t node = NewOverflowNode(key, object);
    // Appended at the chain's end: a bucket keeps its insertion order.
    int32_t* link = &first.next;
    while (*link != kNone)
        link = &overflow->nodes[*link].next;
    Store(*link, node);
}

bool ObjectManager::Index::Insert(uint32_t key, Object* object)
{
    if (object == nullptr)
        return false;
    if (count >= buckets->size)
    {
        if (Find(key) != nullptr)
            return false;
        Grow();
        BeginChange();
        Append(key, object);
        publishedOverflow.store(overflow, std::memory_order_release);
        ++count;
        EndChange();
        return true;
    }
    // One walk of the key's bucket both checks for the key and finds the chain's end.
    Node& first = buckets->nodes[Bucket(*buckets, key)];
    if (first.object != nullptr && first.key == key)
        return false;
    int32_t last = kNone;
    if (first.object != nullptr)
    {
        for (int32_t node = first.next; node != kNone; node = overflow->nodes[node].next)
        {
            if (overflow->nodes[node].key == key)
                return false;
            last = node;
        }
    }
    BeginChange();
    if (first.object == nullptr)
    {
        StoreNode(first, key, kNone, object);
    }
    else
    {
        // A new node may move the overflow array: link it by index afterwards.
        const int32_t node = NewOverflowNode(key, object);
        Store(last == kNone ? first.next : overflow->nodes[last].next, node);
        publishedOverflow.store(overflow, std::memory_order_release);
    }
    ++count;
    EndChange();
    return true;
}

void ObjectManager::Index::Erase(uint32_t key, const Object* object)
{
    Node& first = buckets->nodes[Bucket(*buckets, key)];
    if (first.object == nullptr)
        return;
    if (first.key == key)
    {
        if (first.object != object)
            return;
        BeginChange();
        if (first.next == kNone)
        {
            StoreNode(first, 0, kNone, nullptr);
        }
        else
        {
            // The second entry moves up into the bucket.
            const int32_t second = first.next;
            const Node moved = overflow->nodes[second];
            StoreNode(first, moved.key, moved.next, moved.object);
            FreeOverflowNode(second);
        }
        --count;
        EndChange();
        return;
    }
    for (int32_t* link = &first.next; *link != kNone; link = &overflow->nodes[*link].next)
    {
        const int32_t node = *link;
        if (overflow->nodes[node].key != key)
            continue;
        if (overflow->nodes[node].object != object)
            return;
        BeginChange();
        Store(*link, overflow->nodes[node].next);
        FreeOverflowNode(node);
        --count;
        EndChange();
        return;
    }
}

void ObjectManager::Index::Grow()
{
    // Old buckets in order, each chain in order, appended to the new chains' ends: the walk
    // order stays bucket order with insertion order inside a bucket.
    std::vector<Node> entries;
    entries.reserve(count);
    for (uint32_t bucket = 0; bucket < buckets->size; ++bucket)
    {
        const Node& first = buckets->nodes[bucket];
        if (first.object == nullptr)
            continue;
        entries.push_back(first);
        for (int32_t node = first.next; node != kNone; node = overflow->nodes[node].next)
            entries.push_back(overflow->nodes[node]);
    }
    // The new arrays are filled before readers are pointed at them.
    SetBucketCount(static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(buckets->size) * 2 + 1, UINT32_MAX)));
    for (const Node& entry : entries)
        Append(entry.key, entry.object);
    BeginChange();
    publishedBuckets.store(buckets, std::memory_order_release);
    publishedOverflow.store(overflow, std::memory_order_release);
    EndChange();
}

// ---------------------------------------------------------------------------------------------

size_t ObjectManager::PointerSet::Slot(const Object* object) const
{
    // The address's own order, folded with its higher bits: objects made one after another
    // (the usual batch that is queued and deleted together) land in neighbouring slots, so a
    // large batch walks the table in step instead of missing the cache at every entry, while
    // addresses a power of two apart still spread.
    const uint64_t bits = reinterpret_cast<uintptr_t>(object) >> 4;
    return static_cast<size_t>(bits ^ (bits >> 17) ^ (bits >> 34)) & (slots.size() - 1);
}

bool ObjectManager::PointerSet::Contains(const Object* object) const
{
    if (count == 0)
        return false;
    for (size_t slot = Slot(object);; slot = (slot + 1) & (slots.size() - 1))
    {
        if (slots[slot] == object)
            return true;
        if (slots[slot] == nullptr)
            return false;
    }
}

bool ObjectManager::PointerSet::Insert(const Object* object)
{
    // At most half full, so every probe ends at an empty slot soon.
    if ((count + 1) * 2 > slots.size())
        Rehash(slots.empty() ? 64 : slots.size() * 2);
    size_t slot = Slot(object);
    for (; slots[slot] != nullptr; slot = (slot + 1) & (slots.size() - 1))
        if (slots[slot] == object)
            return false;
    slots[slot] = object;
    ++count;
    return true;
}

void ObjectManager::PointerSet::Erase(const Object* object)
{
    if (count == 0)
        return;
    const size_t mask = slots.size() - 1;
    size_t slot = Slot(object);
    while (slots[slot] != object)
    {
        if (slots[slot] == nullptr)
            return;
        slot = (slot + 1) & mask;
    }
    // Backward-shift deletion: later entries of the run move up so that no probe is cut short.
    size_t hole = slot;
    for (size_t next = (hole + 1) & mask; slots[next] != nullptr; next = (next + 1) & mask)
    {
        const size_t home = Slot(slots[next]);
        // The entry may fill the hole unless its home lies cyclically in (hole, next].
        const bool homeAfterHole = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (homeAfterHole)
            continue;
        slots[hole] = slots[next];
        hole = next;
    }
    slots[hole] = nullptr;
    --count;
}

void ObjectManager::PointerSet::Clear()
{
    std::vector<const Object*>().swap(slots);
    count = 0;
    shift = 64;
}

void ObjectManager::PointerSet::Rehash(size_t newCapacity)
{
    std::vector<const Object*> old(newCapacity, nullptr);
    old.swap(slots);
    shift = 64 - std::countr_zero(newCapacity);
    count = 0;
    for (const Object* object : old)
        if (object != nullptr)
            Insert(object);
}

// ---------------------------------------------------------------------------------------------

ObjectManager::ObjectManager() : idIndex(kInitialBuckets), nameIndex(kInitialBuckets), hooks(&StandAloneHooks()) {}

ObjectManager::~ObjectManager()
{
    // Its objects leave with it: nothing found in it may be kept.
    unregistrations.fetch_add(1, std::memory_order_acq_rel);
}

void ObjectManager::SetHooks(ObjectManagerHooks* newHooks)
{
    hooks = newHooks != nullptr ? newHooks : &StandAloneHooks();
}

uint32_t ObjectManager::CreateObjectID()
{
    const uint32_t hostBits = (static_cast<uint32_t>(hooks->GetObjectIdHost()) & 0x0F) << kHostShift;

    // Until the counter wraps no index is consulted: an id is the counter's value, taken with
    // one atomic step. The counter is read before the wrap flag, so a thread that sees the
    // counter a wrap left behind also sees the flag.
    uint32_t counter = idCounter.load(std::memory_order_acquire);
    while ((counter & kCounterMask) != kCounterMask && !wrapped.load(std::memory_order_acquire))
    {
        if (idCounter.compare_exchange_weak(counter, counter + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            return counter | hostBits;
    }

    // The wrap and every id after it consult the id index, under the table lock. The table lock
    // is always taken before the id lock: a destructor run by DestroyPendingObjects (which holds
    // the table lock) may make ids while another thread makes one too.
    CriticalSectionLock tableGuard(tableLock);
    CriticalSectionLock idGuard(idLock);
    counter = idCounter.load(std::memory_order_relaxed);
    if ((counter & kCounterMask) == kCounterMask)
    {
        wrapped.store(true, std::memory_order_relaxed);
        counter = 0;
    }
    if (wrapped.load(std::memory_order_relaxed))
    {
        while (idIndex.Find(counter | hostBits) != nullptr)
        {
            ++counter;
            if ((counter & kCounterMask) == kCounterMask)
                counter = 0;
        }
    }
    idCounter.store(counter + 1, std::memory_order_release);
    return counter | hostBits;
}

void ObjectManager::SetIdCounter(uint32_t counter)
{
    CriticalSectionLock idGuard(idLock);
    idCounter.store(counter & kCounterMask, std::memory_order_release);
}

namespace {

// A record's class, read once per table: a save makes many objects of each record.
struct RecordClass
{
    std::string name;
};

void ReadRecordClass(const LoadTable& record, RecordClass& values)
{
    values.name = record.GetValue("Class", "");
}

} // namespace

Object* ObjectManager::CreateFromRecord(const LoadTable& record, std::string& className) const
{
    const auto kept = RecordValuesCache<RecordClass>::Share(record, ReadRecordClass);
    if (kept->name.empty())
        return nullptr;
    Object* object = Object::GetStaticClassInfo().CreateObject(std::string_view(kept->name));
    // The name is wanted only to say which class failed.
    if (object == nullptr)
        className = kept->name;
    return object;
}

bool ObjectManager::Register(Object* object)
{
    CriticalSectionLock guard(tableLock);
    if (!idIndex.Insert(object->GetObjectId(), object))
        return false;
    nameIndex.Insert(object->GetObjectNameHash(), object);
    return true;
}

Object* ObjectManager::CreateObjectFromFile(const std::string& path, uint32_t id, bool load)
{
    if (path.empty())
        return nullptr;
    if (debugging)
        LogLine(0, "Creating object from file '%s'", path.c_str());

    if (id == 0)
    {
        id = CreateObjectID();
        if (id == 0)
        {
            LogLine(1, "Unable to spawn object \"%s\".", path.c_str());
            return nullptr;
        }
    }

    const LoadTable* record = tableDepot.LoadFile(path);
    if (debugging)
        LogLine(0, "Spawned object %d", static_cast<int>(id));
    if (record == nullptr)
        return nullptr;

    std::string className;
    Object* object = CreateFromRecord(*record, className);
    if (object == nullptr)
    {
        if (!className.empty())
            LogLine(1, "Unable to spawn object \"%s\" from class name \"%s\".", path.c_str(), className.c_str());
        return nullptr;
    }

    object->SetObjectId(id);
    object->SetObjectName(path);
    if (!Register(object))
    {
        LogLine(1, "Unable to spawn object \"%s\", ObjectID %d is in use.", path.c_str(), static_cast<int>(id));
        delete object;
        return nullptr;
    }
    if (load)
        object->Load(*record);
    return object;
}

Object* ObjectManager::CreateObjectFromFilePartial(const std::string& path)
{
    const LoadTable* record = tableDepot.LoadFile(path);
    if (record == nullptr)
        return nullptr;

    std::string className;
    Object* object = CreateFromRecord(*record, className);
    if (object != nullptr)
        object->SetObjectName(path);
    else if (!className.empty())
        LogLine(1, "Unable to spawn object \"%s\".", className.c_str());
    return object;
}

bool ObjectManager::FinishCreateObjectFromFilePartial(Object* object, uint32_t id)
{
    if (object == nullptr || id == 0)
        return false;
    const LoadTable* record = tableDepot.LoadFile(object->GetObjectName());
    if (record == nullptr)
    {
        LogLine(1, "Unable to finish object creation (%s).", object->GetObjectName());
        return false;
    }
    const uint32_t previousId = object->GetObjectId();
    object->SetObjectId(id);
    if (!Register(object))
    {
        LogLine(1, "Unable to finish object creation (%s), ObjectID %d is in use.", object->GetObjectName(),
            static_cast<int>(id));
        object->SetObjectId(previousId);
        return false;
    }
    object->Load(*record);
    return true;
}

Object* ObjectManager::CreateObjectFromClassName(const std::string& className, uint32_t id)
{
    if (id == 0)
    {
        id = CreateObjectID();
        if (id == 0)
        {
            LogLine(1, "Unable to create object \"%s\", ObjectID could not be created.", className.c_str());
            return nullptr;
        }
    }
    // The index's bucket loads while the object is made.
    idIndex.Prefetch(id);
    Object* object = Object::GetStaticClassInfo().CreateObject(std::string_view(className));
    if (object != nullptr)
    {
        object->SetObjectId(id);
        if (!Register(object))
        {
            LogLine(1, "Unable to create object \"%s\", ObjectID %d is in use.", className.c_str(),
                static_cast<int>(id));
            delete object;
            return nullptr;
        }
    }
    return object;
}

bool ObjectManager::LoadObjectData(Object* object)
{
    if (object == nullptr)
        return false;
    const LoadTable* record = tableDepot.LoadFile(object->GetObjectName());
    if (record == nullptr)
        return false;
    object->Load(*record);
    return true;
}

Object* ObjectManager::GetObject(uint32_t id) const
{
    // The engine's most frequent look-up reads without the lock; only a read that overlapped a
    // change is made again under it.
    Object* found = nullptr;
    if (idIndex.FindUnlocked(id, found))
        return found;
    CriticalSectionLock guard(tableLock);
    return idIndex.Find(id);
}

Object* ObjectManager::GetObjectByNameHash(uint32_t nameHash) const
{
    CriticalSectionLock guard(tableLock);
    return nameIndex.Find(nameHash);
}

void ObjectManager::DestroyObjectEx(Object* object, const char* /*file*/, int /*line*/)
{
    if (object == nullptr)
        return;

    Object* entity = nullptr;
    {
        CriticalSectionLock guard(tableLock);
        if (debugging)
            LogLine(0, "Destroying object '%s'", object->GetObjectName());
        // A registered object is not queued yet: queueing takes it out of the id index.
        const bool registered = idIndex.Find(object->GetObjectId()) == object;
        if (!registered && IsPending(object))
            return;

        // Only index entries that refer to this very object are removed: another live object
        // registered under the same id or name hash (an object that was never registered, two
        // objects of one record) keeps its entry and stays findable.
        entity = registered && hooks->AsEntity(object) != nullptr ? object : nullptr;
        idIndex.Erase(object->GetObjectId(), object);
        if (registered)
            unregistrations.fetch_add(1, std::memory_order_acq_rel);
        nameIndex.Erase(object->GetObjectNameHash(), object);

        // Queued before its attachments, so that it is deleted before them.
        object->queueLink.next = pendingNewest;
        pendingNewest = object;
        ++pendingCount;

        if (entity == nullptr)
            return;
        endsRunning.fetch_add(1);
        ++endsRunningHere;
    }
    // The entity's end runs without the table lock: it leaves its region, ends its skills (a
    // pet released dies and sends its event), which take locks that other threads hold while
    // they make objects (an event handler that spawns an entity registers it under the table
    // lock). Queued already, a second destruction of it is ignored.
    struct EndDone
    {
        ObjectManager& manager;
        ~EndDone()
        {
            --endsRunningHere;
            manager.endsRunning.fetch_sub(1);
        }
    } endDone{*this};
    hooks->OnDestroy(entity);
    // Detaching leaves an empty slot, so the count holds during the walk.
    for (int slot = 0; slot < hooks->GetNumAttachments(entity); ++slot)
    {
        Object* child = hooks->GetAttachedEntity(entity, slot);
        if (child == nullptr)
            continue;
        hooks->Detach(entity, child);
        DestroyObjectEx(child, __FILE__, __LINE__);
    }
}

void ObjectManager::DestroyPendingObjects(uint32_t maxObjects)
{
    uint32_t done = 0;
    while (done < maxObjects)
    {
        Object* oldest = TakePendingBatch(maxObjects - done);
        if (oldest == nullptr)
            break;
        // The destructors run without the table lock: they unregister event handlers, leave
        // regions and so on, which take locks that other threads hold while they make objects
        // (an event handler that spawns an entity registers it under the table lock). Nothing
        // reaches these objects through the manager any more: they left both indexes when they
        // were queued and the queue when the batch was taken.
        while (oldest != nullptr)
        {
            Object* next = oldest->queueLink.next;
            delete oldest;
            oldest = next;
            ++done;
        }
    }
}

Object* ObjectManager::TakePendingBatch(uint32_t maxObjects)
{
    CriticalSectionLock guard(tableLock);
    if (pendingCount == 0 || maxObjects == 0)
        return nullptr;
    // An entity whose end runs on another thread is queued and still in use there: the queue
    // waits for the next call.
    if (endsRunning.load() > endsRunningHere)
        return nullptr;
    // The newest entries go first when not all may; the batch is deleted oldest first.
    const size_t count = std::min<size_t>(maxObjects, pendingCount);
    const size_t kept = pendingCount - count;
    // Off the queue before any destructor runs: a destructor may queue more objects (they
    // wait for the next batch), and a new object may reuse a freed address.
    Object* oldest = nullptr;
    Object* entry = pendingNewest;
    for (size_t taken = 0; taken < count; ++taken)
    {
        Object* older = entry->queueLink.next;
        if (kept != 0 && pendingIndexed > kept)
            pendingSet.Erase(entry);
        entry->queueLink.next = oldest;
        oldest = entry;
        entry = older;
    }
    pendingNewest = entry;
    pendingCount = kept;
    if (kept == 0)
        pendingSet.Clear();
    pendingIndexed = std::min(pendingIndexed, kept);
    return oldest;
}

bool ObjectManager::IsPending(const Object* object) const
{
    // The entries not yet indexed are the newest ones, at the queue's head.
    const Object* entry = pendingNewest;
    for (; pendingIndexed < pendingCount; ++pendingIndexed)
    {
        pendingSet.Insert(entry);
        entry = entry->queueLink.next;
    }
    return pendingSet.Contains(object);
}

bool ObjectManager::IsObjectOnDeletedList(Object* object) const
{
    CriticalSectionLock guard(tableLock);
    return IsPending(object);
}

unsigned ObjectManager::GetNumDeletedObjects() const
{
    CriticalSectionLock guard(tableLock);
    return static_cast<unsigned>(pendingCount);
}

unsigned ObjectManager::GetNumObjects() const
{
    CriticalSectionLock guard(tableLock);
    return idIndex.Size();
}

unsigned ObjectManager::GetNumPendingDeletions() const
{
    CriticalSectionLock guard(tableLock);
    return static_cast<unsigned>(pendingCount);
}

void ObjectManager::GetObjectList(std::vector<Object*>& objects) const
{
    CriticalSectionLock guard(tableLock);
    objects.reserve(objects.size() + idIndex.Size());
    idIndex.ForEach([&](Object* object) { objects.push_back(object); });
}

void ObjectManager::VisitObjectList(const std::function<void(const std::vector<Object*>&)>& visit) const
{
    CriticalSectionLock guard(tableLock);
    std::vector<Object*> objects;
    GetObjectList(objects);
    visit(objects);
}

const LoadTable& ObjectManager::GetLoadTable(const std::string& path) const
{
    return tableDepot.GetLoadTable(path);
}

const LoadTable* ObjectManager::LoadTableFile(const std::string& path)
{
    return tableDepot.LoadFile(path);
}

void ObjectManager::ClearCache()
{
    tableDepot.ClearCache();
}

void ObjectManager::TableDepotDumpStats() const
{
    tableDepot.DumpStats();
}

void ObjectManager::EnableDebugging(bool enable)
{
    debugging = enable;
}

void ObjectManager::LogLeakedObjects() const
{
    CriticalSectionLock guard(tableLock);
    idIndex.ForEach([](Object* object) { LogLine(0, "Object not destroyed \"%s\"", object->GetObjectName()); });
}

void ObjectManager::DumpObjectList() const
{
    CriticalSectionLock guard(tableLock);
    std::FILE* file = std::fopen("objects.txt", "w");
    if (file == nullptr)
        return;
    std::vector<std::string> names;
    names.reserve(idIndex.Size());
    idIndex.ForEach([&](Object* object) { names.emplace_back(object->GetObjectName()); });
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        std::fprintf(file, "%s\n", name.c_str());
    std::fclose(file);
}

void ObjectManager::DumpDetailedObjectList() const
{
    CriticalSectionLock guard(tableLock);
    std::FILE* file = std::fopen("detailedObjects.txt", "w");
    if (file == nullptr)
        return;
    idIndex.ForEach([&](Object* object) {
        std::fprintf(file, "[0x%08x] %s\n", object->GetObjectId(), object->GetObjectName());
    });
    std::fclose(file);
}

} // namespace GAME
