#pragma once

namespace GAME {

// What the windows with an edit box hear from it.
class UIEditBoxListener
{
public:
    enum Code
    {
        // Enter committed the text.
        CodeCommitted = 0,
        // Escape cancelled it.
        CodeCancelled = 1,
    };

    virtual ~UIEditBoxListener() = default;
    virtual void OnEditBoxEvent(int* code) = 0;
};

} // namespace GAME
