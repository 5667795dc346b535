/*
 * Draws a nonzero 32-bit random value from the kernel, first through getrandom and then through
 * the urandom device, and gives 0 when both fail.
 */
#include "Engine/Net/Connections/ConnectTag.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

namespace GAME {

namespace {

bool ReadRandom(uint32_t& value)
{
    // An interrupted or short read is tried again, up to eight times; another error goes straight
    // to the device.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const ssize_t read = getrandom(&value, sizeof(value), 0);
        if (read == static_cast<ssize_t>(sizeof(value)))
            return true;
        if (read < 0 && errno != EINTR)
            break;
    }
    // Kernels without the call still have the device.
    const int device = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (device < 0)
        return false;
    const bool read = ::read(device, &value, sizeof(value)) == static_cast<ssize_t>(sizeof(value));
    close(device);
    return read;
}

} // namespace

int32_t MakeConnectTag()
{
    uint32_t value = 0;
    while (ReadRandom(value))
        if (value != 0)
            return static_cast<int32_t>(value);
    return 0;
}

} // namespace GAME
