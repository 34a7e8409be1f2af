// Records the GL calls the renderer issues: installs a function table whose entries log their name
// and arguments and then call the driver.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "Host/GL/GLFunctions.h"

namespace OrsaTest {

// Logs GL calls by putting a table of wrappers in place of the driver's. The GLRecorder
// constructor fills the table and installs it; from then on each wrapper appends a GLCall to the
// list behind glRecording, if there is one, and forwards to the driver. Start and Stop switch the
// logging alone, so calls still reach the driver while it is off.
struct GLCall {
  std::string name;
  std::vector<double> args;
};

// One pointer for the whole program, without a lock: a second recorder's Start redirects the log,
// and calls from several threads must not overlap.
inline std::vector<GLCall>* glRecording = nullptr;

template <class T>
double GLArgument(T value) {
  if constexpr (std::is_pointer_v<T>) {
    // Addresses are logged as 0, which keeps argument positions intact.
    return 0.0;
  } else {
    return static_cast<double>(value);
  }
}

template <auto Member>
struct GLWrap;

template <class R, class... A, R (*GL::Functions::*Member)(A...)>
struct GLWrap<Member> {
  static inline const char* name = "";
  static R Call(A... args) {
    if (glRecording) glRecording->push_back(GLCall{name, {GLArgument(args)...}});
    return (GL::DriverApi().*Member)(args...);
  }
};

class GLRecorder {
 public:
  GLRecorder() {
#define TARNWICK_GL_RECORD(fn)                            \
  GLWrap<&GL::Functions::fn>::name = #fn;                 \
  table_.fn = &GLWrap<&GL::Functions::fn>::Call;
    TARNWICK_GL_FUNCTIONS(TARNWICK_GL_RECORD)
#undef TARNWICK_GL_RECORD
    GL::SetApi(&table_);
  }
  ~GLRecorder() {
    Stop();
    GL::SetApi(nullptr);
  }
  // The installed table and the active log are addressed inside this object, so it must stay where
  // it was built.
  GLRecorder(const GLRecorder&) = delete;
  GLRecorder& operator=(const GLRecorder&) = delete;

  void Start() {
    calls_.clear();
    glRecording = &calls_;
  }
  void Stop() { glRecording = nullptr; }

  // The recorded calls whose names are listed, in order.
  std::vector<GLCall> Only(std::initializer_list<const char*> names) const {
    std::vector<GLCall> kept;
    for (const GLCall& call : calls_) {
      if (std::find(names.begin(), names.end(), call.name) != names.end()) kept.push_back(call);
    }
    return kept;
  }
  const std::vector<GLCall>& Calls() const { return calls_; }

 private:
  GL::Functions table_;
  std::vector<GLCall> calls_;
};

}  // namespace OrsaTest
