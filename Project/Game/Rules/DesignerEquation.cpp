/*
 * Turns the text of a designer formula into a tree of nodes, in an arithmetic and a logical
 * dialect. ParseEquation strips the spaces and hands a cursor to BuildEquationTree, which calls
 * itself at an opening bracket, so that one call builds one level: a left operand, an operator and
 * a right operand. The dialect classes decide through their virtual character tests what a
 * character means, and create the matching nodes. Variables are not looked up while parsing: their
 * nodes keep the source pointer and ask it on evaluation, so the source must outlive the tree.
 */
#include "Game/Rules/DesignerEquation.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace GAME {

namespace {

bool IsAsciiLetter(char c)
{
    // The "C" locale's letters: record texts are read the same on every machine.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class EqAdd : public EqOperator<float>
{
protected:
    float EvaluateNode() override { return Left() + Right(); }
};

class EqSubtract : public EqOperator<float>
{
protected:
    float EvaluateNode() override { return Left() - Right(); }
};

class EqMultiply : public EqOperator<float>
{
protected:
    float EvaluateNode() override { return Left() * Right(); }
};

class EqDivide : public EqOperator<float>
{
protected:
    // A zero divisor gives the IEEE result (an infinity, or NaN for 0/0).
    float EvaluateNode() override { return Left() / Right(); }
};

class EqPower : public EqOperator<float>
{
protected:
    float EvaluateNode() override { return std::pow(Left(), Right()); }
};

// When the left side is false the right subtree is not evaluated, and the source is not asked for
// its variables.
class EqAnd : public EqOperator<bool>
{
protected:
    bool EvaluateNode() override { return Left() && Right(); }
};

class EqOr : public EqOperator<bool>
{
protected:
    bool EvaluateNode() override { return Left() || Right(); }
};

// The top of a level that holds a single operand.
class EqPassThrough : public EqOperator<bool>
{
protected:
    bool EvaluateNode() override { return Left(); }
};

class EqNot : public EqUnaryOperator<bool>
{
public:
    bool Apply(bool value) const override { return !value; }
};

} // namespace

// The old tree is dropped first, so a failed parse leaves IsParsed() false instead of keeping the
// previous formula. A null source is accepted: the variables then evaluate to zero.
template <class T>
bool DesignerEquation<T>::ParseEquation(const char* text, EquationInterface<T>* source)
{
    root.reset();
    if (text == nullptr)
        return false;
    // With the spaces gone the scans need not skip them; "1 2" reads as 12. A tab stays in and
    // fails the parse when an operand is read there.
    std::string compact;
    for (const char* c = text; *c != '\0'; ++c)
        if (*c != ' ')
            compact.push_back(*c);
    const char* cursor = compact.c_str();
    std::unique_ptr<EqOperator<T>> tree;
    // A text such as ")" returns true without a tree, hence the second test.
    if (!BuildEquationTree(cursor, tree, source) || tree == nullptr)
        return false;
    root = std::move(tree);
    return true;
}

// Builds one bracket level. The cursor is shared by reference with the nested calls, so when one
// returns it stands behind what that level consumed. In "(a+b)*2" the nested call takes a+b and
// the closing bracket, and the outer level goes on with '*'. As a level ends after its right
// operand, "2+3*4" gives 5, while "2+(3*4)" gives 14.
template <class T>
bool DesignerEquation<T>::BuildEquationTree(const char*& cursor, std::unique_ptr<EqOperator<T>>& out,
                                            EquationInterface<T>* source)
{
    if (*cursor == '\0')
        return false;

    // Reads one operand (or a prefix) at the cursor into `operand`.
    auto readOperand = [&](std::unique_ptr<EqNode<T>>& operand, std::unique_ptr<EqUnaryOperator<T>>& prefix,
                           bool& closed) -> bool {
        const char c = *cursor;
        closed = false;
        if (IsOpenParenthetical(c)) {
            ++cursor;
            std::unique_ptr<EqOperator<T>> nested;
            if (!BuildEquationTree(cursor, nested, source))
                return false;
            operand = std::move(nested);
        } else if (IsClosedParenthetical(c)) {
            ++cursor;
            closed = true;
        } else if (IsNumeric(c)) {
            float value = 0.0f;
            if (!TokenizeReal(cursor, value))
                return false;
            operand = SpawnConstant(value);
            if (operand == nullptr)
                return false;
        } else if (IsAlphaCharacter(c)) {
            std::string name;
            TokenizeString(cursor, name);
            operand = std::make_unique<EqVariable<T>>(source, std::move(name));
        } else if (IsUnaryOperator(c)) {
            // A prefix is kept aside and leaves the operand as it is, so the scan goes round again
            // for the operand behind it.
            prefix = SpawnUnaryOperator(c);
            ++cursor;
        } else {
            return false;
        }
        return true;
    };

    // Left scan.
    std::unique_ptr<EqNode<T>> left;
    std::unique_ptr<EqUnaryOperator<T>> prefix;
    bool singleOperand = false;
    while (!IsOperator(*cursor)) {
        bool closed = false;
        if (!readOperand(left, prefix, closed))
            return false;
        if (closed) {
            if (left == nullptr)
                return true;
            // The closing bracket is already consumed, so the cursor may stand on the operator of
            // the outer level, as in "(a)&b". The flag keeps this level from taking that '&' as
            // its own.
            singleOperand = true;
            break;
        }
        if (*cursor == '\0')
            break;
    }
    if (left == nullptr)
        return false;
    if (prefix)
        left->SetUnary(std::move(prefix));

    if (singleOperand || *cursor == '\0') {
        // '1' is not an operator character in either dialect; here it requests the node for a lone
        // operand. Only the logical dialect supplies one, so "a" parses there and fails as an
        // arithmetic formula.
        std::unique_ptr<EqOperator<T>> passThrough = SpawnOperator('1');
        if (passThrough == nullptr)
            return false;
        passThrough->SetLeft(std::move(left));
        out = std::move(passThrough);
        return true;
    }

    // Binary operator.
    std::unique_ptr<EqOperator<T>> op = SpawnOperator(*cursor);
    if (op == nullptr)
        return false;
    op->SetLeft(std::move(left));
    ++cursor;
    if (*cursor == '\0')
        return false;

    // Right scan: an operator character ends it without being consumed, a
    // closing bracket ends it and the level.
    std::unique_ptr<EqNode<T>> right;
    std::unique_ptr<EqUnaryOperator<T>> rightPrefix;
    while (!IsOperator(*cursor)) {
        bool closed = false;
        if (!readOperand(right, rightPrefix, closed))
            return false;
        // The end of the text also closes the level, so "2*(a+b" parses without its last bracket.
        if (closed || *cursor == '\0')
            break;
    }
    if (right == nullptr)
        return false;
    if (rightPrefix)
        right->SetUnary(std::move(rightPrefix));
    op->SetRight(std::move(right));
    out = std::move(op);
    return true;
}

template <class T>
bool DesignerEquation<T>::TokenizeReal(const char*& cursor, float& value) const
{
    char buffer[kMaxNumberLength + 1] = {};
    size_t length = 0;
    while (IsNumeric(*cursor)) {
        // The minus counts as numeric, so "5-3" needs this check to stop after 5 and leave the
        // minus to be read as the operator.
        if (*cursor == '-' && length > 0)
            break;
        if (length == kMaxNumberLength)
            return false;
        buffer[length++] = *cursor++;
    }
    // As atof in the "C" locale: the longest leading number, 0 when there is none.
    double number = 0.0;
    const char* begin = buffer;
    if (begin[0] == '.' || (begin[0] == '-' && begin[1] == '.')) {
        // from_chars wants a digit before the point; "0.5" reads as ".5" does.
        std::string withZero(buffer);
        withZero.insert(withZero[0] == '-' ? 1 : 0, "0");
        if (std::from_chars(withZero.data(), withZero.data() + withZero.size(), number).ec != std::errc())
            number = 0.0;
    } else if (std::from_chars(begin, begin + length, number).ec != std::errc()) {
        number = 0.0;
    }
    value = static_cast<float>(number);
    return true;
}

template <class T>
void DesignerEquation<T>::TokenizeString(const char*& cursor, std::string& out) const
{
    out.reserve(32);
    while (IsAlphaCharacter(*cursor))
        out.push_back(*cursor++);
}

// The member templates are defined in this source file and the header declares these two instances
// extern, so another value type needs its own line here to link.
template class DesignerEquation<float>;
template class DesignerEquation<bool>;

bool DesignerEquation_Algebra::IsOpenParenthetical(char c) const
{
    return c == '(' || c == '[';
}

// The kind of bracket is not compared with the opening one: "(a+b]*2" parses like "(a+b)*2".
bool DesignerEquation_Algebra::IsClosedParenthetical(char c) const
{
    return c == ')' || c == ']';
}

// A character added here also needs a case in SpawnOperator, otherwise the parse fails at it.
bool DesignerEquation_Algebra::IsOperator(char c) const
{
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}

bool DesignerEquation_Algebra::IsUnaryOperator(char) const
{
    return false;
}

bool DesignerEquation_Algebra::IsNumeric(char c) const
{
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool DesignerEquation_Algebra::IsAlphaCharacter(char c) const
{
    return IsAsciiLetter(c) || c == '_';
}

std::unique_ptr<EqOperator<float>> DesignerEquation_Algebra::SpawnOperator(char c) const
{
    switch (c) {
    case '+':
        return std::make_unique<EqAdd>();
    case '-':
        return std::make_unique<EqSubtract>();
    case '*':
        return std::make_unique<EqMultiply>();
    case '/':
        return std::make_unique<EqDivide>();
    case '^':
        return std::make_unique<EqPower>();
    default:
        return nullptr;
    }
}

std::unique_ptr<EqUnaryOperator<float>> DesignerEquation_Algebra::SpawnUnaryOperator(char) const
{
    return nullptr;
}

std::unique_ptr<EqNode<float>> DesignerEquation_Algebra::SpawnConstant(float value) const
{
    return std::make_unique<EqConstant<float>>(value);
}

bool DesignerEquation_Boolean::IsOpenParenthetical(char c) const
{
    return c == '(' || c == '[';
}

bool DesignerEquation_Boolean::IsClosedParenthetical(char c) const
{
    return c == ')' || c == ']';
}

bool DesignerEquation_Boolean::IsOperator(char c) const
{
    return c == '&' || c == '|';
}

bool DesignerEquation_Boolean::IsUnaryOperator(char c) const
{
    return c == '!';
}

bool DesignerEquation_Boolean::IsNumeric(char c) const
{
    return c == '0' || c == '1';
}

bool DesignerEquation_Boolean::IsAlphaCharacter(char c) const
{
    return IsAsciiLetter(c) || c == '_';
}

std::unique_ptr<EqOperator<bool>> DesignerEquation_Boolean::SpawnOperator(char c) const
{
    switch (c) {
    case '&':
        return std::make_unique<EqAnd>();
    case '|':
        return std::make_unique<EqOr>();
    case '1':
        return std::make_unique<EqPassThrough>();
    default:
        return nullptr;
    }
}

std::unique_ptr<EqUnaryOperator<bool>> DesignerEquation_Boolean::SpawnUnaryOperator(char c) const
{
    if (c == '!')
        return std::make_unique<EqNot>();
    return nullptr;
}

// TokenizeReal takes a whole run of 0 and 1, so "10" arrives as 10 and counts as true; only values
// within 0.00001 of zero are false.
std::unique_ptr<EqNode<bool>> DesignerEquation_Boolean::SpawnConstant(float value) const
{
    return std::make_unique<EqConstant<bool>>(!(value > -0.00001f && value < 0.00001f));
}

} // namespace GAME
