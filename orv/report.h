// The libraries' own warnings, aborts and assertions.
//
// A hook identifies a report by its source name and line. Programs match on them, so both are part
// of the interface and must not drift as code moves. Instead of __FILE__ and __LINE__, a module
// therefore names itself once, in a constant that these macros find in scope,
//
//   constexpr char kSourceName[] = "orv/aligned_allocator";
//
// and each site carries its own fixed number: ORV_ASSERT(71, payload_size != 0). The text of an
// asserted condition reaches the hook too, and is just as fixed.

#ifndef ORV_REPORT_H_
#define ORV_REPORT_H_

#include "orv/abort.h"

#define ORV_WARN(line, ...) ::orv::Warn(kSourceName, line, __VA_ARGS__)
#define ORV_ABORT(line, ...) ::orv::Abort(kSourceName, line, __VA_ARGS__)

// Checked in every build.
#define ORV_ASSERT(line, condition) ORV_ASSERT_AS(line, condition, #condition)

// For a condition that is not spelled like the text that it reports.
#define ORV_ASSERT_AS(line, condition, text) \
  ((condition) ? void() : ORV_ABORT(line, "Assert %s: %s", text, ""))

#endif  // ORV_REPORT_H_
