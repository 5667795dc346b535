/*
 * Finds the headless device module next to the engine library, loads it and hands tests its
 * control with recording switched on.
 */
#include "Support/NullDevice.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

NullDeviceControl* GetNullDevice()
{
    // The lambda runs once per process, so a failed load is remembered too and fails the
    // expectation below on each later call.
    static NullDeviceControl* control = [] () -> NullDeviceControl* {
        Dl_info info;
        if (dladdr(reinterpret_cast<void*>(&RenderDevice::GetGenerationForName), &info) == 0)
            return nullptr;
        std::string path = info.dli_fname;
        // For example "/b/libEngine.so" gives "/b/Null.so"; without a slash, npos + 1 wraps to 0
        // and just "Null.so" is left.
        path = path.substr(0, path.rfind('/') + 1) + "Null.so";
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return nullptr;
        auto get = reinterpret_cast<GetNullDeviceControlFunction>(dlsym(module, kGetNullDeviceControlExport));
        return get != nullptr ? get() : nullptr;
    }();
    EXPECT_NE(control, nullptr) << "Null.so is not beside libEngine.so";
    // A test that reaches the control reads the calls: keep them.
    if (control != nullptr)
        control->SetRecording(true);
    return control;
}

} // namespace GAME
