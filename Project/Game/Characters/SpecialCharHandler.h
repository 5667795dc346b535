#pragma once

#include <string>

namespace GAME {

class Character;

// A behaviour some characters carry besides their own (freezing and the
// like), made from a record by its "handlerType". So far only the freeze
// handler is made, with nothing of its own; its ice and the fade handlers
// come with the special handlers.
class SpecialCharHandler
{
public:
    virtual ~SpecialCharHandler() = default;

    // Null when the record is missing or its type makes no handler.
    static SpecialCharHandler* CreateHandler(Character& character, const std::string& name);
    const std::string& GetRecordName() const { return recordName; }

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
    std::string recordName;
};

// Encases its character in ice while frozen.
class SpecialCharHandler_IcyCharacter : public SpecialCharHandler
{
};

} // namespace GAME
