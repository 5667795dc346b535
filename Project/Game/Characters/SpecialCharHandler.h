#pragma once

#include <string>

namespace GAME {

class Character;

// A behaviour some characters carry besides their own (freezing and the
// like), named by the character's record. The kinds come with the special
// handlers; until then no name makes one.
class SpecialCharHandler
{
public:
    virtual ~SpecialCharHandler() = default;

    // Null when the name makes no handler.
    static SpecialCharHandler* CreateHandler(Character& character, const std::string& name);

    virtual void Enable() { enabled = true; }
    virtual void Disable() { enabled = false; }
    virtual void Reset() {}
    virtual void Update(int /*ms*/) {}
    virtual void PreLoad(bool /*force*/) {}
    bool IsEnabled() const { return enabled; }

protected:
    SpecialCharHandler() = default;

private:
    bool enabled = false;
};

} // namespace GAME
