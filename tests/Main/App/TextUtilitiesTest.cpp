/*
 * Runs gtest cases over a text ring buffer, a fixed-size text array and the float clamp, with
 * local objects in each test and no shared state. The ring buffer tests add the numbers from 1 up
 * as texts and read them back through a cursor that each read moves and each added text resets.
 * Expected lists run one step past the stored texts, so the wrap is checked along with the order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Math/MathUtil.h"
#include "Main/App/StringArray.h"
#include "Main/App/StringRingBuffer.h"

namespace GAME {
namespace {

// Reading moves the buffer's cursor, so a second walk over the same buffer goes on from where the
// first one stopped.
std::vector<std::string> Walk(StringRingBuffer& buffer, bool backwards, int steps)
{
    std::vector<std::string> texts;
    for (int i = 0; i < steps; ++i)
        texts.push_back(backwards ? buffer.Previous() : buffer.Next());
    return texts;
}

TEST(StringRingBufferTest, SevenTextsIntoFiveKeepTheLastFiveNewestFirst)
{
    StringRingBuffer buffer(5);
    for (int i = 1; i <= 7; ++i)
        buffer.Add(std::to_string(i));
    EXPECT_EQ(buffer.GetCount(), 5);
    // Five texts are held, so the sixth step shows the cursor going from the oldest, 3, round to
    // 7.
    EXPECT_EQ(Walk(buffer, true, 6), (std::vector<std::string>{"7", "6", "5", "4", "3", "7"}));
}

TEST(StringRingBufferTest, TheCursorStartsAtTheNewestTextAndWrapsBothWays)
{
    struct Case
    {
        int added;
        bool backwards;
        std::vector<std::string> expected;
    } cases[] = {
        // Not yet full: the slots are in the order added.
        {3, true, {"3", "2", "1", "3"}},
        {3, false, {"3", "1", "2", "3"}},
        // Full and overwritten: Next goes from the newest on to the oldest.
        {7, false, {"7", "3", "4", "5", "6", "7"}},
        {10, false, {"10", "6", "7", "8", "9", "10"}},
        {10, true, {"10", "9", "8", "7", "6", "10"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.added << (c.backwards ? " backwards" : " forwards"));
        StringRingBuffer buffer(5);
        for (int i = 1; i <= c.added; ++i)
            buffer.Add(std::to_string(i));
        // The length of the expected list also sets the number of steps, so a longer list walks
        // further round.
        EXPECT_EQ(Walk(buffer, c.backwards, static_cast<int>(c.expected.size())), c.expected);
    }
}

TEST(StringRingBufferTest, AddingMovesTheCursorBackToTheNewestText)
{
    StringRingBuffer buffer(5);
    for (int i = 1; i <= 6; ++i)
        buffer.Add(std::to_string(i));
    buffer.Previous();
    buffer.Previous();
    // After 1 to 6 the buffer holds 2 to 6, and the two reads above gave 6 and 5. Without the
    // reset the next read would go on from there instead of giving the new text.
    buffer.Add("new");
    EXPECT_EQ(buffer.Previous(), "new");
    EXPECT_EQ(buffer.Previous(), "6");
}

TEST(StringRingBufferTest, AnEmptyOrZeroCapacityBufferGivesEmptyTexts)
{
    StringRingBuffer empty(5);
    EXPECT_EQ(empty.Next(), "");
    EXPECT_EQ(empty.Previous(), "");
    StringRingBuffer none(0);
    // With no slot to write to, the text is dropped and the count stays 0.
    none.Add("lost");
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(none.Previous(), "");
    StringRingBuffer negative(-3);
    EXPECT_EQ(negative.GetCapacity(), 0);
}

TEST(StringArrayTest, HoldsAFixedNumberOfTextsAndRefusesOtherIndices)
{
    StringArray array(3);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.Get(2), "");
    EXPECT_TRUE(array.Set(2, "last"));
    EXPECT_EQ(array.Get(2), "last");
    // Valid indices are 0 to 2. Set reports a refusal by false, while Get gives an empty text, the
    // same as for a slot never set.
    EXPECT_FALSE(array.Set(3, "x"));
    EXPECT_FALSE(array.Set(-1, "x"));
    EXPECT_EQ(array.Get(3), "");
    EXPECT_EQ(array.Get(-1), "");
    EXPECT_EQ(StringArray(-2).GetSize(), 0);
}

TEST(ClampTest, FloatValuesAreLimitedWithTheHighBoundWinning)
{
    struct Case
    {
        float value, low, high, expected;
    } cases[] = {
        {0.5f, 0.0f, 1.0f, 0.5f},
        {-2.0f, 0.0f, 1.0f, 0.0f},
        {3.0f, 0.0f, 1.0f, 1.0f},
        // Crossed bounds: high wins.
        {5.0f, 10.0f, 0.0f, 0.0f},
    };
    // Exact float comparison works here because each expected result is one of the three inputs.
    for (const Case& c : cases)
        EXPECT_EQ(Clamp(c.value, c.low, c.high), c.expected) << c.value << " " << c.low << " " << c.high;
}

} // namespace
} // namespace GAME
