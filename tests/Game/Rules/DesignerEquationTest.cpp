/*
 * Checks the parser and evaluator of designer formulas, both the float and the boolean kind. Most
 * cases come as tables of a text and its expected result, where an empty optional means that the
 * parse must fail. Two small variable sources answer the names in the formulas: one has fixed
 * numbers, the other has flags that a test can change between evaluations. The tables pin down
 * behaviour that differs from ordinary arithmetic, such as operands that are ignored or replaced.
 */
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Game/Rules/DesignerEquation.h"

namespace GAME {
namespace {

// a = 2, b = 3, c = 5, d = 7, ab = 11; every other name is unknown.
class Variables : public EquationInterface<float>
{
public:
    bool GetDesignerVariable(const char* name, float& value) override
    {
        const struct { const char* name; float value; } known[] = {
            {"a", 2.0f}, {"b", 3.0f}, {"c", 5.0f}, {"d", 7.0f}, {"ab", 11.0f}};
        // Names are compared whole, so "ab" finds 11 and not the 2 of "a". An unknown name returns
        // false and leaves value untouched.
        for (const auto& entry : known)
            if (std::strcmp(entry.name, name) == 0) {
                value = entry.value;
                return true;
            }
        return false;
    }
};

// Answers a, b and c from public fields, so a test can change a variable after the formula has
// been parsed.
class Flags : public EquationInterface<bool>
{
public:
    bool GetDesignerVariable(const char* name, bool& value) override
    {
        if (std::strcmp(name, "a") == 0)
            value = a;
        else if (std::strcmp(name, "b") == 0)
            value = b;
        else if (std::strcmp(name, "c") == 0)
            value = c;
        else
            return false;
        return true;
    }
    bool a = false, b = false, c = false;
};

} // namespace

TEST(DesignerEquationTest, AlgebraParsesLevelByLevelWithoutPrecedence)
{
    const float a = 2.0f, b = 3.0f, c = 5.0f, d = 7.0f;
    struct Case
    {
        const char* text;
        std::optional<float> value; // none: the parse fails
    };
    // Two operands make a level: a+b*c stops at 2 + 3 = 5, where ordinary precedence would give
    // 17. Inside brackets a third operand still counts, so (a+b+c) and (a+b+c+d) both give 10. In
    // 2a+1 the a replaces the 2, giving 3. A text whose outer level has no complete operation
    // fails, as "5" and "(a+b)" do.
    const Case cases[] = {
        {"a*2", a * 2},
        {"a^2", 4.0f},
        {"(a+b)*c", (a + b) * c},
        {"a*(b+c)", a * (b + c)},
        {"(a+b)*(c-d)", (a + b) * (c - d)},
        {"((a+b)*c)/2", (a + b) * c / 2},
        {"a+b*c", a + b},            // the level ends after its right operand
        {"(a+b+c)", (a + b) + c},
        {"(a+b+c+d)", (a + b) + c},  // the rest is ignored
        {"2a+1", a + 1},             // the later operand replaces the earlier
        {"a b*2", 11.0f * 2},        // spaces go first: the name is "ab"
        {"[a+b)*c", (a + b) * c},    // bracket kinds are not matched
        {"0.5*a", 0.5f * a},
        {".5*a", 0.5f * a},
        {"(0-1)*a", -a},
        {"2-3", -1.0f},              // '-' after a digit ends the number
        {"1.5.2*2", 3.0f},           // the number reads as far as it converts
        {"()a+b", a + b},
        {"lvl1+1", 2.0f},            // digits end a name: the number 1 replaces lvl
        {"nobody*3+1", 0.0f},        // an unknown name yields 0
        {"5", std::nullopt},
        {"a", std::nullopt},
        {"(a+b)", std::nullopt},
        {"2*(a)", std::nullopt},
        {"-1*a", std::nullopt},
        {"a*-1", std::nullopt},
        {"a+", std::nullopt},
        {")", std::nullopt},
        {")a+b", std::nullopt},
        {"()", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"a!b", std::nullopt},
        {"a%b", std::nullopt},
        {"a\t+b", std::nullopt},
    };
    Variables variables;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        // A new equation for each case keeps a tree from an earlier row from standing in for a
        // failed parse.
        DesignerEquation_Algebra equation;
        const bool parsed = equation.ParseEquation(test.text, &variables);
        ASSERT_EQ(parsed, test.value.has_value());
        // The expected value may be read only after a good parse, since an empty optional holds
        // nothing to compare with.
        if (parsed) {
            EXPECT_FLOAT_EQ(equation(), *test.value);
        }
    }
}

