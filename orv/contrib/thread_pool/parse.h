// The formats of sysfs text. Nothing here touches a file or knows what the numbers mean.

#ifndef ORV_CONTRIB_THREAD_POOL_PARSE_H_
#define ORV_CONTRIB_THREAD_POOL_PARSE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::detail {

// Parses up to nine digits of list[pos, end) and advances `pos` past them. False if there are none.
bool ParseDigits(const char* list, size_t end, size_t& pos, uint64_t* out);

// Parses a line such as "7" or "32K". Text that does not begin with a digit, like the "-1" of an
// unknown id, has no value; anything after the digits but a size suffix aborts.
std::optional<uint64_t> ParseNumber(const char* text);

// Expands a list such as "0-3,8" in the order given. Blank text is an empty list; malformed text
// aborts.
//
// The numbers are the kernel's, so check them before indexing. To bound the allocation, a range is
// cut after its first number that is not below kMaxLogicalProcessors.
std::vector<size_t> ParseCpuList(const std::string& list);

}  // namespace orv::detail

#endif  // ORV_CONTRIB_THREAD_POOL_PARSE_H_
