// A designer formula evaluated as the rules do, against the engine's compiled
// expression of the same formula. Neither allocates per evaluation.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Engine/Core/Expression.h"
#include "Game/Rules/DesignerEquation.h"

namespace {

// Both sides parse this one string; a new variable in it needs a branch in GetDesignerVariable and
// an entry in both names and values.
constexpr const char* kFormula = "(a+b)*c";

// Answers by name, as the rules' variable sources do.
class Variables : public GAME::EquationInterface<float>
{
public:
    // An unknown name returns false and leaves value untouched.
    bool GetDesignerVariable(const char* name, float& value) override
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
    float a = 1.0f, b = 2.0f, c = 3.0f;
};

void DesignerEquation_Ours(benchmark::State& state)
{
    Variables variables;
    GAME::DesignerEquation_Algebra equation;
    // equation() takes no arguments, so its variables are handed over here; declared before it,
    // they are destroyed after it.
    if (!equation.ParseEquation(kFormula, &variables)) {
        state.SkipWithError("formula did not parse");
        return;
    }
    for (auto _ : state) {
        // The input moves before the evaluation: the first pass gives (2+2)*3 = 12, the next
        // (3+2)*3 = 15.
        variables.a += 1.0f;
        benchmark::DoNotOptimize(equation());
    }
    state.SetItemsProcessed(state.iterations());
}

void DesignerEquation_Baseline(benchmark::State& state)
{
    // The order here must match values below, where index 0 is a; the 3 passed to Initialize is
    // this array's length.
    const char* const names[] = {"a", "b", "c"};
    GAME::Expression expression;
    if (!expression.Initialize(kFormula, names, 3, nullptr, nullptr, 0)) {
        state.SkipWithError("formula did not compile");
        return;
    }
    float values[] = {1.0f, 2.0f, 3.0f};
    for (auto _ : state) {
        // The same step as variables.a on the other side, so both work through 12, 15, 18.
        values[0] += 1.0f;
        benchmark::DoNotOptimize(expression.Evaluate(values));
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(DesignerEquation_Ours)->Name("DesignerEquation/Ours");
BENCHMARK(DesignerEquation_Baseline)->Name("DesignerEquation/Baseline");
