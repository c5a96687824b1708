// How the libraries report warnings and fatal errors, and how a program intercepts them.
// Everything here may be called from any thread.

#ifndef ORV_ABORT_H_
#define ORV_ABORT_H_

#include "orv/base.h"

namespace orv {

// A hook runs on the reporting thread. `message` is valid only until it returns.
using WarnFunc = void (*)(const char* file, int line, const char* message);
using AbortFunc = void (*)(const char* file, int line, const char* message);

// Installs a hook, or removes it if `func` is null, and returns the one it replaces.
ORV_EXPORT WarnFunc SetWarnFunc(WarnFunc func);
ORV_EXPORT AbortFunc SetAbortFunc(AbortFunc func);

// Returns the calling thread's copy of the current hook. The copy lives as long as the thread and
// is refreshed by the next call; assigning to it installs nothing.
ORV_EXPORT WarnFunc& GetWarnFunc();
ORV_EXPORT AbortFunc& GetAbortFunc();

// Formats a message as printf does, cut to 799 characters, and hands it to the warning hook or,
// if there is none, writes it to stderr.
ORV_EXPORT __attribute__((format(printf, 3, 4))) void Warn(const char* file, int line,
                                                           const char* format, ...);

// Reports like Warn, through the abort hook, and then aborts the process even if the hook returns.
[[noreturn]] ORV_EXPORT __attribute__((format(printf, 3, 4))) void Abort(const char* file, int line,
                                                                         const char* format, ...);

}  // namespace orv

#endif  // ORV_ABORT_H_
