#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Singleton.h"
#include "Engine/Records/TableDepot.h"

namespace GAME {

class DatabaseArchive;
class Entity;
class LoadTable;
class NetPacketInBuffer;
class NetPacketOutBuffer;
class NetworkControllerBase;
class NetworkEntityList;
class WorldCoords;
struct Vec3;

// What the object manager, object references and packet buffers ask of the layers built on
// top of them: the entity class, the engine's network role, its record database and its world.
// Those layers install one implementation (ObjectManager::SetHooks); until they do, this base
// answers for a process without entities or networking: no object is an entity, object ids
// carry host 0, and there is no controller, entity list or database.
//
// Operations that take an object are only asked about objects that AsEntity accepted.
class ObjectManagerHooks
{
public:
    virtual ~ObjectManagerHooks() = default;

    // The host part of new object ids: 0 without networking, else the connection manager's
    // local host id, or its offline host id while it has none.
    virtual int GetObjectIdHost() { return 0; }
    // The current network controller, the network entity list and the record database.
    virtual NetworkControllerBase* GetNetworkController() { return nullptr; }
    virtual NetworkEntityList* GetNetworkEntityList() { return nullptr; }
    virtual DatabaseArchive* GetDatabaseArchive() { return nullptr; }

    // The object as an entity, or null when its class is not an entity class.
    virtual Entity* AsEntity(Object*) { return nullptr; }
    // Whether the object's class is an actor class (placed models, which references replicate).
    virtual bool IsActor(Object*) { return false; }

    // An entity queued for destruction: its own clean-up, then its attachments.
    virtual void OnDestroy(Object*) {}
    virtual int GetNumAttachments(Object*) { return 0; }
    // The entity in an attachment slot, null for an empty slot.
    virtual Object* GetAttachedEntity(Object*, int) { return nullptr; }
    // Empties the child's slot; the slot count stays.
    virtual void Detach(Object*, Object*) {}

    // Replication of an entity to another host.
    virtual void GetCoords(Object* entity, WorldCoords& coords);
    // True, with the velocity, when the entity moves under simulated physics.
    virtual bool GetSimulatedVelocity(Object*, Vec3&) { return false; }
    // Puts the entity under simulated physics with that velocity.
    virtual void SetSimulatedVelocity(Object*, const Vec3&) {}
    virtual void WriteReplicationData(Object*, NetPacketOutBuffer&) {}
    virtual void ReadReplicationData(Object*, NetPacketInBuffer&) {}
    virtual void ApplyReplicationData(Object*) {}
    // Places a received entity in the world; false when it could not be placed.
    virtual bool AddToWorld(Object*, const WorldCoords&) { return false; }
};

// Owns every object made from a record: creates it through the class registry from the
// record's "Class" value, gives it an object id that is unique across the hosts of a game
// (the creating host in the top 4 bits, that host's 28-bit counter below), finds it by id
// and destroys it deferred, so that an object queued during a frame stays valid until the
// next deletion pass. It also fronts the table depot for record look-ups.
//
// Locks: one for the id counter once it has wrapped (before that the counter advances by an
// atomic step), so ids can be made on any thread; one for the indexes and the pending list.
// Both are re-entrant. DestroyPendingObjects runs the destructors outside the table lock, so
// a destructor may take other locks (the event manager's, a region's) that their holders take
// before making an object, without the two orders meeting.
class ObjectManager : public Singleton<ObjectManager>
{
public:
    static constexpr uint32_t kNoLimit = 0xFFFFFFFFu;
    static constexpr uint32_t kCounterMask = 0x0FFFFFFFu;
    static constexpr int kHostShift = 28;

    // Not owned; null restores the stand-alone answers.
    void SetHooks(ObjectManagerHooks* hooks);
    ObjectManagerHooks& GetHooks() const { return *hooks; }

    // The next object id. After the counter has wrapped, ids still in use are skipped; the
    // first id after a wrap on host 0 is 0, which callers treat as failure.
    uint32_t CreateObjectID();
    // Sets the counter that the next id is made from, for tools and tests that need the wrap.
    void SetIdCounter(uint32_t counter);

