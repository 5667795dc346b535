/*
 * Checks that a character's money stops at 0 and at 2000000000 instead of wrapping round.
 */
#include <gtest/gtest.h>

#include "Game/Characters/Character.h"

namespace GAME {

TEST(CharacterTest, MoneyStaysBetweenNoneAndTheCap)
{
    struct Step
    {
        bool add;
        unsigned amount;
        unsigned after;
    };
    // One character runs through all steps, so each starts from the previous result. Adding
    // 0xffffffff at the cap would wrap to 1999999999 in 32 bits.
    const Step steps[] = {
        {true, 3, 3},
        {false, 10, 0},  // never below none
        {true, 1999999999, 1999999999},
        {true, 1, 2000000000},
        {true, 1, 2000000000},  // the cap holds
        {true, 0xffffffffu, 2000000000},
        {false, 2000000000, 0},
        {true, 1999999998, 1999999998},
        {true, 5, 2000000000},  // two below: exactly the cap
    };
    Character character;
    for (const Step& step : steps) {
        if (step.add)
            character.AddMoney(step.amount);
        else
            EXPECT_EQ(character.SubtractMoney(step.amount), step.after);
        EXPECT_EQ(character.GetCurrentMoney(), step.after);
    }
}

} // namespace GAME
