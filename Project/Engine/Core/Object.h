#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace GAME {

class LoadTable;
class Object;

// The record of one registered class: its name, its parent's record and the
// factory that makes an instance. The records form a tree that answers type
// tests and creates objects from a class name. Records are compared by name,
// never by address, so a record stands for its class in every module.
class RTTI_ClassInfo
{
public:
    using Factory = Object* (*)();

    // Registers at once: the new record is appended to its parent's children.
    // Registered classes build their record on first use inside
    // GetStaticClassInfo, after their parent's, so the order in which modules
    // run their static initialisers does not matter.
    RTTI_ClassInfo(const char* className, const RTTI_ClassInfo* parentRecord, Factory factoryFunction);
    virtual ~RTTI_ClassInfo();

    RTTI_ClassInfo(const RTTI_ClassInfo&) = delete;
    RTTI_ClassInfo& operator=(const RTTI_ClassInfo&) = delete;

    // True when this record, or an ancestor, is `other` or bears its name.
    bool IsA(const RTTI_ClassInfo& other) const;

    // A new instance of the class named `className` found in this record's
    // subtree (this record first, then its children depth first in
    // registration order), or null. "BoundingVolume" asks for
    // "BoundingVolumeSphere". The caller owns the object and gives it its id
    // and name.
    Object* CreateObject(const char* className) const;
    // The same for a name whose length is known (up to its first null character).
    Object* CreateObject(std::string_view className) const;

    // The child list is the tree's bookkeeping, changed only while modules
    // load and unload; that is why these work on a const record.
    void AddChild(const RTTI_ClassInfo* child) const;
    void RemoveChild(const RTTI_ClassInfo* child) const;

    const char* GetName() const { return name.c_str(); }
    const RTTI_ClassInfo* GetParent() const { return parent; }
    int GetChildCount() const { return int(children.size()); }
    const RTTI_ClassInfo* GetChild(int index) const;

    // Names this long or longer are never created.
    static constexpr std::size_t kMaxClassNameLength = 511;

private:
    // The walk of CreateObject; `maker` is the record whose factory made the result.
    Object* CreateFromSubtree(std::string_view soughtName, const RTTI_ClassInfo*& maker) const;
    // Records that a record joined, left or lost its parent: cached look-ups are dropped.
    static void TreeChanged();

    std::string name;
    mutable const RTTI_ClassInfo* parent;
    mutable std::vector<const RTTI_ClassInfo*> children;
    Factory factory;
};

// Makes the instances behind a registered class's factory; a friend of each
// registered class so that its constructor may stay non-public. An abstract
// class registers with a factory that makes nothing.
template <class T>
struct RTTI_Instantiator
{
    static Object* Make()
    {
        if constexpr (std::is_abstract_v<T>)
            return nullptr;
        else
            return new T();
    }
};

// Declares the members of a registered class. Place it first in the class body
// (it leaves the access at private) and pair it with GAME_REGISTER_CLASS or
// GAME_REGISTER_ROOT_CLASS in the class's source file. Use
// GetStaticClassInfo() rather than classInfo from other static initialisers:
// classInfo is bound during static initialisation.
#define GAME_DECLARE_CLASS(Class)                                                                  \
public:                                                                                            \
    static const ::GAME::RTTI_ClassInfo& GetStaticClassInfo();                                     \
    const ::GAME::RTTI_ClassInfo& GetRTTIClassInfo() const override;                               \
                                                                                                   \
protected:                                                                                         \
    static const ::GAME::RTTI_ClassInfo& classInfo;                                                \
    static ::GAME::Object* RTTI_new();                                                             \
    friend struct ::GAME::RTTI_Instantiator<Class>;                                                \
                                                                                                   \
private:

// Defines the members declared above. Use it in the namespace that holds the
// class, so that the registered name is the plain class name.
#define GAME_DEFINE_CLASS_RECORD_(Class, parentRecord)                                             \
    const ::GAME::RTTI_ClassInfo& Class::GetStaticClassInfo()                                      \
    {                                                                                              \
        static const ::GAME::RTTI_ClassInfo record(#Class, parentRecord, &Class::RTTI_new);        \
        return record;                                                                             \
    }                                                                                              \
    const ::GAME::RTTI_ClassInfo& Class::GetRTTIClassInfo() const { return GetStaticClassInfo(); } \
    ::GAME::Object* Class::RTTI_new() { return ::GAME::RTTI_Instantiator<Class>::Make(); }         \
    const ::GAME::RTTI_ClassInfo& Class::classInfo = Class::GetStaticClassInfo();

#define GAME_REGISTER_CLASS(Class, Parent) GAME_DEFINE_CLASS_RECORD_(Class, &Parent::GetStaticClassInfo())
#define GAME_REGISTER_ROOT_CLASS(Class) GAME_DEFINE_CLASS_RECORD_(Class, nullptr)

// Root of every class whose instances are made from data.
class Object
{
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object() = default;

    static const RTTI_ClassInfo& GetStaticClassInfo();
    virtual const RTTI_ClassInfo& GetRTTIClassInfo() const;

    // Initialises the object from its record; the base has nothing to read.
    virtual void Load(const LoadTable& table);

    // The object's own size plus CalculateAllocatedMemory().
    virtual std::size_t CalculateMemoryUsage() const;
    // Bytes the object holds outside itself.
    virtual std::size_t CalculateAllocatedMemory() const;

    uint32_t GetObjectId() const { return objectId; }
    void SetObjectId(uint32_t id) { objectId = id; }

    const char* GetObjectName() const { return name.c_str(); }
    uint32_t GetObjectNameHash() const { return nameHash; }
    // Keeps the name hash in step: the first word of the name's digest.
    void SetObjectName(const std::string& objectName);

protected:
    static const RTTI_ClassInfo& classInfo;
    static Object* RTTI_new();

private:
    friend class ObjectManager;

    // The object manager's deletion queue runs through the objects it holds: a level's unload
    // queues a hundred thousand objects at once, and a queue of its own would be that much
    // memory touched for the first time. A copy is not queued.
    struct QueueLink
    {
        QueueLink() = default;
        QueueLink(const QueueLink&) {}
        QueueLink& operator=(const QueueLink&) { return *this; }
        Object* next = nullptr;
    };

    std::string name;
    uint32_t nameHash = 0;
    uint32_t objectId = 0;
    QueueLink queueLink;
};

// The object as a T when its class is T or derives from T, else null.
template <class T>
const T* DynamicCast(const Object* object)
{
    if (object == nullptr || !object->GetRTTIClassInfo().IsA(T::GetStaticClassInfo()))
        return nullptr;
    return static_cast<const T*>(object);
}

template <class T>
T* DynamicCast(Object* object)
{
    return const_cast<T*>(DynamicCast<T>(static_cast<const Object*>(object)));
}

} // namespace GAME
