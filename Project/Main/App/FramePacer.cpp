#include "Main/App/FramePacer.h"

namespace GAME {

void FramePacer::SetRate(int passesPerSecond)
{
    rate = passesPerSecond > 0 ? passesPerSecond : kDefaultRate;
    slots = -1;
}

void FramePacer::Start(int64_t nowMicroseconds)
{
    origin = nowMicroseconds;
    slots = 0;
}

int FramePacer::EndPass(int64_t nowMicroseconds)
{
    if (slots < 0)
        Start(nowMicroseconds);
    // Slots are counted from the origin rather than added up a rounded share
    // at a time, so that the rate holds exactly at any cap.
    ++slots;
    const int64_t next = origin + slots * 1000000 / rate;
    if (next < nowMicroseconds - 1000000 / rate) {
        Start(nowMicroseconds);
        return 0;
    }
    const int64_t wait = next - nowMicroseconds;
    // Rounded up: waking early would let a pass start before its slot.
    return wait > 0 ? static_cast<int>((wait + 999) / 1000) : 0;
}

} // namespace GAME
