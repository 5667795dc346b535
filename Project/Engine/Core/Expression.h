#pragma once

#include <cstdint>
#include <vector>

namespace GAME {

// A short arithmetic formula over named float variables and named one-argument
// functions, checked and compiled once by Initialize and evaluated as often as
// needed with an array of variable values.
//
// The language: numbers (digits with an optional fraction, no exponent),
// variables, + - * /, unary minus, parentheses, the functions abs, sin, cos,
// sqrt and the caller's functions (which bind tighter than * and / and apply
// to the next operand or parenthesised group: "sin x * 2" is (sin x) * 2), and
// the constant pi. After a caller's function name an operator is expected, as
// after a variable, so a sign there is binary: "2 f - 1" is f(2) - 1, while
// "f -x" leaves f without its operand and fails. At most eight values may be pending at any point of the
// evaluation, as on the floating-point register stack the formulas were made
// for.
//
// The compiled form is the checked postfix program, run by a small fixed-size
// value stack: evaluation allocates nothing and re-checks nothing.
class Expression {
public:
    using Function = float (*)(float);

    // Most values pending at once during an evaluation.
    static constexpr int kMaxDepth = 8;

    // One step of the postfix program.
    struct Token {
        enum Kind : uint32_t { kOperator = 0, kConstant = 1, kVariable = 2, kFunctionCall = 3 };
        enum Operator : uint32_t {
            kAdd = 0,
            kSubtract = 1,
            kMultiply = 2,
            kDivide = 3,
            kNegate = 4,
            kAbs = 5,
            kSin = 6,
            kCos = 7,
            kSqrt = 8,
            kPi = 9,
            kOpenParenthesis = 10, // only on the parser's operator stack
        };

        Kind kind = kOperator;
        union {
            uint32_t op;
            float constant;
            uint32_t variable;
            Function function;
        };

        Token() : op(kAdd) {}
    };

    Expression() = default;
    virtual ~Expression() = default;

    // Drops any previous program, then parses and compiles `text`. The
    // variables are named in the order of the values Evaluate will be given;
    // functions[i] is called by functionNames[i]. Of two equal names the first
    // counts; a null name, or a function whose pointer is null, is not
    // entered; the built-in names hide variables and functions of the same
    // name. False (and nothing kept) for an
    // unknown name, an unexpected character, an unmatched parenthesis, more
    // than eight pending values, an operator or function without its operand,
    // or a formula that does not leave exactly one value.
    bool Initialize(const char* text, const char* const* variableNames, int variableCount,
                    const Function* functions, const char* const* functionNames, int functionCount);

    // The value of the formula for these variable values (one per variable
    // name given to Initialize); 0 when nothing is compiled, or when the
    // formula reads variables and `variables` is null.
    float Evaluate(const float* variables) const;

    bool IsCompiled() const { return !code.empty(); }

private:
    bool Parse(const char* text, const char* const* variableNames, int variableCount,
               const Function* functions, const char* const* functionNames, int functionCount,
               std::vector<Token>& postfix) const;
    bool Compile(const std::vector<Token>& postfix);

    std::vector<Token> code;   // the checked postfix program; empty when nothing is compiled
    bool readsVariables = false;
};

} // namespace GAME
