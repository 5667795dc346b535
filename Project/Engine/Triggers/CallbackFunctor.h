#pragma once

namespace GAME {

class Trigger;

// A callback that answers yes or no; its owner releases it with Release().
class BooleanCallbackFunctor
{
public:
    virtual bool Call() = 0;
    virtual void Release() = 0;

protected:
    virtual ~BooleanCallbackFunctor() = default;
};

// A callback handed the trigger that fired; released like the one above.
class VoidCallbackFunctor
{
public:
    virtual void Call(Trigger* trigger) = 0;
    virtual void Release() = 0;

protected:
    virtual ~VoidCallbackFunctor() = default;
};

// The bound member-function forms: an object and one of its members. They
// are made with new and delete themselves on Release.
template <class T>
class BooleanMemberFunctor : public BooleanCallbackFunctor
{
public:
    BooleanMemberFunctor(T* object, bool (T::*member)()) : object(object), member(member) {}
    bool Call() override { return (object->*member)(); }
    void Release() override { delete this; }

private:
    T* object;
    bool (T::*member)();
};

template <class T>
class VoidMemberFunctor : public VoidCallbackFunctor
{
public:
    VoidMemberFunctor(T* object, void (T::*member)(Trigger*)) : object(object), member(member) {}
    void Call(Trigger* trigger) override { (object->*member)(trigger); }
    void Release() override { delete this; }

private:
    T* object;
    void (T::*member)(Trigger*);
};

} // namespace GAME
