// The two small languages of template mappings: numeric expressions (infix, compiled to a
// postfix token list, evaluated in single precision) and string expressions (text functions
// and a case table). Document text is bounded and every evaluation ends with a defined value.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

namespace REZEngine {

// Expressions longer than this, or nested deeper, are refused: no tokens.
constexpr size_t kMaxExpressionLength = 4096;
constexpr int kMaxExpressionDepth = 64;

// False (and no tokens) for a refused expression.
bool CompileNumericExpression(const std::string& text, std::deque<std::string>& tokens);
bool TokenizeStringExpression(const std::string& text, std::deque<std::string>& tokens);

// `reference` answers a token that starts with a letter (a parameter or "Object.Parameter").
// Too few operands give 0 for the missing ones; an empty stack gives 0; "%" is the remainder
// (0 for a zero divisor), and "/" by 0 gives 0.
float EvaluateNumericExpression(const std::deque<std::string>& tokens,
                                const std::function<float(const std::string&)>& reference);

// `reference` gives a reference's text; `self` is the template parameter's text, which
// "case" compares with its labels. Out-of-range positions append nothing.
std::string EvaluateStringExpression(const std::deque<std::string>& tokens,
                                     const std::function<std::string(const std::string&)>& reference,
                                     const std::string& self);

}  // namespace REZEngine
