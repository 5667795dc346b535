#pragma once

#include <memory>
#include <string>

namespace GAME {

// The owner of a designer formula supplies its named variables through this
// interface, asked once per variable and evaluation. True when the name is
// known (the value written), false otherwise (the value untouched).
template <class T>
class EquationInterface
{
public:
    virtual ~EquationInterface() = default;
    virtual bool GetDesignerVariable(const char* name, T& value) = 0;
};

using EquationInterface_Algebra = EquationInterface<float>;

template <class T>
class EqUnaryOperator
{
public:
    virtual ~EqUnaryOperator() = default;
    virtual T Apply(T value) const = 0;
};

// A node of a parsed formula; owns its optional prefix operator.
template <class T>
class EqNode
{
public:
    virtual ~EqNode() = default;

    // The node's value with its prefix applied.
    T Evaluate()
    {
        const T value = EvaluateNode();
        return unary ? unary->Apply(value) : value;
    }

    void SetUnary(std::unique_ptr<EqUnaryOperator<T>> op) { unary = std::move(op); }

protected:
    virtual T EvaluateNode() = 0;

private:
    std::unique_ptr<EqUnaryOperator<T>> unary;
};

template <class T>
class EqConstant : public EqNode<T>
{
public:
    explicit EqConstant(T value) : value(value) {}

protected:
    T EvaluateNode() override { return value; }

private:
    T value;
};

template <class T>
class EqVariable : public EqNode<T>
{
public:
    EqVariable(EquationInterface<T>* source, std::string name) : source(source), name(std::move(name)) {}

protected:
    // A name the source does not know yields zero.
    T EvaluateNode() override
    {
        T value{};
        if (source == nullptr || !source->GetDesignerVariable(name.c_str(), value))
            return T{};
        return value;
    }

private:
    EquationInterface<T>* source;
    std::string name;
};

// A binary operator: one subclass per operator character.
template <class T>
class EqOperator : public EqNode<T>
{
public:
    void SetLeft(std::unique_ptr<EqNode<T>> node) { left = std::move(node); }
    void SetRight(std::unique_ptr<EqNode<T>> node) { right = std::move(node); }
    bool HasRight() const { return right != nullptr; }

protected:
    T Left() { return left->Evaluate(); }
    T Right() { return right->Evaluate(); }

private:
    std::unique_ptr<EqNode<T>> right;
    std::unique_ptr<EqNode<T>> left;
};

// A designer formula from a record, parsed once into a tree and evaluated
// against the variables of its source. There is no precedence: one level of
// brackets holds one operator, and a level ends after its right operand (see
// BuildEquationTree).
template <class T>
class DesignerEquation
{
public:
    DesignerEquation() = default;
    virtual ~DesignerEquation() = default;

    DesignerEquation(const DesignerEquation&) = delete;
    DesignerEquation& operator=(const DesignerEquation&) = delete;

    // Replaces the tree by the tree of the text; false when the text does not
    // parse (the equation must then not be evaluated).
    bool ParseEquation(const char* text, EquationInterface<T>* source);

    // Only on an equation whose last parse succeeded.
    T operator()() { return root->Evaluate(); }
    bool IsParsed() const { return root != nullptr; }

    virtual bool IsOpenParenthetical(char c) const = 0;
    virtual bool IsClosedParenthetical(char c) const = 0;
    virtual bool IsOperator(char c) const = 0;
    virtual bool IsUnaryOperator(char c) const = 0;
    virtual bool IsNumeric(char c) const = 0;
    virtual bool IsAlphaCharacter(char c) const = 0;

    // The longest number text read; a longer one fails the parse.
    static constexpr size_t kMaxNumberLength = 63;

protected:
    virtual std::unique_ptr<EqOperator<T>> SpawnOperator(char c) const = 0;
    virtual std::unique_ptr<EqUnaryOperator<T>> SpawnUnaryOperator(char c) const = 0;
    virtual std::unique_ptr<EqNode<T>> SpawnConstant(float value) const = 0;

    bool BuildEquationTree(const char*& cursor, std::unique_ptr<EqOperator<T>>& out, EquationInterface<T>* source);
    // False for a number text longer than kMaxNumberLength.
    bool TokenizeReal(const char*& cursor, float& value) const;
    void TokenizeString(const char*& cursor, std::string& out) const;

private:
    std::unique_ptr<EqOperator<T>> root;
};

// Arithmetic formulas: + - * / ^, decimal numbers and names.
class DesignerEquation_Algebra : public DesignerEquation<float>
{
public:
    bool IsOpenParenthetical(char c) const override;
    bool IsClosedParenthetical(char c) const override;
    bool IsOperator(char c) const override;
    bool IsUnaryOperator(char c) const override;
    bool IsNumeric(char c) const override;
    bool IsAlphaCharacter(char c) const override;

protected:
    std::unique_ptr<EqOperator<float>> SpawnOperator(char c) const override;
    std::unique_ptr<EqUnaryOperator<float>> SpawnUnaryOperator(char c) const override;
    std::unique_ptr<EqNode<float>> SpawnConstant(float value) const override;
};

// Logical formulas: & |, the prefix !, the digits 0 and 1 and names.
class DesignerEquation_Boolean : public DesignerEquation<bool>
{
public:
    bool IsOpenParenthetical(char c) const override;
    bool IsClosedParenthetical(char c) const override;
    bool IsOperator(char c) const override;
    bool IsUnaryOperator(char c) const override;
    bool IsNumeric(char c) const override;
    bool IsAlphaCharacter(char c) const override;

protected:
    std::unique_ptr<EqOperator<bool>> SpawnOperator(char c) const override;
    std::unique_ptr<EqUnaryOperator<bool>> SpawnUnaryOperator(char c) const override;
    std::unique_ptr<EqNode<bool>> SpawnConstant(float value) const override;
};

extern template class DesignerEquation<float>;
extern template class DesignerEquation<bool>;

} // namespace GAME
