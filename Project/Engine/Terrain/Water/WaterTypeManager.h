#pragma once

#include <string>
#include <vector>

#include "Engine/Core/CriticalSection.h"
#include "Engine/Core/Singleton.h"

namespace GAME {

class WaterType;

// The water types of every loaded level, one per name (compared without
// regard to case), each counted by the layers and paths that use it. A free
// entry (no type) is reused before the list grows, so names come back in
// entry order. The manager owns its types.
//
// Levels load and unload on the level-loading thread as well as the main
// thread, so every operation takes the manager's lock. The pointers it hands
// out stay valid while their reference is held.
class WaterTypeManager : public Singleton<WaterTypeManager>
{
public:
    struct WaterTypeRef
    {
        WaterType* type = nullptr;
        int referenceCount = 0;
    };

    bool IsWaterType(const std::string& name) const;
    // The shared type with one more reference; null (no reference) when unknown.
    WaterType* GetWaterType(const std::string& name);
    // One reference less; true when that destroyed the type.
    bool ReleaseWaterType(const WaterType* type);
    // With a reference; a new type of default values when the name is unknown.
    WaterType* CreateWaterType(const std::string& name);
    // A copy with one reference, or null (nothing changed, no reference) when
    // the name is already held.
    WaterType* AddWaterType(const WaterType& type);
    bool RenameWaterType(const std::string& oldName, const std::string& newName);
    void GetWaterTypeNames(std::vector<std::string>& names) const;
    // 0 for a type the manager does not hold.
    int GetReferenceCount(const WaterType* type) const;

private:
    friend class Singleton<WaterTypeManager>;

    WaterTypeManager() = default;
    ~WaterTypeManager();

    WaterTypeRef* FindWaterType(const std::string& name);
    const WaterTypeRef* FindWaterType(const std::string& name) const;
    void AddWaterTypeReference(const WaterTypeRef& entry);

    mutable CriticalSection lock;
    std::vector<WaterTypeRef> entries;
};

} // namespace GAME
