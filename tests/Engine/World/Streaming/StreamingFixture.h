#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Math/Frustum.h"
#include "Engine/World/Entity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Support/EngineFixture.h"

namespace GAME {

// Holds a thread at a point until the test lets it go.
class Gate
{
public:
    // The held thread: reports its arrival, then waits.
    void Pass();
    // The test: waits for the arrival, then lets it go.
    void WaitForArrival();
    void Open();

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool arrived = false;
    bool open = false;
};

// An entity whose state survives an unload: it keeps a text and notes the
// thread that made it. Made from "records/stream.dbr".
class StreamProbe : public Entity
{
    GAME_DECLARE_CLASS(StreamProbe)

public:
    StreamProbe();
    bool ShouldSaveState() const override { return true; }
    void SaveState(BinaryWriter& writer) const override;
    void RestoreState(BinaryReader& reader) override;
    void Write(BinaryWriter& writer) const override;
    void Read(BinaryReader& reader) override;
    void OnRemoveFromLevel(Level* level) override;
    bool PreLoad(int elapsedMs, bool force) override;

    std::string state;
    std::string createdOn;
    int preLoads = 0;
    // Runs as the entity leaves its level (a test may block there).
    std::function<void()> onRemove;

    // When set, a probe made on the level-loading thread passes it: the
    // loading thread is held inside a load until the test opens it.
    static std::atomic<Gate*> loadGate;
};

// An initialised engine whose data folder holds the probe's record, whose
// save folder is "<test folder>/save/", and whose world the tests fill with
// regions of 100 units each way.
class StreamingFixture : public EngineFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "data/<name>" through the level's own writer: one probe whose
    // state is `state`, at (5, 0, 5).
    void WriteLevel(const std::string& name, const std::string& state = "file");
    // The same level as the bytes of its file.
    std::vector<uint8_t> LevelBytes(const std::string& state = "file");
    // A region of the engine's world named after its level file.
    Region* AddRegion(const std::string& name, const IntVec3& offset = IntVec3());
    // The engine's next frame without a world update (the post-load pass runs).
    void NextFrame();
    // Frames until the world's post-load pass (a step a frame) has finished
    // the region's level; false when it does not within 20 frames.
    bool FinishPostLoad(Region* region);
    // The probes of the region's level; none without one.
    std::vector<StreamProbe*> Probes(Region* region);

    // A box-shaped view volume, in a region's frame.
    static Frustum BoxView(const Vec3& centre, float halfSize);

    World* world = nullptr;
};

} // namespace GAME
