/*
 * Shares decal types between users through a small table of reference counts. LoadDecalType finds
 * a record's type or makes it, ReferenceDecalType adds a user to a type already in the table, and
 * UnloadDecalType removes one and destroys the type with the last. Entries below numLoaded are
 * filled and packed without gaps, which the searches rely on.
 */
#include "Engine/Render/Effects/DecalTypeMgr.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "Engine/Framework/EngineCallTrace.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Render/Effects/DecalType.h"

namespace GAME {

namespace {

// Record names match without regard to case, '/' and '\' counting as one.
bool SameRecord(const char* a, const std::string& b)
{
    std::size_t i = 0;
    for (; a[i] != '\0' && i < b.size(); ++i) {
        // tolower needs a value in the range of unsigned char; a plain char above 127 could be
        // negative.
        char x = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
        char y = static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
        if (x == '\\')
            x = '/';
        if (y == '\\')
            y = '/';
        if (x != y)
            return false;
    }
    // Both names must end together, or a name would match any longer one that starts with it.
    return a[i] == '\0' && i == b.size();
}

} // namespace

DecalTypeMgr::~DecalTypeMgr()
{
    TraceEngineCall("DecalTypeMgr::~DecalTypeMgr");
    std::vector<DecalType*> types;
    {
        // The pointers are copied out and the table is emptied first, so a destructor that
        // releases a type here finds no entry and returns.
        CriticalSectionLock guard(lock, true);
        for (int i = 0; i < numLoaded; ++i)
            types.push_back(entries[i].type);
        std::fill(entries, entries + numLoaded, Entry());
        numLoaded = 0;
    }
    for (DecalType* type : types)
        ObjectManager::Get()->DestroyObjectEx(type, "DecalTypeMgr", 43);
}

int DecalTypeMgr::Find(const DecalType* type) const
{
    for (int i = 0; i < numLoaded; ++i)
        if (entries[i].type == type)
            return i;
    return -1;
}

int DecalTypeMgr::FindRecord(const std::string& record) const
{
    for (int i = 0; i < numLoaded; ++i)
        if (SameRecord(entries[i].type->GetObjectName(), record))
            return i;
    return -1;
}

// The object manager is never called under the lock: it holds its own lock
// while it deletes objects, and their destructors release types here.
const DecalType* DecalTypeMgr::LoadDecalType(const std::string& record)
{
    if (record.empty())
        return nullptr;
    {
        CriticalSectionLock guard(lock, true);
        const int index = FindRecord(record);
        if (index >= 0) {
            ++entries[index].referenceCount;
            return entries[index].type;
        }
        // Spares making a type that could not be stored; the table is checked again below because
        // the lock is let go in between.
        if (numLoaded >= kMaxTypes)
            return nullptr;
    }
    DecalType* made = ObjectManager::Get()->CreateObjectFromFile<DecalType>(record);
    if (made == nullptr)
        return nullptr;
    // The new type counts as surplus until the table takes it. If two threads load one record, the
    // second finds the first one's entry, raises its count to 2 and destroys its own copy.
    DecalType* surplus = made;
    const DecalType* result = nullptr;
    {
        CriticalSectionLock guard(lock, true);
        // Another thread may have loaded the same record, or filled the
        // table, while this one made its type.
        const int index = FindRecord(record);
        if (index >= 0) {
            ++entries[index].referenceCount;
            result = entries[index].type;
        } else if (numLoaded < kMaxTypes) {
            entries[numLoaded] = Entry{1, made};
            ++numLoaded;
            result = made;
            surplus = nullptr;
        }
    }
    if (surplus != nullptr)
        ObjectManager::Get()->DestroyObjectEx(surplus, "DecalTypeMgr", 97);
    return result;
}

bool DecalTypeMgr::ReferenceDecalType(const DecalType* type)
{
    CriticalSectionLock guard(lock, true);
    const int index = Find(type);
    if (index < 0)
        return false;
    ++entries[index].referenceCount;
    return true;
}

void DecalTypeMgr::UnloadDecalType(const DecalType* type)
{
    if (type == nullptr)
        return;
    DecalType* released = nullptr;
    {
        CriticalSectionLock guard(lock, true);
        const int index = Find(type);
        if (index < 0)
            return;
        // The last entry moves into the gap: removing index 1 of 5 puts entry 4 there and leaves
        // 4. Indices therefore hold only while the lock is kept.
        if (entries[index].referenceCount < 2) {
            released = entries[index].type;
            entries[index] = entries[numLoaded - 1];
            entries[numLoaded - 1] = Entry();
            --numLoaded;
        } else {
            --entries[index].referenceCount;
        }
    }
    if (released != nullptr)
        ObjectManager::Get()->DestroyObjectEx(released, "DecalTypeMgr", 193);
}

int DecalTypeMgr::GetReferenceCount(const DecalType* type) const
{
    CriticalSectionLock guard(lock, true);
    const int index = Find(type);
    return index < 0 ? 0 : entries[index].referenceCount;
}

} // namespace GAME
