/*
 * Exercises the sysfs readers against real descriptors and injected failures. Each test builds a
 * Sysfs whose open or close function it controls, then reads "file7" through the format and index
 * that the readers take. Together they cover truncation, warnings, interrupted calls, the closing
 * of descriptors and the path limit.
 */
#include "orv/contrib/thread_pool/sysfs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "tests/contrib/thread_pool/machine.h"
#include "tests/support/reports.h"

namespace orv::test {
namespace {

using detail::Sysfs;

TEST(Sysfs, OnlyTheFixedBufferCutsAFile) {
  for (const size_t size : {0u, 1u, 199u, 200u, 201u, 1024u, 5000u}) {
    SCOPED_TRACE(size);
    const std::string text = EverySecondLp(0, 5000).substr(0, size);
    const Sysfs sysfs = SysfsWith({{"file7", text}});
    detail::TextBuffer buffer;
    // The filler shows that the reader writes the terminating NUL itself. That NUL is part of the
    // returned count, so an empty file gives 1.
    buffer.fill('x');
    const size_t stored = ReadSysfsFile(sysfs, "file%zu", 7, buffer);
    EXPECT_EQ(std::string(buffer.data(), stored), text.substr(0, 200) + '\0');
    EXPECT_EQ(ReadWholeSysfsFile(sysfs, "file%zu", 7), text);
  }
}

TEST(Sysfs, WarnsOfEveryErrorButAMissingFile) {
  const auto fail_with = [](int error) {
    return Sysfs{[error](const char*) {
      errno = error;
      return -1;
    }};
  };
  // The errors are those of Linux: 13 is EACCES, 21 is EISDIR from reading a directory, and 9 is
  // EBADF. The last row shows that a failed read is still followed by a close.
  const std::pair<Sysfs, Reports> cases[] = {
      {fail_with(ENOENT), {}},
      {fail_with(EACCES), {{kTopologySource, 376, "Unexpected error opening file7: 13\n"}}},
      {{[](const char*) { return open("/", O_RDONLY); }},
       {{kTopologySource, 406, "Unexpected error reading file: 21\n"}}},
      {{[](const char*) { return 1 << 30; }},
       {{kTopologySource, 406, "Unexpected error reading file: 9\n"},
        {kTopologySource, 387, "Unexpected error closing file: 9\n"}}},
  };
  WarningLog log;
  for (const auto& [sysfs, warnings] : cases) {
    EXPECT_EQ(ReadSysfsNumber(sysfs, "file%zu", 7), std::nullopt);
    EXPECT_EQ(log.Take(), warnings);
    EXPECT_EQ(ReadWholeSysfsFile(sysfs, "file%zu", 7), std::nullopt);
    EXPECT_EQ(log.Take(), warnings);
  }
}

TEST(Sysfs, RetriesAnInterruptedOpen) {
  int interruptions = 2;
  const Sysfs sysfs{[&interruptions](const char* path) {
    // Two calls fail while the counter goes from 2 to 0, and the third one opens the file.
    if (interruptions-- == 0) return SysfsWith({{"file7", "42\n"}}).open_file(path);
    errno = EINTR;
    return -1;
  }};
  EXPECT_EQ(ReadSysfsNumber(sysfs, "file%zu", 7), 42u);
}

TEST(Sysfs, ClosesAnInterruptedCloseNoMore) {
  Sysfs sysfs = SysfsWith({{"file7", "42\n"}});
  int closes = 0;
  sysfs.close_file = [&closes](int fd) {
    ++closes;
    // Linux releases the descriptor even when close reports EINTR. A second close could hit a
    // descriptor that another thread has just been given.
    close(fd);
    errno = EINTR;
    return -1;
  };
  WarningLog log;
  EXPECT_EQ(ReadSysfsNumber(sysfs, "file%zu", 7), 42u);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(log.Take(), Reports{});
}

TEST(Sysfs, ReadsAndClosesDescriptorZero) {
  const int saved_stdin = dup(0);
  // A new descriptor takes the lowest free number, so freeing 0 makes the file under test land
  // there.
  close(0);
  EXPECT_EQ(ReadSysfsNumber(SysfsWith({{"file7", "42\n"}}), "file%zu", 7), 42u);
  // This must come before dup2, which fills descriptor 0 again.
  EXPECT_EQ(fcntl(0, F_GETFD), -1);
  dup2(saved_stdin, 0);
  close(saved_stdin);
}

TEST(SysfsDeathTest, RefusesAnOverlongPath) {
  // The width pads the path to 198 characters, which fits and merely finds no file; 199 is
  // refused.
  EXPECT_EQ(ReadSysfsNumber(SysfsWith({}), "%0198zu", 7), std::nullopt);
  EXPECT_ASSERTION(ReadSysfsNumber(SysfsWith({}), "%0199zu", 7), kTopologySource, 423,
                   "0 < bytes_written && bytes_written < static_cast<int>(sizeof(path) - 1)");
}

}  // namespace
}  // namespace orv::test
