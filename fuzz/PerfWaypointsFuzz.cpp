// Performance-run waypoint files: whatever the bytes, the log reads whole
// waypoints up to the end, ignores a cut last one and either starts or not.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Main/App/PerformanceLog.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Fuzz::ScratchFolder& scratch = Fuzz::ScratchFolder::Get();
    const std::string path = scratch.Path("waypoints.dat");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    // The log is written in the working folder: keep it in the scratch folder
    // for the call, and give the fuzzer its own folder back for its inputs.
    char* before = ::getcwd(nullptr, 0);
    if (before == nullptr || ::chdir(scratch.Root().c_str()) != 0)
        std::abort();
    PerformanceLog log;
    const bool started = log.Start(path);
    log.Close();
    if (::chdir(before) != 0)
        std::abort();
    std::free(before);
    // One waypoint is 12 bytes of position and at least a region id after it.
    if (log.GetWaypoints().size() * 12 > size)
        std::abort();
    if (started != !log.GetWaypoints().empty())
        std::abort();
    return 0;
}
