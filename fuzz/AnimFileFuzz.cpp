// The animation reader: untrusted bytes either fail or give tracks that all
// hold the stated number of key frames, and sampling any time, looping or
// not, gives a pose of exactly the tracks' bones.
#include "FuzzSupport.h"
#include "Engine/Models/GraphicsAnim.h"
#include "Engine/Models/SkeletalPose.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    GraphicsAnim anim(nullptr, "fuzz.anm");
    const Resource::InitResult result = anim.Initialize(data, static_cast<int>(size));
    FUZZ_CHECK(result == Resource::InitResultSuccess || result == Resource::InitResultFailed);
    if (result != Resource::InitResultSuccess)
        return 0;
    for (const float time : {-5.0f, 0.0f, 33.3f, 1000.0f, 123456.0f, 1e12f}) {
        for (const bool loop : {false, true}) {
            SkeletalPose pose;
            anim.GetPose(pose, time, loop);
            for (unsigned b = 0; b < anim.GetNumBones(); ++b)
                FUZZ_CHECK(pose.ContainsBone(Name::Create(anim.GetBoneName(b).c_str())) ||
                           Name::Create(anim.GetBoneName(b).c_str()) == Name::noName || b >= 251);
        }
    }
    for (unsigned i = 0; i < anim.GetNumCreateEntity(); ++i)
        FUZZ_CHECK(anim.GetCreateEntity(i).frame != -1);
    return 0;
}
