// Reading the kernel's small text files.
//
// A file is named by a `format` with one %zu and the `index` that goes there. An unreadable file is
// an ordinary answer: silent if it does not exist, with a warning otherwise.

#ifndef ORV_CONTRIB_THREAD_POOL_SYSFS_H_
#define ORV_CONTRIB_THREAD_POOL_SYSFS_H_

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orv::detail {

// Where the files come from, so that tests can bring machines of their own.
struct Sysfs {
  // Like open(2): a descriptor that the caller closes, or -1 with errno set.
  std::function<int(const char* path)> open_file;
  // Like close(2).
  std::function<int(int fd)> close_file = close;
};

Sysfs KernelSysfs();

// 200 bytes of text, enough for anything but a processor list, and a NUL.
using TextBuffer = std::array<char, 201>;

// Stores as much of the file as fits, and a NUL. Returns the bytes stored, 0 if it is unreadable.
size_t ReadSysfsFile(const Sysfs& sysfs, const char* format, size_t index, TextBuffer& buffer);

// For processor lists, which grow with the machine.
std::optional<std::string> ReadWholeSysfsFile(const Sysfs& sysfs, const char* format, size_t index);

// The file as ParseNumber sees it.
std::optional<uint64_t> ReadSysfsNumber(const Sysfs& sysfs, const char* format, size_t index);

// Attributes of cache number `index` of LP 0. Texts lose their line end; unreadable ones are empty.
std::string ReadCacheAttribute(const Sysfs& sysfs, const char* name, size_t index);
std::string ReadSharedCpuList(const Sysfs& sysfs, size_t index);
// Ignores whatever follows the digits, so "32K" is 32.
std::optional<uint32_t> ReadCacheAttributeNumber(const Sysfs& sysfs, const char* name,
                                                 size_t index);

}  // namespace orv::detail

#endif  // ORV_CONTRIB_THREAD_POOL_SYSFS_H_
