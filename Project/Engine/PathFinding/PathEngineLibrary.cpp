/*
 * Finds the path-finding module beside the engine's own shared library, opens it, asks its entry
 * function for the root object and keeps that object only when the interface version fits. Load
 * begins with Unload, so a failed load leaves nothing of an earlier module behind. What the module
 * hands out cannot be used once it is closed, so its objects must be let go before Unload or the
 * destructor.
 */
#include "Engine/PathFinding/PathEngineLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "Engine/Core/LogLine.h"

namespace GAME {

namespace {

int ReadVersionAttribute(const char* const* attributes, const char* name)
{
    // Steps by two through name, value pairs: with "release", "5", null, asking for "release"
    // gives 5 and another name gives -1.
    for (int i = 0; attributes && attributes[i]; i += 2)
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1] ? std::atoi(attributes[i + 1]) : -1;
    return -1;
}

} // namespace

PathEngineLibrary::~PathEngineLibrary()
{
    Unload();
}

std::string PathEngineLibrary::GetEngineFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PathEngineLibrary::GetEngineFolder), &info) == 0 || !info.dli_fname)
        return std::string();
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    // dlopen takes a name with a slash as that very file instead of searching for it, hence "./"
    // here.
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

bool PathEngineLibrary::Load(iErrorHandler* handler, const char* moduleName)
{
    Unload();
    if (!moduleName)
        return false;
    const std::string path = GetEngineFolder() + moduleName;
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
    {
        LogLine(LogPriorityWarning, "Couldn't load %s", path.c_str());
        return false;
    }
    void* entry = dlsym(module, kDecoratedEntryName);
    if (!entry)
        entry = dlsym(module, kEntryName);
    iPathEngine* candidate = entry ? reinterpret_cast<GetIPathEngineFunction>(entry)(handler) : nullptr;
    // The major number must match while the minor may be higher: 2.42 and 2.50 pass, 2.41 and 3.0
    // do not.
    if (!candidate || candidate->GetInterfaceMajorVersion() != kRequiredMajorVersion ||
        candidate->GetInterfaceMinorVersion() < kLowestMinorVersion)
    {
        LogLine(LogPriorityWarning, "%s has no usable path-finding interface", path.c_str());
        dlclose(module);
        module = nullptr;
        return false;
    }
    pathEngine = candidate;
    const char* const* attributes = pathEngine->GetVersionAttributes();
    release = ReadVersionAttribute(attributes, "release");
    minorRelease = ReadVersionAttribute(attributes, "minor_release");
    LogLine(LogPriorityInfo, "PathEngine loaded version %d.%d", release, minorRelease);
    return true;
}

void PathEngineLibrary::Unload()
{
    pathEngine = nullptr;
    release = minorRelease = -1;
    if (module)
    {
        dlclose(module);
        module = nullptr;
    }
}

int PathEngineErrorHandler::HandleError(const char*, const char* description, const char* const*)
{
    LogLine(LogPriorityWarning, "%s", description ? description : "");
    return kContinue;
}

} // namespace GAME
