#pragma once

#include <string>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Singleton.h"

namespace GAME {

class DecalType;

// The decal types shared by record name, counted by their users. Types are
// loaded and released from loader threads too, so every change of the table
// takes the lock; the object manager is called only outside it. The engine
// destroys the manager, and with it every type still loaded, at shut-down.
class DecalTypeMgr : public Singleton<DecalTypeMgr>
{
public:
    static constexpr int kMaxTypes = 64;

    // The shared type of the record with one more reference; null for an
    // empty name, a record that is no decal type, or a full table.
    const DecalType* LoadDecalType(const std::string& record);
    // One more reference to a loaded type; false when it is not loaded.
    bool ReferenceDecalType(const DecalType* type);
    // One reference less; the last one destroys the type.
    void UnloadDecalType(const DecalType* type);

    int GetNumLoaded() const { return numLoaded; }
    // The references to a type; 0 when it is not loaded.
    int GetReferenceCount(const DecalType* type) const;

private:
    friend class Singleton<DecalTypeMgr>;

    struct Entry
    {
        int referenceCount = 0;
        DecalType* type = nullptr;
    };

    DecalTypeMgr() = default;
    ~DecalTypeMgr();

    // The entry of a loaded type, or of a record's type, or -1. Call under
    // the lock.
    int Find(const DecalType* type) const;
    int FindRecord(const std::string& record) const;

    int numLoaded = 0;
    Entry entries[kMaxTypes];
    mutable CriticalSection lock;
};

} // namespace GAME
