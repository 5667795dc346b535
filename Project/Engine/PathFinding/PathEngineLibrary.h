#pragma once

#include <string>

#include "Engine/PathFinding/PathEngineInterface.h"

namespace GAME {

// The path-finding module loaded at run time from the engine library's folder.
// A module without the entry, or one whose interface is older than 2.42, is
// freed again and the library stays empty.
class PathEngineLibrary
{
public:
    static constexpr const char* kModuleName = "pathengine.so";
    // The entry's decorated Windows name is looked up first, then the plain one.
    static constexpr const char* kDecoratedEntryName = "_DllExport_GetIPathEngine@4";
    static constexpr const char* kEntryName = "DllExport_GetIPathEngine";
    static constexpr int kRequiredMajorVersion = 2;
    static constexpr int kLowestMinorVersion = 42;

    PathEngineLibrary() = default;
    PathEngineLibrary(const PathEngineLibrary&) = delete;
    PathEngineLibrary& operator=(const PathEngineLibrary&) = delete;
    ~PathEngineLibrary();

    bool Load(iErrorHandler* handler, const char* moduleName = kModuleName);
    void Unload();

    bool IsLoaded() const { return pathEngine != nullptr; }
    iPathEngine* GetPathEngine() const { return pathEngine; }
    // "release" and "minor_release" of the loaded module; -1 when absent.
    int GetRelease() const { return release; }
    int GetMinorRelease() const { return minorRelease; }

    // The folder of libEngine.so, with a trailing '/'; empty when unknown.
    static std::string GetEngineFolder();

private:
    void* module = nullptr;
    iPathEngine* pathEngine = nullptr;
    int release = -1;
    int minorRelease = -1;
};

// The engine's handler of module errors: logs the description and carries on.
class PathEngineErrorHandler : public iErrorHandler
{
public:
    static constexpr int kContinue = 2;

    int HandleError(const char* type, const char* description, const char* const* attributes) override;

    virtual ~PathEngineErrorHandler() = default;
};

} // namespace GAME
