#include "Engine/Core/Object.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>

#include "Engine/Core/Name.h"

namespace GAME {

namespace {

// Bumped whenever the tree changes (modules loading or unloading); a look-up cached before a
// change is never answered after it.
constinit std::atomic<uint64_t> classTreeGeneration{0};

struct ClassNameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Which record of a subtree creates a class name (null: none does), per starting record. Each
// thread keeps its own, so the loader thread and the main thread look up without a lock, as
// the tree itself is read.
class ClassLookupCache
{
public:
    using Names = std::unordered_map<std::string, const RTTI_ClassInfo*, ClassNameHash, std::equal_to<>>;

    // The names cached for that start, emptied first when the tree changed since they were.
    Names& For(const RTTI_ClassInfo* start)
    {
        const uint64_t current = classTreeGeneration.load(std::memory_order_acquire);
        if (current != generation) {
            starts.clear();
            generation = current;
        }
        for (auto& [record, names] : starts)
            if (record == start)
                return names;
        starts.emplace_back(start, Names());
        return starts.back().second;
    }

    // Names come from records and packets: a bound keeps hostile ones from growing it forever.
    static constexpr size_t kMaxNames = 1024;

private:
    uint64_t generation = ~uint64_t{0};
    std::vector<std::pair<const RTTI_ClassInfo*, Names>> starts;
};

// This thread's cache; null once the thread's own objects are gone, for look-ups made by the
// destructors of objects that outlive them (at the process's exit).
thread_local bool classLookupsGone = false;
ClassLookupCache* ThreadClassLookups()
{
    struct Owner
    {
        ClassLookupCache cache;
        ~Owner() { classLookupsGone = true; }
    };
    if (classLookupsGone)
        return nullptr;
    thread_local Owner owner;
    return &owner.cache;
}

// The same for the names' hashes: the last paths each thread hashed.
struct RememberedNameHash
{
    std::string text;
    uint32_t hash = 0;
    bool used = false;
};
thread_local bool nameHashesGone = false;
std::array<RememberedNameHash, 64>* ThreadNameHashes()
{
    struct Owner
    {
        std::array<RememberedNameHash, 64> hashes;
        ~Owner() { nameHashesGone = true; }
    };
    if (nameHashesGone)
        return nullptr;
    thread_local Owner owner;
    return &owner.hashes;
}

} // namespace

void RTTI_ClassInfo::TreeChanged()
{
    classTreeGeneration.fetch_add(1, std::memory_order_acq_rel);
}

RTTI_ClassInfo::RTTI_ClassInfo(const char* className, const RTTI_ClassInfo* parentRecord, Factory factoryFunction)
    : name(className != nullptr ? className : ""), parent(parentRecord), factory(factoryFunction)
{
    if (parent != nullptr)
        parent->AddChild(this);
    TreeChanged();
}

RTTI_ClassInfo::~RTTI_ClassInfo()
{
    TreeChanged();
    if (parent != nullptr)
        parent->RemoveChild(this);
    // Children that outlive this record become roots rather than keep a
    // dangling link to it.
    for (const RTTI_ClassInfo* child : children)
        child->parent = nullptr;
}

bool RTTI_ClassInfo::IsA(const RTTI_ClassInfo& other) const
{
    // The chain by address first, which settles every cast to a class the record descends from
    // without comparing texts; a record that merely bears the other's name is found by the
    // second walk.
    for (const RTTI_ClassInfo* record = this; record != nullptr; record = record->parent)
    {
        if (record == &other)
            return true;
    }
    for (const RTTI_ClassInfo* record = this; record != nullptr; record = record->parent)
    {
        if (record->name == other.name)
            return true;
    }
    return false;
}

Object* RTTI_ClassInfo::CreateObject(const char* className) const
{
    if (className == nullptr)
        return nullptr;
    return CreateObject(std::string_view(className));
}

namespace {

// Whether `sought`, read up to its first null character, is `name` (which holds none). Inline
// and without a search for the null: the registry walk compares many short names.
bool NameMatches(std::string_view sought, std::string_view name)
{
    const size_t length = name.size();
    if (sought.size() < length || (sought.size() > length && sought[length] != '\0'))
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        if (sought[i] != name[i])
            return false;
    }
    return true;
}

} // namespace

