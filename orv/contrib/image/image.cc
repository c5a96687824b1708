#include "orv/contrib/image/image.h"

#include <algorithm>

#include "orv/per_target.h"
#include "orv/report.h"

namespace orv {
namespace {

constexpr char kSourceName[] = "orv/contrib/image/image";

}  // namespace

ImageBase::ImageBase(size_t xsize, size_t ysize, size_t sizeof_t) {
  ORV_ASSERT(74, sizeof_t == 1 || sizeof_t == 2 || sizeof_t == 4 || sizeof_t == 8);
  SetSizes(xsize, ysize);
  if (xsize == 0 || ysize == 0) return;

  bytes_per_row_ = BytesPerRow(xsize, sizeof_t);
  size_t total_bytes;
  if (__builtin_mul_overflow(bytes_per_row_, ysize, &total_bytes)) {
    ORV_ABORT(87, "ImageBase: allocation overflow (%zu * %zu exceeds size_t)", bytes_per_row_,
              ysize);
  }
  void* const block = AllocateAlignedBytes(total_bytes, nullptr, nullptr);
  bytes_ = OwnedAlignedBytes(static_cast<uint8_t*>(block), AlignedReleaser{nullptr, nullptr});
  ORV_ASSERT(90, bytes_.get() != nullptr);
}

ImageBase::ImageBase(size_t xsize, size_t ysize, size_t bytes_per_row, void* aligned)
    : bytes_per_row_(bytes_per_row),
      bytes_(static_cast<uint8_t*>(aligned), AlignedReleaser{NoopFree, nullptr}) {
  SetSizes(xsize, ysize);
  const size_t vec_size = VectorSize();
  ORV_ASSERT(103, bytes_per_row % vec_size == 0);
  ORV_ASSERT(104, reinterpret_cast<uintptr_t>(aligned) % vec_size == 0);
}

size_t ImageBase::VectorSize() { return VectorBytes(); }

size_t ImageBase::BytesPerRow(size_t xsize, size_t sizeof_t) {
  const size_t vec_size = VectorSize();
  // The stride passes the alignment of the block on to every row.
  const size_t align = std::max(vec_size, kPayloadAlignment);
  // How far a vector that starts at the last element reaches beyond it.
  const size_t slack = vec_size - std::min(vec_size, sizeof_t);
  // Rounds up and then adds a whole `align`, all in one sum so that one check covers it.
  const size_t padding = slack + (align - 1) + align;
  size_t bytes;
  if (__builtin_mul_overflow(xsize, sizeof_t, &bytes) ||
      __builtin_add_overflow(bytes, padding, &bytes)) {
    ORV_ABORT(40, "ImageBase::BytesPerRow overflow: xsize=%zu, sizeof_t=%zu", xsize, sizeof_t);
  }
  return bytes / align * align;
}

void ImageBase::InitializePadding(size_t /*sizeof_t*/, Padding /*padding*/) {}

void ImageBase::Swap(ImageBase& other) {
  std::swap(xsize_, other.xsize_);
  std::swap(ysize_, other.ysize_);
  std::swap(bytes_per_row_, other.bytes_per_row_);
  std::swap(bytes_, other.bytes_);
}

void ImageBase::SetSizes(size_t xsize, size_t ysize) {
  ORV_ASSERT(76, xsize <= (4294967295U));
  ORV_ASSERT(77, ysize <= (4294967295U));
  xsize_ = static_cast<uint32_t>(xsize);
  ysize_ = static_cast<uint32_t>(ysize);
}

}  // namespace orv
