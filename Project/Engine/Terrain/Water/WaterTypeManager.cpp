/*
 * Keeps one counted WaterType per name for all its users. GetWaterType and CreateWaterType add a
 * reference to the entry they find, AddWaterType takes in a copy under a name not yet held, and
 * ReleaseWaterType gives a reference back and destroys the type with the last one. The private
 * helpers do not lock; the public methods hold the lock around them, so a check and the change
 * based on it are one step. A freed entry stays in the list as an empty slot that the scans pass
 * over.
 */
#include "Engine/Terrain/Water/WaterTypeManager.h"

#include "Engine/Core/LogLine.h"
#include "Engine/Core/Thread.h"
#include "Engine/Core/Utility.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Terrain/Water/WaterType.h"

namespace GAME {

// Deletes whatever is left regardless of its count, so no pointer handed out may be used after
// this. The warning is logged only while the engine object exists.
WaterTypeManager::~WaterTypeManager()
{
    TraceEngineCall("WaterTypeManager::~WaterTypeManager");
    for (WaterTypeRef& entry : entries)
    {
        if (entry.type == nullptr)
            continue;
        if (gEngine != nullptr)
            LogLine(2, "Warning: removing water type '%s' with '%u' references remaining.",
                    entry.type->TypeName().c_str(), static_cast<unsigned>(entry.referenceCount));
        delete entry.type;
        entry.type = nullptr;
    }
}

// The caller must hold the lock. The result points into the list, so it is good only until the
// list grows or the lock is given up.
WaterTypeManager::WaterTypeRef* WaterTypeManager::FindWaterType(const std::string& name)
{
    for (WaterTypeRef& entry : entries)
        if (entry.type != nullptr && EqualsNoCaseAscii(entry.type->TypeName(), name))
            return &entry;
    return nullptr;
}

const WaterTypeManager::WaterTypeRef* WaterTypeManager::FindWaterType(const std::string& name) const
{
    return const_cast<WaterTypeManager*>(this)->FindWaterType(name);
}

bool WaterTypeManager::IsWaterType(const std::string& name) const
{
    CriticalSectionLock hold(lock);
    return FindWaterType(name) != nullptr;
}

WaterType* WaterTypeManager::GetWaterType(const std::string& name)
{
    CriticalSectionLock hold(lock);
    WaterTypeRef* entry = FindWaterType(name);
    if (entry == nullptr)
        return nullptr;
    ++entry->referenceCount;
    return entry->type;
}

bool WaterTypeManager::ReleaseWaterType(const WaterType* type)
{
    if (type == nullptr)
        return false;
    WaterType* destroyed = nullptr;
    {
        CriticalSectionLock hold(lock);
        WaterTypeRef* found = nullptr;
        for (WaterTypeRef& entry : entries)
            if (entry.type == type)
                found = &entry;
        if (found == nullptr)
            return false;
        // A count of 2 drops to 1 and the type stays; 1 drops to 0 and goes on to destruction. The
        // test keeps a count of 0 from turning negative.
        if (found->referenceCount > 0)
            --found->referenceCount;
        if (found->referenceCount > 0)
            return false;
        // The slot is emptied under the lock, so no other thread can find the type, and the delete
        // itself runs after the lock is released.
        destroyed = found->type;
        *found = WaterTypeRef();
    }
    delete destroyed;
    return true;
}

WaterType* WaterTypeManager::CreateWaterType(const std::string& name)
{
    CriticalSectionLock hold(lock);
    if (WaterTypeRef* entry = FindWaterType(name))
    {
        ++entry->referenceCount;
        return entry->type;
    }
    WaterTypeRef entry;
    entry.type = new WaterType(name);
    entry.referenceCount = 1;
    AddWaterTypeReference(entry);
    return entry.type;
}

WaterType* WaterTypeManager::AddWaterType(const WaterType& type)
{
    CriticalSectionLock hold(lock);
    if (FindWaterType(type.TypeName()) != nullptr)
        return nullptr;
    WaterTypeRef entry;
    entry.type = new WaterType(type);
    entry.referenceCount = 1;
    AddWaterTypeReference(entry);
    return entry.type;
}

bool WaterTypeManager::RenameWaterType(const std::string& oldName, const std::string& newName)
{
    CriticalSectionLock hold(lock);
    // This also refuses a change of case alone: from "Lake" to "LAKE", the entry itself matches
    // the new name.
    if (FindWaterType(newName) != nullptr)
        return false;
    WaterTypeRef* entry = FindWaterType(oldName);
    if (entry == nullptr)
        return false;
    entry->type->TypeName() = newName;
    return true;
}

void WaterTypeManager::GetWaterTypeNames(std::vector<std::string>& names) const
{
    CriticalSectionLock hold(lock);
    names.clear();
    for (const WaterTypeRef& entry : entries)
        if (entry.type != nullptr)
            names.push_back(entry.type->TypeName());
}

int WaterTypeManager::GetReferenceCount(const WaterType* type) const
{
    CriticalSectionLock hold(lock);
    for (const WaterTypeRef& entry : entries)
        if (entry.type != nullptr && entry.type == type)
            return entry.referenceCount;
    return 0;
}

// Expects the lock held and the name already checked as free, since it does not look for
// duplicates.
void WaterTypeManager::AddWaterTypeReference(const WaterTypeRef& entry)
{
    if (entry.type == nullptr)
        return;
    bool stored = false;
    for (WaterTypeRef& slot : entries)
        if (slot.type == nullptr)
        {
            slot = entry;
            stored = true;
            break;
        }
    if (!stored)
        entries.push_back(entry);
    // The device resources are the main thread's; a type added elsewhere
    // loads them at its first update.
    if (IsMainThread())
        entry.type->LoadResources();
}

} // namespace GAME
