#pragma once

#include <vector>

namespace GAME {

// A service that wants a call every frame from the singleton manager.
class SingletonInterface
{
public:
    virtual void Update(int elapsedMilliseconds) = 0;

protected:
    ~SingletonInterface() = default;
};

// Calls its registered services once per update, in registration order. It
// does not own them.
class SingletonManager
{
public:
    void Register(SingletonInterface* singleton);
    // Removes the first matching entry; the others keep their order. Safe
    // during Update: a service removed there is not called again.
    void UnRegister(SingletonInterface* singleton);
    void Update(int elapsedMilliseconds);

    int GetCount() const;

private:
    // Entries removed during an update are cleared to null and dropped once
    // the update ends, so the walk neither skips nor revisits a service.
    std::vector<SingletonInterface*> singletons;
    int updateDepth = 0;
};

} // namespace GAME
