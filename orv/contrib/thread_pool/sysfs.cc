/*
 * Reads small text files through a File, which opens in its constructor and closes in its
 * destructor, so each helper holds a descriptor only while it reads. ReadSysfsFile fills a fixed
 * buffer and ReadWholeSysfsFile grows a string; the number and cache helpers build on these two
 * and then parse the text or strip its line end. Failure travels up as an empty optional, a length
 * of 0 or an empty string.
 */
#include "orv/contrib/thread_pool/sysfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "orv/contrib/thread_pool/parse.h"
#include "orv/contrib/thread_pool/source_name.h"
#include "orv/report.h"

namespace orv::detail {
namespace {

// errno means something only after a -1, since a successful call may leave an old value in it.
template <class SystemCall>
auto RetryIfInterrupted(SystemCall call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

// Keeps a reference to the close function in `sysfs`, so that Sysfs must outlive the File. Reads
// go straight to read(2), so even a test's open_file has to supply a real descriptor.
class File {
 public:
  File(const Sysfs& sysfs, const char* format, size_t index) : close_(sysfs.close_file) {
    char path[200];
    const int bytes_written = std::snprintf(path, sizeof(path), format, index);
    ORV_ASSERT(423, 0 < bytes_written && bytes_written < static_cast<int>(sizeof(path) - 1));
    fd_ = RetryIfInterrupted([&] { return sysfs.open_file(path); });
    if (fd_ == -1 && errno != ENOENT) {
      ORV_WARN(376, "Unexpected error opening %s: %d\n", path, errno);
    }
  }

  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // An interrupted close has still released the descriptor, and by now another thread may have
  // been given the same number, so it is never closed twice.
  ~File() {
    if (fd_ != -1 && close_(fd_) == -1 && errno != EINTR) {
      ORV_WARN(387, "Unexpected error closing file: %d\n", errno);
    }
  }

  // Returns the number of bytes read, which is below `size` only at the end of the file.
  std::optional<size_t> Read(char* to, size_t size) {
    if (fd_ == -1) return std::nullopt;
    size_t pos = 0;
    while (pos < size) {
      const ssize_t bytes = RetryIfInterrupted([&] { return read(fd_, to + pos, size - pos); });
      if (bytes == -1) {
        ORV_WARN(406, "Unexpected error reading file: %d\n", errno);
        return std::nullopt;
      }
      if (bytes == 0) break;
      pos += static_cast<size_t>(bytes);
    }
    return pos;
  }

 private:
  const std::function<int(int)>& close_;
  int fd_;
};

std::string CacheAttributeFormat(const char* name) {
  return std::string("/sys/devices/system/cpu/cpu0/cache/index%zu/") + name;
}

std::string WithoutLineEnd(std::string_view text) {
  while (text.ends_with('\n') || text.ends_with('\0')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

Sysfs KernelSysfs() {
  return {[](const char* path) { return open(path, O_RDONLY); }};
}

size_t ReadSysfsFile(const Sysfs& sysfs, const char* format, size_t index, TextBuffer& buffer) {
  const auto length = File(sysfs, format, index).Read(buffer.data(), buffer.size() - 1);
  if (!length) return 0;
  buffer[*length] = '\0';
  // Counting the NUL sets an empty file, which gives 1, apart from an unreadable one, which gives
  // 0.
  return *length + 1;
}

std::optional<std::string> ReadWholeSysfsFile(const Sysfs& sysfs, const char* format,
                                              size_t index) {
  File file(sysfs, format, index);
  std::string text;
  char chunk[1024];
  // The condition tests whether the read succeeded, not how much it got. A file of exactly 1024
  // bytes takes a second pass, which reads 0 bytes and returns; an error discards the text
  // collected so far.
  while (const auto length = file.Read(chunk, sizeof(chunk))) {
    text.append(chunk, *length);
    if (*length < sizeof(chunk)) return text;
  }
  return std::nullopt;
}

std::optional<uint64_t> ReadSysfsNumber(const Sysfs& sysfs, const char* format, size_t index) {
  TextBuffer buffer;
  if (ReadSysfsFile(sysfs, format, index, buffer) == 0) return std::nullopt;
  return ParseNumber(buffer.data());
}

std::string ReadCacheAttribute(const Sysfs& sysfs, const char* name, size_t index) {
  TextBuffer buffer;
  const size_t length = ReadSysfsFile(sysfs, CacheAttributeFormat(name).c_str(), index, buffer);
  // The length counts the NUL, which is stripped along with the newline. For an unreadable file it
  // is 0, and the unset buffer is not looked at.
  return WithoutLineEnd({buffer.data(), length});
}

std::string ReadSharedCpuList(const Sysfs& sysfs, size_t index) {
  const std::string format = CacheAttributeFormat("shared_cpu_list");
  return WithoutLineEnd(ReadWholeSysfsFile(sysfs, format.c_str(), index).value_or(""));
}

std::optional<uint32_t> ReadCacheAttributeNumber(const Sysfs& sysfs, const char* name,
                                                 size_t index) {
  const std::string text = ReadCacheAttribute(sysfs, name, index);
  size_t pos = 0;
  uint64_t number;
  if (!ParseDigits(text.c_str(), text.size(), pos, &number)) return std::nullopt;
  return static_cast<uint32_t>(number);
}

}  // namespace orv::detail