    // A new object of the record's class, named after the record, registered under `id` (a
    // new id when 0) and, when `load` is set, loaded from the record. Null for an empty path,
    // a record without a known "Class", or an id that another object holds; a failed creation
    // spends its id.
    Object* CreateObjectFromFile(const std::string& path, uint32_t id = 0, bool load = true);
    // The same, kept only when it is a T; anything else is destroyed and null returned.
    template <class T>
    T* CreateObjectFromFile(const std::string& path, uint32_t id = 0, bool load = true)
    {
        Object* object = CreateObjectFromFile(path, id, load);
        T* typed = DynamicCast<T>(object);
        if (object != nullptr && typed == nullptr)
            DestroyObjectEx(object, __FILE__, __LINE__);
        return typed;
    }

    // An object of the record's class with its name only: no id, in no index, not loaded.
    Object* CreateObjectFromFilePartial(const std::string& path);
    // Gives such an object its id, registers it and loads it from its record. False, with the
    // object still the caller's and in no index, for a null object, id 0, a record that does
    // not load, or an id that another object holds.
    bool FinishCreateObjectFromFilePartial(Object* object, uint32_t id);
    // An object of the named class, registered under `id` (a new id when 0); no name, no load.
    // Null for an unknown class or an id that another object holds.
    Object* CreateObjectFromClassName(const std::string& className, uint32_t id = 0);

    // Loads the record named by the object's name into it; false for a null object or a
    // record that cannot be loaded.
    bool LoadObjectData(Object* object);

    // The registered object with this id, or null (queued objects are no longer found).
    Object* GetObject(uint32_t id) const;
    template <class T>
    T* GetObject(uint32_t id) const
    {
        return DynamicCast<T>(GetObject(id));
    }
    // The object that holds the name index's entry for this name hash, or null.
    Object* GetObjectByNameHash(uint32_t nameHash) const;
    // How many objects have left the id index in this process, under any object manager. While
    // it stands still, an id names the object it named before: a caller that keeps an object it
    // found may use it again without a look-up.
    static uint64_t GetUnregistrations() { return unregistrations.load(std::memory_order_acquire); }

    // Unregisters the object at once and queues it for deletion; a second request for a
    // queued object is ignored. An entity is told, and its attachments are detached and
    // queued too. `file` and `line` name the caller for a debugger; they are not kept.
    void DestroyObjectEx(Object* object, const char* file, int line);
    // Deletes up to `maxObjects` queued objects, the most recently queued first taken (in
    // queue order among them). Objects queued by those destructors join the queue and are
    // taken while the budget lasts.
    void DestroyPendingObjects(uint32_t maxObjects);

    bool IsObjectOnDeletedList(Object* object) const;
    unsigned GetNumDeletedObjects() const;
    unsigned GetNumObjects() const;
    // Objects waiting for DestroyPendingObjects.
    unsigned GetNumPendingDeletions() const;
    // Appends every registered object.
    void GetObjectList(std::vector<Object*>& objects) const;
    // Hands every registered object to `visit` while the tables are locked, so
    // another thread may read the objects without racing their deletion.
    void VisitObjectList(const std::function<void(const std::vector<Object*>&)>& visit) const;

    // The table depot's services: tables are owned by the depot and live until ClearCache.
    const LoadTable& GetLoadTable(const std::string& path) const;
    const LoadTable* LoadTableFile(const std::string& path);
    void ClearCache();
    void TableDepotDumpStats() const;
    // The depot itself, for the engine to give it its record sources.
    TableDepot& GetTableDepot() { return tableDepot; }

    void EnableDebugging(bool enable);
    void LogLeakedObjects() const;
    // Writes the names of all registered objects, sorted, to "objects.txt".
    void DumpObjectList() const;
    // Writes "[0x%08x] name" per registered object to "detailedObjects.txt".
    void DumpDetailedObjectList() const;

private:
    friend class Singleton<ObjectManager>;

    ObjectManager();
    ~ObjectManager();