Object* RTTI_ClassInfo::CreateObject(std::string_view className) const
{
    // A name ends at its first null character, as the text form's does.
    if (className.size() > kMaxClassNameLength && className.substr(0, className.find('\0')).size() > kMaxClassNameLength)
        return nullptr;
    // Records name the base volume class; what they mean is a sphere.
    const std::string_view sought = NameMatches(className, "BoundingVolume") ? std::string_view("BoundingVolumeSphere") : className;
    // The walk compares names up to their first null character: so does the cache's key. The
    // tree holds some three hundred classes and a save's items ask for a handful of them again
    // and again, so the record that made a name last time is asked first.
    const std::string_view key = sought.substr(0, sought.find('\0'));
    ClassLookupCache* lookups = ThreadClassLookups();
    const RTTI_ClassInfo* maker = nullptr;
    if (lookups == nullptr)
        return CreateFromSubtree(sought, maker);
    ClassLookupCache::Names& cached = lookups->For(this);
    if (auto found = cached.find(key); found != cached.end())
    {
        if (found->second == nullptr)
            return nullptr;
        if (Object* object = found->second->factory())
            return object;
    }
    Object* object = CreateFromSubtree(sought, maker);
    if (cached.size() >= ClassLookupCache::kMaxNames)
        cached.clear();
    cached.insert_or_assign(std::string(key), maker);
    return object;
}

Object* RTTI_ClassInfo::CreateFromSubtree(std::string_view soughtName, const RTTI_ClassInfo*& maker) const
{
    if (NameMatches(soughtName, name))
    {
        Object* object = factory != nullptr ? factory() : nullptr;
        if (object != nullptr)
            maker = this;
        return object;
    }
    for (const RTTI_ClassInfo* child : children)
    {
        if (Object* object = child->CreateFromSubtree(soughtName, maker))
            return object;
    }
    return nullptr;
}

void RTTI_ClassInfo::AddChild(const RTTI_ClassInfo* child) const
{
    if (child != nullptr)
        children.push_back(child);
    TreeChanged();
}

void RTTI_ClassInfo::RemoveChild(const RTTI_ClassInfo* child) const
{
    auto found = std::find(children.begin(), children.end(), child);
    if (found != children.end())
        children.erase(found);
    TreeChanged();
}

const RTTI_ClassInfo* RTTI_ClassInfo::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return children[std::size_t(index)];
}

const RTTI_ClassInfo& Object::GetStaticClassInfo()
{
    static const RTTI_ClassInfo record("Object", nullptr, &Object::RTTI_new);
    return record;
}

const RTTI_ClassInfo& Object::classInfo = Object::GetStaticClassInfo();

const RTTI_ClassInfo& Object::GetRTTIClassInfo() const
{
    return GetStaticClassInfo();
}

Object* Object::RTTI_new()
{
    return new Object();
}

void Object::Load(const LoadTable&)
{
}

std::size_t Object::CalculateMemoryUsage() const
{
    return sizeof(Object) + CalculateAllocatedMemory();
}

std::size_t Object::CalculateAllocatedMemory() const
{
    return name.capacity() > 0 ? name.capacity() - 1 : 0;
}

void Object::SetObjectName(const std::string& objectName)
{
    name = objectName;
    // Every object of a record bears the record's path, and a digest costs far more than
    // comparing the text: the last paths each thread hashed are kept with their hashes.
    std::array<RememberedNameHash, 64>* remembered = ThreadNameHashes();
    if (remembered == nullptr)
    {
        nameHash = Name::Create(name.c_str()).Hash();
        return;
    }
    RememberedNameHash& slot = (*remembered)[std::hash<std::string>()(name) % remembered->size()];
    if (!slot.used || slot.text != name)
    {
        slot.text = name;
        slot.hash = Name::Create(name.c_str()).Hash();
        slot.used = true;
    }
    nameHash = slot.hash;
}

} // namespace GAME
