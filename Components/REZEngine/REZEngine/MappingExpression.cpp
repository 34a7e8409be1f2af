// Compiling and evaluating template mapping expressions.
#include "Components/REZEngine/REZEngine/MappingExpression.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Components/REZEngine/REZEngine/TraceLog.h"

namespace REZEngine {
namespace {

// Turns the text of template mappings into token lists and computes results from them. A numeric
// expression is reordered into postfix with an operator stack and later evaluated with a value
// stack, while a string expression is only split into words, which its evaluator reads from left
// to right as function names and operands. The two kinds of list look alike but are not
// interchangeable, so each must go to the evaluator of its own language. Nothing is kept between
// calls, and the caller's functions supply the values of references.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '%'; }
// Callers pass operators only; whatever is not plus or minus ranks as 2.
int Precedence(char c) { return c == '+' || c == '-' ? 1 : 2; }
bool IsStringChar(char c) { return IsAlnum(c) || c == '.' || c == '$' || c == '_' || c == '-'; }
// Unlike IsStringChar this leaves out the minus sign, so "a-b" is one word but "a - b" becomes
// three: a, - and b.
bool IsStringNeighbour(char c) { return IsAlnum(c) || c == '.' || c == '_' || c == '$'; }

// Logs the length and not the text, and always returns false so that callers can return its result
// directly.
bool Refuse(const std::string& text, const char* why) {
  Log(kLogError, "Template expression refused (%s): %zu characters\n", why, text.size());
  return false;
}

}  // namespace

// Operands go straight to the output while operators wait on the stack until one of lower or equal
// rank, a closing parenthesis or the end releases them. "(a + b) * 2" becomes a b + 2 *.
bool CompileNumericExpression(const std::string& text, std::deque<std::string>& tokens) {
  tokens.clear();
  if (text.size() > kMaxExpressionLength) return Refuse(text, "too long");
  std::vector<char> stack;
  int depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ') {
      ++i;
    } else if (c == '(') {
      // The 64th open level is accepted and the 65th refused. Tokens may already have been written
      // by then, so they are cleared to keep the promise of none after a refusal.
      if (++depth > kMaxExpressionDepth) {
        tokens.clear();
        return Refuse(text, "nested too deeply");
      }
      stack.push_back(c);
      ++i;
    } else if (c == ')') {
      // A closing parenthesis without a partner must not take the depth below 0, or later text
      // could nest deeper than the limit. It releases the waiting operators and is otherwise
      // ignored.
      if (depth > 0) --depth;
      while (!stack.empty()) {
        char top = stack.back();
        stack.pop_back();
        if (top == '(') break;
        tokens.emplace_back(1, top);
      }
      ++i;
    } else if (IsOperator(c)) {
      // Equal rank also releases the waiting operator, which makes operators group from the left:
      // "8-3-2" becomes 8 3 - 2 - and gives 3, where grouping from the right would give 7.
      while (!stack.empty() && stack.back() != '(' && Precedence(stack.back()) >= Precedence(c)) {
        tokens.emplace_back(1, stack.back());
        stack.pop_back();
      }
      stack.push_back(c);
      ++i;
    } else {
      // The first character is taken whatever it is, so the loop moves forward even on a character
      // that no branch knows.
      size_t start = i++;
      while (i < text.size()) {
        char d = text[i];
        if (IsAlnum(d) || d == '.' || d == '_') {
          // One space between letters or digits belongs to the name, so "Scene Width" is a single
          // token. Two spaces in a row end it.
          ++i;
        } else if (d == ' ' && i + 1 < text.size() && IsAlnum(text[i - 1]) && IsAlnum(text[i + 1])) {
          ++i;
        } else {
          break;
        }
      }
      tokens.push_back(text.substr(start, i - start));
    }
  }
  // Stops at a parenthesis that was never closed, so operators waiting below it are not written:
  // "2*(3+4" gives 2 3 4 +.
  while (!stack.empty() && stack.back() != '(') {
    tokens.emplace_back(1, stack.back());
    stack.pop_back();
  }
  return true;
}

// Every character that is not kept ends the current word and is dropped, so "rp(Name,a,b)" gives
// rp, Name, a and b. An empty operand leaves no token at all.
bool TokenizeStringExpression(const std::string& text, std::deque<std::string>& tokens) {
  tokens.clear();
  if (text.size() > kMaxExpressionLength) return Refuse(text, "too long");
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool keep = IsStringChar(c);
    if (c == ' ') {
      // Either end of the text counts as a neighbour, while a second space does not, so "a  b"
      // splits and "a b" stays whole.
      bool before = i == 0 || IsStringNeighbour(text[i - 1]);
      bool after = i + 1 == text.size() || IsStringNeighbour(text[i + 1]);
      keep = before && after;
    }
    if (keep) {
      current += c;
    } else if (!current.empty()) {
      tokens.push_back(std::move(current));
      // A moved-from string has an unspecified content, so it is emptied before the next word is
      // collected.
      current.clear();
    }
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  return true;
}

