/*
 * Turns formula text into a postfix program and runs it on a small stack of doubles. Initialize
 * passes the text to Parse, which orders the tokens with an operator stack, and then to Compile,
 * which follows only the number of pending values and stores the program when it balances.
 * Evaluate does no checks of its own on the stack and depends on those made by Compile. For
 * example, "1 + 2 * 3" becomes 1 2 3 * +, which needs three pending values and leaves 7.
 */
#include "Engine/Core/Expression.h"

#include <cmath>
#include <deque>
#include <map>
#include <numbers>
#include <string>

namespace GAME {

namespace {

using Token = Expression::Token;

// These tests use plain ASCII ranges, so they do not depend on the locale and, unlike the <cctype>
// functions, accept negative char values.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

Token MakeOperator(uint32_t op)
{
    Token token;
    token.kind = Token::kOperator;
    token.op = op;
    return token;
}

Token MakeConstant(float value)
{
    Token token;
    token.kind = Token::kConstant;
    token.constant = value;
    return token;
}

Token MakeVariable(uint32_t index)
{
    Token token;
    token.kind = Token::kVariable;
    token.variable = index;
    return token;
}

Token MakeFunctionCall(Expression::Function function)
{
    Token token;
    token.kind = Token::kFunctionCall;
    token.function = function;
    return token;
}

// The kind is tested first because op shares its storage with the other payloads: the bits of a
// function pointer must not be taken for an operator.
bool IsOperator(const Token& token, uint32_t op) { return token.kind == Token::kOperator && token.op == op; }

// The built-in name's operator, or -1.
int BuiltInOperator(const std::string& name)
{
    // The match is exact and case-sensitive, and the caller has already read the whole name, so
    // "Sin" and "pi2" are looked up among the caller's names instead.
    if (name == "abs")
        return Token::kAbs;
    if (name == "sin")
        return Token::kSin;
    if (name == "cos")
        return Token::kCos;
    if (name == "sqrt")
        return Token::kSqrt;
    if (name == "pi")
        return Token::kPi;
    return -1;
}

// Digits with an optional fraction, accumulated in single precision: the
// integer part as value * 10 + digit, the n-th fraction digit times 0.1^n with
// the factor itself kept as a float.
float ReadNumber(const char*& p)
{
    float value = 0.0f;
    while (IsDigit(*p))
        value = value * 10.0f + static_cast<float>(*p++ - '0');
    // For "2.5" the value is 2 here and gains 5 * 0.1. A lone "." reads as 0, and a second point
    // starts a new number, so "1.2.3" yields the two values 1.2 and 0.3 and fails in Compile.
    if (*p == '.') {
        ++p;
        float factor = 0.1f;
        while (IsDigit(*p)) {
            value += static_cast<float>(*p++ - '0') * factor;
            factor *= 0.1f;
        }
    }
    return value;
}

} // namespace

bool Expression::Initialize(const char* text, const char* const* variableNames, int variableCount,
                            const Function* functions, const char* const* functionNames, int functionCount)
{
    code.clear();
    code.shrink_to_fit();
    readsVariables = false;
    if (text == nullptr)
        return false;

    std::vector<Token> postfix;
    if (!Parse(text, variableNames, variableCount, functions, functionNames, functionCount, postfix))
        return false;
    return Compile(postfix);
}

bool Expression::Parse(const char* text, const char* const* variableNames, int variableCount,
                       const Function* functions, const char* const* functionNames, int functionCount,
                       std::vector<Token>& postfix) const
{
    // emplace leaves an existing entry alone, which is how the first of two equal names wins. A
    // skipped null name still uses up its index, so the later names keep matching their places in
    // the array given to Evaluate.
    std::map<std::string, uint32_t, std::less<>> variables;
    if (variableNames != nullptr)
        for (int i = 0; i < variableCount; ++i)
            if (variableNames[i] != nullptr)
                variables.emplace(variableNames[i], static_cast<uint32_t>(i));

    std::map<std::string, Function, std::less<>> callables;
    if (functions != nullptr && functionNames != nullptr)
        for (int i = 0; i < functionCount; ++i)
            if (functionNames[i] != nullptr && functions[i] != nullptr)
                callables.emplace(functionNames[i], functions[i]);

    // The bottom parenthesis stands for the whole formula; it is never matched
    // by a ")" of the text.
    std::deque<Token> operators;
    // It also ends the popping loops below, which therefore need no test for an empty stack.
    operators.push_back(MakeOperator(Token::kOpenParenthesis));
    auto popToOutput = [&] {
        postfix.push_back(operators.back());
        operators.pop_back();
    };

    // Only the branch for + and - reads this flag, to tell a sign from a binary operator. Missing
    // or surplus operands are not noticed here; Compile finds them by counting.
    bool operandExpected = true;
    const char* p = text;
    while (*p != '\0') {
        const char c = *p;
        if (IsSpace(c)) {
            ++p;
        } else if (IsDigit(c) || c == '.') {
            postfix.push_back(MakeConstant(ReadNumber(p)));
            operandExpected = false;
        } else if (IsLetter(c)) {
            const char* start = p;
            while (IsNameChar(*p))
                ++p;
            const std::string name(start, p);
            const int builtIn = BuiltInOperator(name);
            if (builtIn == Token::kPi) {
                // pi waits on the operator stack although it is a value. It lies above the
                // operator it belongs to and so is popped first: "2 * pi" gives 2 pi *.
                operators.push_back(MakeOperator(Token::kPi));
                operandExpected = false;
            } else if (builtIn >= 0) {
                // A prefix function pops nothing, since its operand is still to come. Nested ones
                // come off innermost first: "sin cos 0" gives 0 cos sin.
                operators.push_back(MakeOperator(static_cast<uint32_t>(builtIn)));
                operandExpected = true;
            } else if (auto variable = variables.find(name); variable != variables.end()) {
                postfix.push_back(MakeVariable(variable->second));
                operandExpected = false;
            } else if (auto callable = callables.find(name); callable != callables.end()) {
                // Unlike the built-in functions, an operator is expected after
                // a caller's function, as after a variable: "2 f - 1" is
                // f(2) - 1, and "f - 1" leaves f without its operand.
                operators.push_back(MakeFunctionCall(callable->second));
                operandExpected = false;
            } else {
                return false;
            }
        } else if (c == '(') {
            ++p;
            operators.push_back(MakeOperator(Token::kOpenParenthesis));
            operandExpected = true;
        } else if (c == ')') {
            ++p;
            while (!IsOperator(operators.back(), Token::kOpenParenthesis))
                popToOutput();
            // With only the bottom entry left, this ")" has no partner, as in "2)".
            if (operators.size() == 1)
                return false;
            // A function or sign in front of the group stays on the stack until a later operator
            // or the end pops it: "sin (x) * 2" gives x sin 2 *.
            operators.pop_back();
            operandExpected = false;
        } else if (c == '*' || c == '/') {
            ++p;
            // Everything except a parenthesis, + and - binds at least as tightly and is output
            // first. Popping an equal operator too makes the chain left-associative: "8 / 4 / 2"
            // gives 8 4 / 2 /, which is 1.
            while (!IsOperator(operators.back(), Token::kOpenParenthesis) &&
                   !IsOperator(operators.back(), Token::kAdd) &&
                   !IsOperator(operators.back(), Token::kSubtract))
                popToOutput();
            operators.push_back(MakeOperator(c == '*' ? Token::kMultiply : Token::kDivide));
            operandExpected = true;
        } else if (c == '+' || c == '-') {
            ++p;
            // A sign leaves the flag set, so signs can be repeated: "2 - -3" gives 2 3 negate
            // subtract, which is 5. A unary plus emits nothing.
            if (operandExpected) {
                if (c == '-')
                    operators.push_back(MakeOperator(Token::kNegate));
            } else {
                // Binary + and - bind loosest, so all that is pending since the last open
                // parenthesis goes out first: "8 - 3 - 2" gives 8 3 - 2 -, which is 3.
                while (!IsOperator(operators.back(), Token::kOpenParenthesis))
                    popToOutput();
                operators.push_back(MakeOperator(c == '+' ? Token::kAdd : Token::kSubtract));
                operandExpected = true;
            }
        } else {
            return false;
        }
    }

    while (!IsOperator(operators.back(), Token::kOpenParenthesis))
        popToOutput();
    // A "(" of the text left open would keep the operators below it out of
    // the program ("-(3" would give 3).
    return operators.size() == 1;
}

// Walks the program with a count in place of the values: for 2 3 + the depth goes 1, 2, 1. The
// members are written only after the last check, so a failure leaves the object as Initialize
// cleared it.
bool Expression::Compile(const std::vector<Token>& postfix)
{
    int depth = 0;
    bool variablesRead = false;
    for (const Token& token : postfix) {
        switch (token.kind) {
        case Token::kConstant:
            // The limit concerns values pending together, not the length of the formula. A flat
            // sum of nine ones never exceeds two, while "1+(1+(1+..." with nine ones needs nine
            // and is refused.
            if (depth == kMaxDepth)
                return false;
            ++depth;
            break;
        case Token::kVariable:
            if (depth == kMaxDepth)
                return false;
            ++depth;
            variablesRead = true;
            break;
        case Token::kFunctionCall:
            // A call replaces the top value with its result, so it needs one value and leaves the
            // depth unchanged.
            if (depth == 0)
                return false;
            break;
        case Token::kOperator:
            switch (token.op) {
            case Token::kAdd:
            case Token::kSubtract:
            case Token::kMultiply:
            case Token::kDivide:
                // Two operands are replaced by one result, a net loss of one.
                if (depth < 2)
                    return false;
                --depth;
                break;
            case Token::kNegate:
            case Token::kAbs:
            case Token::kSin:
            case Token::kCos:
            case Token::kSqrt:
                if (depth == 0)
                    return false;
                break;
            case Token::kPi:
                if (depth == kMaxDepth)
                    return false;
                ++depth;
                break;
            default:
                return false;
            }
            break;
        default:
            return false;
        }
    }
    // An empty formula, or values left beside the result ("2 3"), has no one
    // answer.
    if (depth != 1)
        return false;

    code = postfix;
    code.shrink_to_fit();
    // Recorded so that Evaluate accepts a null array for a formula made of constants only.
    readsVariables = variablesRead;
    return true;
}

float Expression::Evaluate(const float* variables) const
{
    if (code.empty() || (readsVariables && variables == nullptr))
        return 0.0f;

    // Compile has checked every depth, so the stack neither under- nor
    // overflows here.
    double stack[kMaxDepth];
    // top is the number of values held; the newest one is at stack[top - 1].
    int top = 0;
    for (const Token& token : code) {
        switch (token.kind) {
        case Token::kConstant:
            // Constants and variables are floats widened to double, so intermediate results are
            // carried in double precision.
            stack[top++] = token.constant;
            break;
        case Token::kVariable:
            stack[top++] = variables[token.variable];
            break;
        case Token::kFunctionCall:
            // The argument goes to the function as a float.
            stack[top - 1] = token.function(static_cast<float>(stack[top - 1]));
            break;
        case Token::kOperator:
            switch (token.op) {
            case Token::kAdd:
                // After the decrement stack[top] is the right operand and stack[top - 1] the left
                // one, which receives the result. The order matters for - and /: 8 3 - gives 5.
                --top;
                stack[top - 1] += stack[top];
                break;
            case Token::kSubtract:
                --top;
                stack[top - 1] -= stack[top];
                break;
            case Token::kMultiply:
                --top;
                stack[top - 1] *= stack[top];
                break;
            case Token::kDivide:
                --top;
                // A zero divisor is not caught: with IEEE doubles the result is an infinity or a
                // NaN, which is carried on through the formula.
                stack[top - 1] /= stack[top];
                break;
            case Token::kNegate:
                stack[top - 1] = -stack[top - 1];
                break;
            case Token::kAbs:
                stack[top - 1] = std::fabs(stack[top - 1]);
                break;
            case Token::kSin:
                stack[top - 1] = std::sin(stack[top - 1]);
                break;
            case Token::kCos:
                stack[top - 1] = std::cos(stack[top - 1]);
                break;
            case Token::kSqrt:
                stack[top - 1] = std::sqrt(stack[top - 1]);
                break;
            case Token::kPi:
                stack[top++] = std::numbers::pi;
                break;
            default:
                break;
            }
            break;
        }
    }
    // Compile accepted the program only with a final depth of one, so the result is the single
    // value left at the bottom.
    return static_cast<float>(stack[0]);
}

} // namespace GAME
