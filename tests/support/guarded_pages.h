#ifndef TESTS_SUPPORT_GUARDED_PAGES_H_
#define TESTS_SUPPORT_GUARDED_PAGES_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace orv::test {

// Zeroed pages between two inaccessible ones. Data placed flush against begin() or end() turns a
// stray access of even one byte into a fault, also where no sanitizer runs.
class GuardedPages {
 public:
  explicit GuardedPages(size_t min_bytes)
      : bytes_((min_bytes + page_bytes_ - 1) / page_bytes_ * page_bytes_),
        mapping_(mmap(nullptr, MappedBytes(), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
    if (mapping_ == MAP_FAILED || mprotect(begin(), bytes_, PROT_READ | PROT_WRITE) != 0) {
      std::perror("GuardedPages");
      std::abort();
    }
  }
  GuardedPages(const GuardedPages&) = delete;
  GuardedPages& operator=(const GuardedPages&) = delete;
  ~GuardedPages() { munmap(mapping_, MappedBytes()); }

  // Both are page boundaries, at least `min_bytes` apart.
  uint8_t* begin() const { return static_cast<uint8_t*>(mapping_) + page_bytes_; }
  uint8_t* end() const { return begin() + bytes_; }

 private:
  size_t MappedBytes() const { return bytes_ + 2 * page_bytes_; }

  const size_t page_bytes_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t bytes_;
  void* const mapping_;
};

}  // namespace orv::test

#endif  // TESTS_SUPPORT_GUARDED_PAGES_H_