    // A hash table from a 32-bit key to an object: bucket = key modulo bucket count, unique
    // keys, walked in bucket order (in insertion order within a bucket). Each bucket holds
    // its first entry itself, so most look-ups touch one entry; further entries of a bucket
    // live in one array of nodes with a free list, so an insertion allocates nothing but the
    // arrays' occasional growth. The table grows to 2n + 1 buckets when it holds as many
    // entries as buckets.
    //
    // Changes are made under the table lock; FindUnlocked reads without it. Each change is
    // bracketed by a sequence count (odd while it lasts), every node field is read and written
    // atomically, and an array the table moves out of is kept until the table goes, so an
    // unlocked reader never touches freed memory and learns from the count whether a change
    // overlapped its read.
    class Index
    {
    public:
        explicit Index(uint32_t bucketCount);
        ~Index();
        Index(const Index&) = delete;
        Index& operator=(const Index&) = delete;

        // False, changing nothing, when the key is present.
        bool Insert(uint32_t key, Object* object);
        // Under the table lock.
        Object* Find(uint32_t key) const
        {
            Object* found = nullptr;
            Walk(buckets, overflow, key, found);
            return found;
        }
        // Without the lock: true, with the key's object or null, when no change overlapped the
        // read; false when the caller must look again (under the lock, to be sure of an answer).
        bool FindUnlocked(uint32_t key, Object*& found) const
        {
            const uint32_t before = sequence.load(std::memory_order_acquire);
            if ((before & 1) != 0)
                return false;
            const bool complete = Walk(publishedBuckets.load(std::memory_order_acquire),
                                       publishedOverflow.load(std::memory_order_acquire), key, found);
            std::atomic_thread_fence(std::memory_order_acquire);
            return complete && sequence.load(std::memory_order_relaxed) == before;
        }
        // Starts loading the key's bucket into the cache ahead of a change (any thread).
        void Prefetch(uint32_t key) const
        {
            const NodeArray* table = publishedBuckets.load(std::memory_order_acquire);
            __builtin_prefetch(&table->nodes[Bucket(*table, key)], 1);
        }
        // Removes the key's entry only when it refers to `object`.
        void Erase(uint32_t key, const Object* object);
        unsigned Size() const { return count; }
        // Under the table lock.
        template <class Visit>
        void ForEach(Visit visit) const
        {
            for (uint32_t bucket = 0; bucket < buckets->size; ++bucket)
            {
                const Node& first = buckets->nodes[bucket];
                if (first.object == nullptr)
                    continue;
                visit(first.object);
                for (int32_t node = first.next; node != kNone; node = overflow->nodes[node].next)
                    visit(overflow->nodes[node].object);
            }
        }

    private:
        static constexpr int32_t kNone = -1;
        // A bucket's first entry, or a further entry; an empty bucket has no object. Fields that
        // an unlocked reader may see change are read and written through Load and Store.
        struct Node
        {
            uint32_t key = 0;
            int32_t next = kNone;
            Object* object = nullptr;
        };
        // A fixed array of nodes; for buckets, also the divisor's multiplier.
        struct NodeArray
        {
            uint32_t size = 0;
            uint64_t modMultiplier = 0;
            std::unique_ptr<Node[]> nodes;
        };

        template <class T>
        static T Load(const T& field)
        {
            return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
        }
        template <class T>
        static void Store(T& field, T value)
        {
            std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
        }
        static void StoreNode(Node& node, uint32_t key, int32_t next, Object* object)
        {
            Store(node.key, key);
            Store(node.next, next);
            Store(node.object, object);
        }

        // key % bucket count without a division (exact for 32-bit keys and counts).
        static uint32_t Bucket(const NodeArray& table, uint32_t key)
        {
            const uint64_t low = table.modMultiplier * key;
            return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * table.size) >> 64);
        }
        // Looks the key up in the given arrays; false when a chain led outside the overflow
        // array or ran longer than it (only while a change is under way).
        static bool Walk(const NodeArray* table, const NodeArray* nodes, uint32_t key, Object*& found)
        {
            found = nullptr;
            const Node& first = table->nodes[Bucket(*table, key)];
            Object* object = Load(first.object);
            if (object == nullptr)
                return true;
            if (Load(first.key) == key)
            {
                found = object;
                return true;
            }
            uint32_t steps = 0;
            for (int32_t node = Load(first.next); node != kNone; node = Load(nodes->nodes[node].next))
            {
                if (node < 0 || static_cast<uint32_t>(node) >= nodes->size || ++steps > nodes->size)
                    return false;
                if (Load(nodes->nodes[node].key) == key)
                {
                    found = Load(nodes->nodes[node].object);
                    return true;
                }
            }
            return true;
        }

