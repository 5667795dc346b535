// Loading the path-finding module from the engine library's folder.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "Engine/PathFinding/PathEngineLibrary.h"

namespace GAME {
namespace {

// Loads and unloads the path-finding module and asks the system's loader whether it is still in
// memory. With RTLD_NOLOAD dlopen loads nothing and gives a handle only for a module that is
// already there. That handle counts as a further reference, so it is closed at once; otherwise the
// check itself would keep the module loaded.
bool ModuleStillLoaded(const char* name)
{
    const std::string path = PathEngineLibrary::GetEngineFolder() + name;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(PathEngineLibraryTest, LoadsOurModuleBesideTheEngine)
{
    PathEngineErrorHandler handler;
    PathEngineLibrary library;
    ASSERT_TRUE(library.Load(&handler));
    ASSERT_NE(library.GetPathEngine(), nullptr);
    EXPECT_EQ(library.GetPathEngine()->GetInterfaceMajorVersion(), 2);
    EXPECT_EQ(library.GetPathEngine()->GetInterfaceMinorVersion(), 42);
    EXPECT_EQ(library.GetRelease(), 1);
    EXPECT_EQ(library.GetMinorRelease(), 0);
    EXPECT_TRUE(ModuleStillLoaded(PathEngineLibrary::kModuleName));
    // Unload is called by hand because the library would otherwise hold the module until the end
    // of the test, after the checks.
    library.Unload();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_FALSE(ModuleStillLoaded(PathEngineLibrary::kModuleName));
}

// An interface older than 2.42, a module without the entry, or no module at
// all: nothing is held and the module is freed again.
TEST(PathEngineLibraryTest, RefusesAndFreesModulesItCannotUse)
{
    for (const char* name : {"stalepathengine.so", "entrylesspathengine.so", "absentpathengine.so"})
    {
        PathEngineErrorHandler handler;
        PathEngineLibrary library;
        EXPECT_FALSE(library.Load(&handler, name)) << name;
        EXPECT_FALSE(library.IsLoaded()) << name;
        EXPECT_EQ(library.GetPathEngine(), nullptr) << name;
        // Also holds for the name with no file behind it, as there is nothing to find.
        EXPECT_FALSE(ModuleStillLoaded(name)) << name;
    }
}

TEST(PathEngineLibraryTest, ErrorHandlerCarriesOn)
{
    PathEngineErrorHandler handler;
    const char* const attributes[] = {nullptr};
    // The answer is 2 whether the handler is given texts or nulls.
    EXPECT_EQ(handler.HandleError("NonFatal", "something", attributes), 2);
    EXPECT_EQ(handler.HandleError(nullptr, nullptr, nullptr), 2);
}

} // namespace
} // namespace GAME