TEST(DesignerEquationTest, AlgebraFollowsIeeeAndRejectsOverlongNumbers)
{
    Variables variables;
    DesignerEquation_Algebra equation;
    // Division by zero is no parse error. It shows up when the tree is evaluated: 2/0 is infinite
    // and 0/0 is not a number.
    ASSERT_TRUE(equation.ParseEquation("a/0", &variables));
    EXPECT_TRUE(std::isinf(equation()));
    ASSERT_TRUE(equation.ParseEquation("0/0", &variables));
    EXPECT_TRUE(std::isnan(equation()));

    // Single precision: 16777217 is not a float.
    ASSERT_TRUE(equation.ParseEquation("16777217+0", &variables));
    // 16777217 is 2^24 + 1, halfway between two floats, and rounds to the even one, 16777216. The
    // comparison is exact, so a result kept in double precision would fail.
    EXPECT_EQ(equation(), 16777216.0f);

    // 63 digits are still accepted and 64 are refused. Only the parse is checked, because a number
    // near 1.1e62 is beyond the range of a float.
    const std::string longest(63, '1');
    EXPECT_TRUE(equation.ParseEquation((longest + "*0").c_str(), &variables));
    EXPECT_FALSE(equation.ParseEquation((longest + "1*0").c_str(), &variables));
    // A failing parse leaves no tree; a good one replaces it.
    EXPECT_FALSE(equation.IsParsed());
    // The same object is used after its failed parse, and b*c = 3 * 5 gives 15.
    ASSERT_TRUE(equation.ParseEquation("b*c", &variables));
    EXPECT_FLOAT_EQ(equation(), 15.0f);
}

// The formula is parsed once while both flags are false, and the two results then follow the
// flags. The equation goes back to its variable source when evaluated, so the source has to
// outlive it; here flags is declared first and so destroyed last.
TEST(DesignerEquationTest, VariablesAreAskedAtEveryEvaluation)
{
    Flags flags;
    DesignerEquation_Boolean equation;
    ASSERT_TRUE(equation.ParseEquation("a&!b", &flags));
    flags.a = true;
    EXPECT_TRUE(equation());
    flags.b = true;
    EXPECT_FALSE(equation());
}

TEST(DesignerEquationTest, BooleanFormulas)
{
    struct Case
    {
        const char* text;
        bool a, b, c;
        std::optional<bool> value;
    };
    // Unlike algebra, a lone operand is a whole formula here. For a&b|c with a and c set, the
    // usual precedence would give true, but the result is that of a&b, false. Of the numbers, "10"
    // counts as true while "2" is refused.
    const Case cases[] = {
        {"a", true, false, false, true},
        {"a", false, false, false, false},
        {"!a", false, false, false, true},
        {"!(a&b)", true, true, false, false},
        {"!(a&b)", true, false, false, true},
        {"a&!b", true, false, false, true},
        {"a|b", false, true, false, true},
        {"a&b|c", true, false, true, false}, // a and b; the rest is ignored
        {"1", false, false, false, true},
        {"0", true, true, true, false},
        {"10", false, false, false, true},
        {"2", false, false, false, std::nullopt},
        {"a+b", false, false, false, std::nullopt},
        {")", false, false, false, std::nullopt},
        {"()", false, false, false, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        Flags flags;
        flags.a = test.a;
        flags.b = test.b;
        flags.c = test.c;
        DesignerEquation_Boolean equation;
        const bool parsed = equation.ParseEquation(test.text, &flags);
        ASSERT_EQ(parsed, test.value.has_value());
        if (parsed) {
            EXPECT_EQ(equation(), *test.value);
        }
    }
}

} // namespace GAME
