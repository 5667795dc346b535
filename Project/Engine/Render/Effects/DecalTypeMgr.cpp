#include "Engine/Render/Effects/DecalTypeMgr.h"

#include <algorithm>
#include <cctype>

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
        char x = static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
        char y = static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
        if (x == '\\')
            x = '/';
        if (y == '\\')
            y = '/';
        if (x != y)
            return false;
    }
    return a[i] == '\0' && i == b.size();
}

} // namespace

DecalTypeMgr::~DecalTypeMgr()
{
    TraceEngineCall("DecalTypeMgr::~DecalTypeMgr");
    CriticalSectionLock guard(lock, true);
    for (int i = 0; i < numLoaded; ++i)
        ObjectManager::Get()->DestroyObjectEx(entries[i].type, "DecalTypeMgr", 43);
    numLoaded = 0;
}

int DecalTypeMgr::Find(const DecalType* type) const
{
    for (int i = 0; i < numLoaded; ++i)
        if (entries[i].type == type)
            return i;
    return -1;
}

const DecalType* DecalTypeMgr::LoadDecalType(const std::string& record)
{
    if (record.empty())
        return nullptr;
    CriticalSectionLock guard(lock, true);
    for (int i = 0; i < numLoaded; ++i) {
        if (SameRecord(entries[i].type->GetObjectName(), record)) {
            ++entries[i].referenceCount;
            return entries[i].type;
        }
    }
    if (numLoaded >= kMaxTypes)
        return nullptr;
    DecalType* type = ObjectManager::Get()->CreateObjectFromFile<DecalType>(record);
    if (type == nullptr)
        return nullptr;
    entries[numLoaded] = Entry{1, type};
    ++numLoaded;
    return type;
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
    CriticalSectionLock guard(lock, true);
    const int index = Find(type);
    if (index < 0)
        return;
    if (entries[index].referenceCount < 2) {
        ObjectManager::Get()->DestroyObjectEx(entries[index].type, "DecalTypeMgr", 193);
        entries[index] = entries[numLoaded - 1];
        entries[numLoaded - 1] = Entry();
        --numLoaded;
    } else {
        --entries[index].referenceCount;
    }
}

int DecalTypeMgr::GetReferenceCount(const DecalType* type) const
{
    CriticalSectionLock guard(lock, true);
    const int index = Find(type);
    return index < 0 ? 0 : entries[index].referenceCount;
}

} // namespace GAME
