#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Expression.h"

namespace GAME {
namespace {

float Twice(float value) { return value * 2.0f; }
float Square(float value) { return value * value; }
float FractionPart(float value) { return value - static_cast<float>(static_cast<int>(value)); }

const char* const kVariableNames[] = {"x", "y", "e3", "pi", "long_name2"};
const float kValues[] = {3.0f, -2.0f, 7.0f, 100.0f, 0.25f};
const Expression::Function kFunctions[] = {Twice, Square, FractionPart, Twice};
const char* const kFunctionNames[] = {"twice", "sq", "frac", "sin"};

bool Compile(Expression& expression, const std::string& text)
{
    return expression.Initialize(text.c_str(), kVariableNames, 5, kFunctions, kFunctionNames, 4);
}

struct Formula {
    const char* text;
    float expected;
};

TEST(Expression, EvaluatesWithPrecedenceAndAssociativity)
{
    const float pi = std::numbers::pi_v<float>;
    const Formula formulas[] = {
        {"2 + 3 * 4", 14.0f},
        {"(2 + 3) * 4", 20.0f},
        {"10 - 4 - 3", 3.0f},
        {"8 / 4 / 2", 1.0f},
        {"12 / 3 * 2", 8.0f},
        {"-x * 2", -6.0f},
        {"-2 * 3 + 1", -5.0f},
        {"2 * -3 * 4", -24.0f},
        {"2 - -3", 5.0f},
        {"+x - +1", 2.0f},
        {"--x", 3.0f},
        {"-(x + 1)", -4.0f},
        {"sqrt 16 + 1", 5.0f},
        {"sqrt(9 + 7)", 4.0f},
        {"abs y * 3", 6.0f},
        {"abs -2.5", 2.5f},
        {"cos 0 + sin 0", 1.0f},
        {"sin x * 2", static_cast<float>(std::sin(3.0) * 2.0)},
        {"2*pi", 2.0f * pi},
        {"pi*2", 2.0f * pi},
        {"pi", pi},
        {"cos pi", -1.0f},
        {".5", 0.5f},
        {"1.25 + 0.", 1.25f},
        {"x*y/(x+y)", -6.0f},
        {"long_name2 * 4", 1.0f},
        {"e3", 7.0f},
        {"((((((((x))))))))", 3.0f},
        {"\t x \n+ \r1 ", 4.0f},
    };
    for (const Formula& formula : formulas) {
        Expression expression;
        ASSERT_TRUE(Compile(expression, formula.text)) << formula.text;
        EXPECT_FLOAT_EQ(expression.Evaluate(kValues), formula.expected) << formula.text;
    }
}

TEST(Expression, CallerFunctionsApplyToTheNextOperand)
{
    const Formula formulas[] = {
        {"twice x + 1", 7.0f},
        {"twice(x + 1)", 8.0f},
        {"sq twice x", 36.0f},
        {"twice(-x)", -6.0f},
        // A sign after a caller's function is binary: the function takes
        // the operand before the sign.
        {"2 twice - 1", 3.0f},
        {"x twice + y", 4.0f},
        {"1 + 2 sq * 3", 13.0f},
        {"1 - sq y", -3.0f},
        {"frac 2.75", 0.75f},
        // "sin" is the built-in even when a caller function has that name.
        {"sin 0", 0.0f},
    };
    for (const Formula& formula : formulas) {
        Expression expression;
        ASSERT_TRUE(Compile(expression, formula.text)) << formula.text;
        EXPECT_FLOAT_EQ(expression.Evaluate(kValues), formula.expected) << formula.text;
    }
}

TEST(Expression, NumbersAccumulateInSinglePrecision)
{
    // The n-th fraction digit is scaled by a float factor that is itself
    // multiplied by 0.1f per digit; by the seventh digit the factor has drifted
    // and the result is not the float nearest to 1e-7.
    float factor = 0.1f;
    for (int i = 1; i < 7; ++i)
        factor *= 0.1f;
    Expression expression;
    ASSERT_TRUE(Compile(expression, "0.0000001"));
    EXPECT_EQ(expression.Evaluate(kValues), factor);
    EXPECT_NE(expression.Evaluate(kValues), 1e-7f);

    // The integer part is a float too.
    ASSERT_TRUE(Compile(expression, "16777217"));
    EXPECT_EQ(expression.Evaluate(kValues), 16777216.0f);
}

TEST(Expression, InvalidFormulasLeaveNothingCompiled)
{
    const char* const invalid[] = {
        "",                                   // no value
        "   ",
        "1e3",                                // no exponent: "e" is an unknown name
        "z + 1",                              // unknown name
        "x # 2",                              // unexpected character
        "2 ^ 3",
        "_x",                                 // a name starts with a letter
        "x)",                                 // unmatched ")"
        "(x + 1))",
        "(x + 1",                             // "(" never closed
        "-(3",
        "2 * (3 + 4",
        "2 +",                                // operator without operands
        "* 2",
        "sin",
        "twice",
        "twice - 1",                          // a sign after a caller's function is binary
        "twice -x",
        "2 3",                                // values left beside the result
        "x (y)",
        "pi 2",
        "1+(2+(3+(4+(5+(6+(7+(8+9)))))))",    // nine values pending at once
        "pi+(1+(2+(3+(4+(5+(6+(7+pi)))))))",
    };
    for (const char* text : invalid) {
        Expression expression;
        ASSERT_TRUE(Compile(expression, "x + 1"));
        EXPECT_FALSE(Compile(expression, text)) << text;
        EXPECT_FALSE(expression.IsCompiled()) << text;
        EXPECT_EQ(expression.Evaluate(kValues), 0.0f) << text;
    }

    // Eight pending values are the limit, not beyond it.
    Expression expression;
    ASSERT_TRUE(Compile(expression, "1+(2+(3+(4+(5+(6+(7+8))))))"));
    EXPECT_EQ(expression.Evaluate(kValues), 36.0f);
    EXPECT_FALSE(expression.Initialize(nullptr, nullptr, 0, nullptr, nullptr, 0));
}

TEST(Expression, VariablesAreReadFromEachCallsArray)
{
    Expression expression;
    EXPECT_EQ(expression.Evaluate(kValues), 0.0f); // nothing compiled yet
    ASSERT_TRUE(Compile(expression, "x * 10 + y"));
    const float first[] = {1.0f, 2.0f};
    const float second[] = {-4.0f, 0.5f};
    EXPECT_EQ(expression.Evaluate(first), 12.0f);
    EXPECT_EQ(expression.Evaluate(second), -39.5f);
    EXPECT_EQ(expression.Evaluate(nullptr), 0.0f);

    // A formula without variables needs no array.
    ASSERT_TRUE(Compile(expression, "3 / 4"));
    EXPECT_EQ(expression.Evaluate(nullptr), 0.75f);
}

TEST(Expression, EveryVariableIsAddressableWhateverItsIndex)
{
    // Far more variables than a one-byte offset could reach.
    std::vector<std::string> names;
    std::vector<const char*> namePointers;
    std::vector<float> values;
    for (int i = 0; i < 300; ++i) {
        names.push_back("v" + std::to_string(i));
        values.push_back(static_cast<float>(i) * 0.5f);
    }
    for (const std::string& name : names)
        namePointers.push_back(name.c_str());

    Expression expression;
    ASSERT_TRUE(expression.Initialize("v0 + v31 + v32 + v64 + v299", namePointers.data(), 300, nullptr, nullptr, 0));
    EXPECT_EQ(expression.Evaluate(values.data()), (0 + 31 + 32 + 64 + 299) * 0.5f);
}

TEST(Expression, NullOrDuplicateNamesAreHandled)
{
    const char* const names[] = {nullptr, "a", "a"};
    const float values[] = {1.0f, 2.0f, 3.0f};
    const Expression::Function functions[] = {nullptr, Twice};
    const char* const functionNames[] = {"f", nullptr};

    Expression expression;
    ASSERT_TRUE(expression.Initialize("a", names, 3, functions, functionNames, 2));
    EXPECT_EQ(expression.Evaluate(values), 2.0f); // the first "a" counts
    // A function without an address is never called.
    EXPECT_FALSE(expression.Initialize("f 1", names, 3, functions, functionNames, 2));
    EXPECT_FALSE(expression.Initialize("a", names, -1, functions, functionNames, 2));
}

} // namespace
} // namespace GAME
