#pragma once

#include <string>

namespace GAME {

// A lock that one process of the user holds at a time, found by name: an
// advisory lock (flock) on the file "<name>.lock" in the user's runtime
// folder ($XDG_RUNTIME_DIR, else a per-user file in the temporary folder).
// The system drops the lock when its holder ends, however it ends, so a
// crash never leaves a stale lock behind.
class NamedMutex
{
public:
    NamedMutex() = default;
    ~NamedMutex();

    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Opens the lock file, creating it (mode 0600) when missing. A symbolic
    // link in its place, or a file of another user, is refused. False when
    // it cannot be opened; a mutex already open is closed first.
    bool Open(const std::string& name);
    // Takes the lock without waiting; false while another holder has it.
    bool TryLock();
    bool IsLocked() const { return locked; }
    // Releases the lock and closes the file; the file stays for the next
    // holder.
    void Close();

    // The lock file of a name.
    static std::string GetLockFilePath(const std::string& name);

private:
    int descriptor = -1;
    bool locked = false;
};

} // namespace GAME
