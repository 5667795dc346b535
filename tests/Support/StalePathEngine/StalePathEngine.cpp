// A stand-in path-finding module the binding must refuse: built once with an
// interface one minor version too old and once without the entry at all.
#include "Engine/PathFinding/PathEngineInterface.h"

namespace {

class StalePathEngine final : public GAME::iPathEngine
{
public:
    const char* const* GetVersionAttributes() const override
    {
        static const char* const attributes[] = {"release", "1", "minor_release", "0", nullptr};
        return attributes;
    }
    int32_t GetInterfaceMajorVersion() const override { return 2; }
    int32_t GetInterfaceMinorVersion() const override { return 41; }
    bool ShapeIsValid(int32_t, const int32_t*) override { return false; }
    GAME::iShape* NewShape(int32_t, const int32_t*) override { return nullptr; }
    GAME::iMesh* LoadMeshFromBuffer(const char*, const char*, uint32_t, const char* const*) override { return nullptr; }
    bool CollisionPreprocessVersionIsCompatible(const char*, uint32_t) override { return false; }
    void DeleteAllObjects() override {}
};

} // namespace

#ifndef STALE_WITHOUT_ENTRY
extern "C" __attribute__((visibility("default"))) GAME::iPathEngine* DllExport_GetIPathEngine(GAME::iErrorHandler*)
{
    static StalePathEngine engine;
    return &engine;
}
#else
extern "C" __attribute__((visibility("default"))) int SomethingElse()
{
    return 0;
}
#endif
