// Fog-of-war files: a map reads the bytes or stays as it was; a map that took
// them writes a file that reads back cell for cell.
#include <cstring>

#include "Engine/Scene/FogOfWar.h"
#include "FuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Fuzz::ScratchFolder& folder = Fuzz::ScratchFolder::Get();
    folder.Clear();
    folder.Write("in.fow", data, size);
    FogOfWar fog;
    fog.Initialize(20, 20);
    fog.Read(folder.Path("in.fow"));
    FUZZ_CHECK(fog.GetXSize() >= 16 && fog.GetXSize() <= 512 && fog.GetYSize() >= 16 && fog.GetYSize() <= 512);
    fog.IsInFog(Vec3(5.0f, 0.0f, 7.0f));
    fog.AddVisibility(Vec3(8.0f, 0.0f, 8.0f), 0);

    fog.Write(folder.Path("out/again.fow"));
    FogOfWar copy;
    copy.Read(folder.Path("out/again.fow"));
    FUZZ_CHECK(copy.GetXSize() == fog.GetXSize() && copy.GetYSize() == fog.GetYSize());
    FUZZ_CHECK(std::memcmp(copy.GetData(), fog.GetData(), static_cast<size_t>(fog.GetXSize()) * fog.GetYSize()) == 0);
    return 0;
}
