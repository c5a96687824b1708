/*
 * Formats warnings and fatal errors and passes them to a hook or to stderr. Warn and Abort share
 * one path, Report, and differ in the label, the hook and what follows. The two hooks are atomic,
 * so one thread may replace them while another reports.
 */
#include "orv/abort.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace orv {
namespace {

constexpr size_t kMessageBytes = 800;

constinit std::atomic<WarnFunc> warn_hook{nullptr};
constinit std::atomic<AbortFunc> abort_hook{nullptr};

const char* PathBasename(const char* path) {
  const size_t separator = std::string_view(path).find_last_of("/\\");
  // For orv/abort.cc the separator is at 3, so the name starts at 4.
  return separator == std::string_view::npos ? path : path + separator + 1;
}

void Report(const char* kind, const std::atomic<WarnFunc>& hook, const char* file, int line,
            const char* format, va_list args) {
  char message[kMessageBytes] = "";
  std::vsnprintf(message, sizeof(message), format, args);
  // Loaded once, so that a hook removed by another thread between the test and the call cannot
  // lead to a call through null.
  if (const WarnFunc func = hook.load(std::memory_order_acquire)) {
    func(file, line, message);
  } else {
    std::fprintf(stderr, "%s at %s:%d: %s\n", kind, PathBasename(file), line, message);
  }
}

}  // namespace

WarnFunc SetWarnFunc(WarnFunc func) { return warn_hook.exchange(func, std::memory_order_acq_rel); }

AbortFunc SetAbortFunc(AbortFunc func) {
  return abort_hook.exchange(func, std::memory_order_acq_rel);
}

WarnFunc& GetWarnFunc() {
  thread_local WarnFunc copy = nullptr;
  copy = warn_hook.load(std::memory_order_acquire);
  return copy;
}

AbortFunc& GetAbortFunc() {
  thread_local AbortFunc copy = nullptr;
  copy = abort_hook.load(std::memory_order_acquire);
  return copy;
}

void Warn(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report("Warn", warn_hook, file, line, format, args);
  va_end(args);
}

void Abort(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Report("Abort", abort_hook, file, line, format, args);
  va_end(args);
  // std::abort need not flush streams, so the message could be lost if the program has made stderr
  // buffered.
  std::fflush(stderr);
  std::abort();
}

}  // namespace orv
