#pragma once

#include <string>
#include <vector>

namespace GAME {

// The last n texts added, with a cursor that walks them in either direction
// and wraps; after every Add it rests on the newest text. The console keeps
// its command history in one.
class StringRingBuffer
{
public:
    explicit StringRingBuffer(int capacity);

    // Once full, the oldest text makes room.
    void Add(const std::string& text);
    // The text at the cursor; the cursor then moves to the next newer text,
    // wrapping from the last slot to the first. Empty when nothing is stored.
    std::string Next();
    // The text at the cursor; the cursor then moves to the next older text,
    // wrapping from the first slot to the last. Empty when nothing is stored.
    std::string Previous();

    int GetCount() const { return count; }
    int GetCapacity() const { return static_cast<int>(texts.size()); }

private:
    std::vector<std::string> texts;
    int count = 0;
    // Where the next text goes once the buffer is full: the oldest text.
    int writePosition = 0;
    int cursor = 0;
};

} // namespace GAME
