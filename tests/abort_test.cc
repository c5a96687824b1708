/*
 * Tests where warnings and aborts are reported: to stderr under the file's base name while no hook
 * is set, otherwise to the hook with the whole path. One test puts both pairs of setter and getter
 * through the same steps, and the death tests check what is reported before the process ends.
 */
#include "orv/abort.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/reports.h"

namespace orv {
namespace {

// Only its address matters, as a value for the setters and getters to return.
void Ignore(const char*, int, const char*) {}

TEST(Warn, WithoutAHookWritesTheBaseNameToStderr) {
  const std::pair<const char*, std::string> kCases[] = {{"a/b/c.cc", "c.cc"},
                                                        {"a/b\\c.cc", "c.cc"},
                                                        {"a\\b/c.cc", "c.cc"},
                                                        {"c.cc", "c.cc"},
                                                        {"a/", ""}};
  for (const auto& [path, name] : kCases) {
    testing::internal::CaptureStderr();
    Warn(path, 7, "%d %s", 3, "keys");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warn at " + name + ":7: 3 keys\n");
  }
}

TEST(Warn, AHookGetsTheWholePathAndAtMost799CharactersInsteadOfStderr) {
  test::WarningLog log;
  testing::internal::CaptureStderr();
  Warn("a/b.cc", 7, "%s", std::string(1000, 'x').c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(log.Take(), (test::Reports{{"a/b.cc", 7, std::string(799, 'x')}}));
}

TEST(Hooks, SettersReturnThePreviousHookAndGettersAPerThreadCopy) {
  for (const auto& hook : {std::pair(&SetWarnFunc, &GetWarnFunc), {&SetAbortFunc, &GetAbortFunc}}) {
    const auto set = hook.first;
    const auto get = hook.second;
    WarnFunc& copy = get();
    EXPECT_EQ(set(Ignore), nullptr);
    std::thread([get] { EXPECT_EQ(get(), &Ignore); }).join();
    // `copy` refers to this thread's copy, which the setter leaves alone; it changes only when
    // this thread calls the getter again.
    EXPECT_EQ(copy, nullptr);
    get();
    EXPECT_EQ(copy, &Ignore);
    EXPECT_NE(GetWarnFunc(), GetAbortFunc());

    // Writing to the copy must not reach the shared hook, so the setter still returns Ignore. That
    // call also leaves no hook behind for later tests.
    copy = nullptr;
    EXPECT_EQ(set(nullptr), &Ignore);
  }
}

TEST(AbortDeathTest, WithoutAHookWritesToStderrAndFlushesIt) {
  const auto abort_buffered = [] {
    // With full buffering the message stays in memory unless Abort flushes it. The buffer is
    // static because stderr goes on using it after setvbuf returns.
    static char buffer[BUFSIZ];
    std::setvbuf(stderr, buffer, _IOFBF, sizeof(buffer));
    Abort("a/b.cc", 7, "%d keys", 3);
  };
  EXPECT_ABORT_PRINTING(abort_buffered(), "Abort at b.cc:7: 3 keys\n");
}

TEST(AbortDeathTest, AbortsEvenThoughTheHookReturns) {
  EXPECT_ABORT(Abort("a/b.cc", 7, "%d keys", 3), "a/b.cc", 7, "3 keys");
}

}  // namespace
}  // namespace orv
