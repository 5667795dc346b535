#include "Engine/Core/Object.h"

#include <algorithm>
#include <cstring>

#include "Engine/Core/Name.h"

namespace GAME {

RTTI_ClassInfo::RTTI_ClassInfo(const char* className, const RTTI_ClassInfo* parentRecord, Factory factoryFunction)
    : name(className != nullptr ? className : ""), parent(parentRecord), factory(factoryFunction)
{
    if (parent != nullptr)
        parent->AddChild(this);
}

RTTI_ClassInfo::~RTTI_ClassInfo()
{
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
    return CreateFromSubtree(sought);
}

Object* RTTI_ClassInfo::CreateFromSubtree(std::string_view soughtName) const
{
    if (NameMatches(soughtName, name))
        return factory != nullptr ? factory() : nullptr;
    for (const RTTI_ClassInfo* child : children)
    {
        if (Object* object = child->CreateFromSubtree(soughtName))
            return object;
    }
    return nullptr;
}

void RTTI_ClassInfo::AddChild(const RTTI_ClassInfo* child) const
{
    if (child != nullptr)
        children.push_back(child);
}

void RTTI_ClassInfo::RemoveChild(const RTTI_ClassInfo* child) const
{
    auto found = std::find(children.begin(), children.end(), child);
    if (found != children.end())
        children.erase(found);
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
    nameHash = Name::Create(name.c_str()).Hash();
}

} // namespace GAME
