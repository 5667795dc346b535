// The expression evaluator: parse any text over two variables and one
// function, and evaluate what compiles. A formula that is refused keeps
// nothing and evaluates to 0.
#include "Engine/Core/Expression.h"
#include "FuzzSupport.h"

#include <cmath>

using namespace GAME;

namespace {

float Twice(float x)
{
    return 2.0f * x;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* const variables[] = {"level", "x"};
    const Expression::Function functions[] = {Twice};
    const char* const functionNames[] = {"f"};
    Expression expression;
    const bool compiled = expression.Initialize(text.c_str(), variables, 2, functions, functionNames, 1);
    FUZZ_CHECK(compiled == expression.IsCompiled());
    const float values[] = {3.0f, -0.5f};
    const float value = expression.Evaluate(values);
    if (!compiled)
        FUZZ_CHECK(value == 0.0f);
    expression.Evaluate(nullptr);
    return 0;
}
