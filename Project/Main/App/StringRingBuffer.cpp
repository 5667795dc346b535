/*
 * Keeps the newest texts in a fixed vector that fills from slot 0 upwards and then overwrites the
 * oldest slot in turn. Add leaves the cursor on the slot it wrote, so Previous returns the newest
 * text first and then steps back.
 */
#include "Main/App/StringRingBuffer.h"

namespace GAME {

StringRingBuffer::StringRingBuffer(int capacity) : texts(static_cast<size_t>(capacity > 0 ? capacity : 0)) {}

void StringRingBuffer::Add(const std::string& text)
{
    const int capacity = GetCapacity();
    if (capacity == 0)
        return;
    if (count < capacity)
    {
        texts[static_cast<size_t>(count)] = text;
        cursor = count;
        ++count;
        return;
    }
    texts[static_cast<size_t>(writePosition)] = text;
    cursor = writePosition;
    // With a capacity of 5, the sixth text goes to slot 0, the seventh to slot 1.
    writePosition = writePosition + 1 < count ? writePosition + 1 : 0;
}

std::string StringRingBuffer::Next()
{
    if (count == 0)
        return std::string();
    const std::string& text = texts[static_cast<size_t>(cursor)];
    cursor = cursor + 1 < count ? cursor + 1 : 0;
    return text;
}

std::string StringRingBuffer::Previous()
{
    if (count == 0)
        return std::string();
    const std::string& text = texts[static_cast<size_t>(cursor)];
    cursor = cursor > 0 ? cursor - 1 : count - 1;
    return text;
}

} // namespace GAME
