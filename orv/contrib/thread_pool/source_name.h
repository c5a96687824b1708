#ifndef ORV_CONTRIB_THREAD_POOL_SOURCE_NAME_H_
#define ORV_CONTRIB_THREAD_POOL_SOURCE_NAME_H_

namespace orv::detail {

// To a hook, all files of this directory are one source (see orv/report.h).
constexpr char kSourceName[] = "orv/contrib/thread_pool/topology";

}  // namespace orv::detail

#endif  // ORV_CONTRIB_THREAD_POOL_SOURCE_NAME_H_