        NodeArray* NewArray(uint32_t size);
        void BeginChange() const
        {
            sequence.store(sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_release);
        }
        void EndChange() const
        {
            sequence.store(sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
        }
        void SetBucketCount(uint32_t newCount);
        int32_t NewOverflowNode(uint32_t key, Object* object);
        void FreeOverflowNode(int32_t node);
        // Appends at the end of the key's bucket; the key is known to be absent.
        void Append(uint32_t key, Object* object);
        void Grow();

        // Every array the table has used, the current ones among them.
        std::vector<std::unique_ptr<NodeArray>> arrays;
        NodeArray* buckets = nullptr;
        NodeArray* overflow = nullptr;
        uint32_t overflowUsed = 0;
        int32_t freeNodes = kNone;
        unsigned count = 0;
        // What unlocked readers see.
        mutable std::atomic<uint32_t> sequence{0};
        std::atomic<const NodeArray*> publishedBuckets{nullptr};
        std::atomic<const NodeArray*> publishedOverflow{nullptr};
    };

    // The objects queued for deletion, for the duplicate check: open addressing by pointer.
    class PointerSet
    {
    public:
        bool Contains(const Object* object) const;
        // False when present already.
        bool Insert(const Object* object);
        void Erase(const Object* object);
        // Empty, its memory given back.
        void Clear();

    private:
        size_t Slot(const Object* object) const;
        void Rehash(size_t newCapacity);

        std::vector<const Object*> slots; // null: empty; the size is a power of two
        size_t count = 0;
        int shift = 64; // 64 - log2 of the slot count
    };

    // Enters the object in the id and name indexes; false, entering it in neither, when
    // another object holds its id. A name already held keeps its holder.
    bool Register(Object* object);
    // Whether the object waits in the deletion queue; indexes the queue's newer entries first.
    bool IsPending(const Object* object) const;
    // Takes up to `maxObjects` of the newest queued objects off the queue, linked oldest first
    // through their queue links; null when none wait.
    Object* TakePendingBatch(uint32_t maxObjects);
    // An object of the record's class; null, with `className` set to a class the record names
    // that no object could be made of, when there is none.
    Object* CreateFromRecord(const LoadTable& record, std::string& className) const;

    mutable CriticalSection idLock;
    mutable CriticalSection tableLock;
    Index idIndex;
    Index nameIndex;
    // The deletion queue, linked through the objects themselves (`Object::queueLink`), newest
    // first: queueing writes to memory the object already uses, where a queue of its own would
    // be a hundred thousand entries of fresh memory at a level's unload.
    Object* pendingNewest = nullptr;
    size_t pendingCount = 0;
    // The queued objects by address, for the checks that a registered object does not need
    // (a queued object has left the id index): filled from the queue only when an object that is
    // not registered is destroyed or asked about, so that a burst of registered objects (a
    // level's unload) is queued without building a table as large as itself. The oldest
    // pendingIndexed entries of the queue are in the set.
    mutable PointerSet pendingSet;
    mutable size_t pendingIndexed = 0;
    // Entities queued whose end (OnDestroy and their attachments) still runs, on any thread: no
    // batch is taken meanwhile by another thread, so none is deleted while its end runs.
    std::atomic<int> endsRunning{0};
    std::atomic<uint32_t> idCounter{1};
    static inline std::atomic<uint64_t> unregistrations{0};
    std::atomic<bool> wrapped{false};
    TableDepot tableDepot;
    bool debugging = false;
    ObjectManagerHooks* hooks;
};

} // namespace GAME