float EvaluateNumericExpression(const std::deque<std::string>& tokens,
                                const std::function<float(const std::string&)>& reference) {
  std::vector<float> stack;
  auto pop = [&] {
    if (stack.empty()) return 0.0f;
    float value = stack.back();
    stack.pop_back();
    return value;
  };
  for (const std::string& token : tokens) {
    if (token.empty()) continue;
    // The character functions are undefined for negative values, which a plain char can have
    // outside ASCII.
    auto first = static_cast<unsigned char>(token[0]);
    if (std::isalpha(first)) {
      stack.push_back(reference(token));
    } else if (std::isdigit(first)) {
      // Conversion stops at the first character that does not fit, so a token such as "2 3" counts
      // as 2.
      stack.push_back(static_cast<float>(std::atof(token.c_str())));
    } else {
      // The right operand lies on top, so it is popped first: 8 3 - takes d = 3 and f = 8 and
      // gives 5. A missing operand counts as 0, which makes "-3" come out as 0 - 3.
      float d = pop(), f = pop();
      switch (token[0]) {
        case '*': stack.push_back(f * d); break;
        case '+': stack.push_back(f + d); break;
        case '-': stack.push_back(f - d); break;
        case '/': stack.push_back(d != 0.0f ? f / d : 0.0f); break;
        case '%': stack.push_back(d != 0.0f ? std::fmod(f, d) : 0.0f); break;
        default: break;  // an operand that began with another character: both consumed
      }
    }
  }
  float result = stack.empty() ? 0.0f : stack.back();
  // Only the final value is tested; an overflow or an undefined result ends as 0.
  return std::isfinite(result) ? result : 0.0f;
}

// Results are appended in the order of the functions. A word that names no function, or a function
// with too few words after it, is passed over one word at a time.
std::string EvaluateStringExpression(const std::deque<std::string>& tokens,
                                     const std::function<std::string(const std::string&)>& reference,
                                     const std::string& self) {
  std::string result;
  size_t i = 0;
  const size_t n = tokens.size();
  auto number = [](const std::string& text) -> long long { return std::atoll(text.c_str()); };
  while (i < n) {
    const std::string& op = tokens[i];
    if (op == "rp" && i + 3 < n) {
      std::string s = reference(tokens[i + 1]);
      const std::string& find = tokens[i + 2];
      std::string replacement = reference(tokens[i + 3]);
      // An empty search text would be found at every position without moving on, and the loop
      // would never end.
      if (!find.empty()) {
        std::string replaced;
        size_t at = 0;
        // The search resumes behind each hit in the source text, so inserted text is not searched
        // again: replacing "a" by "aa" in "aa" gives "aaaa" and stops.
        for (size_t hit; (hit = s.find(find, at)) != std::string::npos; at = hit + find.size()) {
          replaced.append(s, at, hit - at);
          replaced += replacement;
        }
        replaced.append(s, at, std::string::npos);
        s.swap(replaced);
      }
      result += s;
      i += 4;
    } else if (op == "lt" && i + 2 < n) {
      std::string s = reference(tokens[i + 1]);
      long long count = number(tokens[i + 2]);
      // A negative or too large count takes the whole text: for "Holiday", 3 gives "Hol", and both
      // -1 and 20 give "Holiday".
      result += count < 0 || static_cast<size_t>(count) > s.size() ? s : s.substr(0, static_cast<size_t>(count));
      i += 3;
    } else if (op == "rt" && i + 2 < n) {
      std::string s = reference(tokens[i + 1]);
      // The text starts one past the given position, so 3 takes "day" from "Holiday" and -1 takes
      // all of it.
      long long from = number(tokens[i + 2]) + 1;
      if (from >= 0 && static_cast<unsigned long long>(from) <= s.size()) result += s.substr(static_cast<size_t>(from));
      i += 3;
    } else if (op == "md" && i + 3 < n) {
      std::string s = reference(tokens[i + 1]);
      long long start = number(tokens[i + 2]), length = number(tokens[i + 3]);
      // A start equal to the length is allowed and gives nothing; a larger one would make substr
      // throw. For "Holiday", 1 and 3 give "oli", and a negative length takes the rest.
      if (start >= 0 && static_cast<unsigned long long>(start) <= s.size()) {
        result += length < 0 ? s.substr(static_cast<size_t>(start))
                             : s.substr(static_cast<size_t>(start), static_cast<size_t>(length));
      }
      i += 4;
    } else if (op == "case") {
      // The words after "case" are pairs of label and text, and the first label equal to self
      // wins. Its text is used literally and replaces everything collected so far. Reading then
      // resumes right behind that pair, so later words still count as functions if they name one.
      size_t j = i + 1;
      bool matched = false;
      for (; j + 1 < n; j += 2) {
        if (tokens[j] == self) {
          result = tokens[j + 1];
          matched = true;
          j += 2;
          break;
        }
      }
      if (!matched) break;  // no label matches: reading ends
      i = j;
    } else {
      ++i;
    }
  }
  return result;
}

}  // namespace REZEngine
