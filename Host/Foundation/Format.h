// A type-safe formatter for the printf formats the app uses, with the object placeholder "%@".
// Each conversion takes the next argument by its real type, so a wrong length modifier or a
// mismatched type never reads the wrong bytes. Formats are compile-time texts: outside text can
// only ever be an argument, never a format.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace Foundation {

// One argument of a format, with its kind kept.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Floating, Boolean, Character, Text, Pointer };

  FormatArg(bool b) : kind_(Kind::Boolean), signed_(b ? 1 : 0) {}
  FormatArg(char c) : kind_(Kind::Character), signed_(static_cast<unsigned char>(c)) {}
  FormatArg(char32_t c) : kind_(Kind::Character), signed_(static_cast<int64_t>(c)) {}
  template <std::signed_integral T>
  FormatArg(T v) : kind_(Kind::Signed), signed_(v) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char32_t>)
  FormatArg(T v) : kind_(Kind::Unsigned), unsigned_(v) {}
  template <std::floating_point T>
  FormatArg(T v) : kind_(Kind::Floating), floating_(static_cast<double>(v)) {}
  template <class E>
    requires std::is_enum_v<E>
  FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
  FormatArg(const char* s) : kind_(Kind::Text), text_(s ? std::string_view(s) : "(null)") {}
  FormatArg(char* s) : FormatArg(static_cast<const char*>(s)) {}
  FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
  FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
  FormatArg(const void* p) : kind_(Kind::Pointer), pointer_(p) {}
  template <class T>
  FormatArg(const std::shared_ptr<T>& p) : FormatArg(static_cast<const void*>(p.get())) {}
  template <class T>
  FormatArg(const std::optional<T>& v) : kind_(Kind::Text) {
    if (v) {
      owned_ = FormatArg(*v).Describe();
      text_ = owned_;
    } else {
      text_ = "(null)";
    }
  }
  // Anything that can be written to a stream is an object for "%@".
  template <class T>
    requires(!std::is_pointer_v<T> && !std::is_arithmetic_v<T> && !std::is_enum_v<T> &&
             !std::is_convertible_v<const T&, std::string_view> &&
             requires(std::ostream& os, const T& t) { os << t; })
  FormatArg(const T& object) : kind_(Kind::Text) {
    std::ostringstream out;
    out << object;
    owned_ = out.str();
    text_ = owned_;
  }

  FormatArg(const FormatArg& other) { *this = other; }
  FormatArg& operator=(const FormatArg& other);

  Kind kind() const { return kind_; }
  int64_t AsSigned() const;
  uint64_t AsUnsigned() const;
  double AsDouble() const;
  const void* AsPointer() const { return kind_ == Kind::Pointer ? pointer_ : nullptr; }
  // The text "%@" gives: the text itself, a number in its shortest form, a pointer in hex.
  std::string Describe() const;

 private:
  Kind kind_ = Kind::Text;
  union {
    int64_t signed_;
    uint64_t unsigned_;
    double floating_;
    const void* pointer_;
  };
  std::string_view text_;
  std::string owned_;
};

// Formats `format` with `args`. Supports flags, width, precision (also "*"), positional
// arguments ("%1$@"), length modifiers (read and ignored), and "%%". "%n" writes nothing.
std::string FormatWithArgs(std::string_view format, std::span<const FormatArg> args);

// A format text that is known when the program is built.
struct FormatLiteral {
  template <class T>
    requires std::is_convertible_v<const T&, std::string_view>
  consteval FormatLiteral(const T& s) : text(s) {}
  std::string_view text;
};

template <class... Args>
std::string Format(FormatLiteral format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg("")};
  return FormatWithArgs(format.text, std::span<const FormatArg>(list, sizeof...(Args)));
}

// For formats shipped in the bundle's localised strings: trusted text, never user input.
template <class... Args>
std::string FormatLocalised(std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg("")};
  return FormatWithArgs(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

}  // namespace Foundation
