// Storage for two-dimensional images whose rows are processed with vectors.

#ifndef ORV_CONTRIB_IMAGE_IMAGE_H_
#define ORV_CONTRIB_IMAGE_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "orv/aligned_allocator.h"
#include "orv/base.h"

namespace orv {

// ysize() rows of xsize() untyped elements, either owned or a view of the caller's memory. Both
// sizes must be below 2^32. Invalid arguments and a failed allocation abort (see abort.h). An image
// takes no locks.
class ImageBase {
 public:
  enum class Padding { kUninitialized };

  // Allocates uninitialised rows for elements of `sizeof_t` bytes: 1, 2, 4 or 8. Every row starts
  // at a multiple of 128 bytes, and a vector that starts at any of its elements ends inside it. If
  // either size is 0, the image keeps both but has no memory and a stride of 0.
  ORV_EXPORT ImageBase(size_t xsize, size_t ysize, size_t sizeof_t);

  // A view of memory that the caller keeps alive, and that the image itself never touches.
  // `bytes_per_row` and `aligned` must be multiples of VectorSize(); that the rows are long enough
  // is for the caller to ensure.
  ORV_EXPORT ImageBase(size_t xsize, size_t ysize, size_t bytes_per_row, void* aligned);

  // Moving keeps row pointers valid and leaves an image of 0 by 0 behind.
  ImageBase(ImageBase&& other) noexcept { Swap(other); }
  ImageBase& operator=(ImageBase&& other) noexcept {
    ImageBase(std::move(other)).Swap(*this);
    return *this;
  }

  // The size of a vector in bytes.
  ORV_EXPORT static size_t VectorSize();

  // The stride that an owning image of this width gets. Aborts if it exceeds size_t.
  ORV_EXPORT static size_t BytesPerRow(size_t xsize, size_t sizeof_t);

  // Does nothing: the padding of a row holds whatever was last stored there.
  ORV_EXPORT void InitializePadding(size_t sizeof_t, Padding padding);

  // Exchanges everything, ownership included.
  ORV_EXPORT void Swap(ImageBase& other);

  size_t xsize() const { return xsize_; }
  size_t ysize() const { return ysize_; }
  size_t bytes_per_row() const { return bytes_per_row_; }

  // The first element of row `y`, which must be below ysize().
  void* Row(size_t y) { return bytes_.get() + y * bytes_per_row_; }
  const void* Row(size_t y) const { return bytes_.get() + y * bytes_per_row_; }

 private:
  static void NoopFree(void* /*opaque*/, void* /*memory*/) {}

  // `free_func` is null for memory that the image allocated, otherwise NoopFree.
  struct AlignedReleaser {
    // FreeAlignedBytes reads a header in front of the block, which a view does not have. The test
    // is against null because NoopFree has a different address in each shared object.
    void operator()(uint8_t* bytes) const {
      if (free_func == nullptr) FreeAlignedBytes(bytes, free_func, opaque);
    }

    FreeFunc free_func;
    void* opaque;
  };
  using OwnedAlignedBytes = std::unique_ptr<uint8_t, AlignedReleaser>;

  void SetSizes(size_t xsize, size_t ysize);

  uint32_t xsize_ = 0;
  uint32_t ysize_ = 0;
  size_t bytes_per_row_ = 0;
  OwnedAlignedBytes bytes_{nullptr, AlignedReleaser{NoopFree, nullptr}};
};

}  // namespace orv

#endif  // ORV_CONTRIB_IMAGE_IMAGE_H_
