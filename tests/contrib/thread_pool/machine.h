// A machine as a small table, and the sysfs that a kernel would publish for it.

#ifndef TESTS_CONTRIB_THREAD_POOL_MACHINE_H_
#define TESTS_CONTRIB_THREAD_POOL_MACHINE_H_

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "orv/contrib/thread_pool/sysfs.h"
#include "orv/contrib/thread_pool/topology.h"

namespace orv::test {

inline constexpr char kTopologySource[] = "orv/contrib/thread_pool/topology";

// Texts by path.
using Files = std::map<std::string, std::string>;

// Hands out real descriptors, so that the code under test does its own reading and closing.
inline detail::Sysfs SysfsWith(Files files) {
  return {[files = std::move(files)](const char* path) {
    const auto file = files.find(path);
    if (file == files.end()) {
      errno = ENOENT;
      return -1;
    }
    const std::string& text = file->second;
    const int fd = memfd_create("sysfs", 0);
    EXPECT_EQ(pwrite(fd, text.data(), text.size(), 0), std::ssize(text));
    return fd;
  }};
}

// The lines of one cache directory. The kernel omits the file for a figure it does not know; here
// that is an empty string.
struct Cache {
  std::string type, level, size, ways, sets, shared_cpu_list;
};

using Ids = std::vector<int>;

struct Machine {
  // By LP. There are as many LPs as package ids; the other columns may end early.
  Ids package_ids = {};
  Ids core_ids = {};
  Ids l3_ids = {};
  std::vector<Cache> caches = {};  // Of LP 0.
  Files files = {};                // Below /sys/devices/system; these override the columns.

  detail::Sysfs sysfs() const {
    Files all;
    const auto add = [&all](const std::string& path, const std::string& text) {
      all["/sys/devices/system/" + path] = text;
    };
    for (const auto& [name, ids] : {std::pair{"/topology/physical_package_id", package_ids},
                                    {"/topology/core_id", core_ids},
                                    {"/cache/index3/id", l3_ids}}) {
      for (size_t lp = 0; lp < ids.size(); ++lp) {
        add("cpu/cpu" + std::to_string(lp) + name, std::to_string(ids[lp]) + '\n');
      }
    }
    for (size_t index = 0; const Cache& cache : caches) {
      const std::string directory = "cpu/cpu0/cache/index" + std::to_string(index++);
      for (const auto& [name, line] : {std::pair{"/type", cache.type},
                                       {"/level", cache.level},
                                       {"/size", cache.size},
                                       {"/ways_of_associativity", cache.ways},
                                       {"/number_of_sets", cache.sets},
                                       {"/shared_cpu_list", cache.shared_cpu_list}}) {
        if (!line.empty()) add(directory + name, line + '\n');
      }
    }
    for (const auto& [path, text] : files) add(path, text);
    return SysfsWith(std::move(all));
  }
};

// 0, 1, ..., count - 1.
inline Ids Ascending(size_t count) {
  Ids ids(count);
  std::iota(ids.begin(), ids.end(), 0);
  return ids;
}

// "0,2,4,..." or "1,3,5,...", as on a machine that deals its LPs out to two sockets in turn.
inline std::string EverySecondLp(size_t first, size_t end) {
  std::string list = std::to_string(first);
  for (size_t lp = first + 2; lp < end; lp += 2) list += ',' + std::to_string(lp);
  return list;
}

inline std::vector<size_t> Members(const LogicalProcessorSet& set) {
  std::vector<size_t> members;
  set.Foreach([&members](size_t lp) { members.push_back(lp); });
  return members;
}

}  // namespace orv::test

#endif  // TESTS_CONTRIB_THREAD_POOL_MACHINE_H_
