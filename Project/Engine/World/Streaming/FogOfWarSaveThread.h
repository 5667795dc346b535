#pragma once

#include "Engine/Core/Thread.h"

namespace GAME {

class Region;

// Writes a region's revealed-area map to its file off the main thread, then
// lets the map go. One per region, made on first use and started again for
// every later save.
class FogOfWarSaveThread : public Thread
{
public:
    static constexpr const char* kThreadName = "FOW Saving Thread";

    explicit FogOfWarSaveThread(Region* region) : region(region) {}

protected:
    void Run() override;

private:
    Region* region;
};

} // namespace GAME
