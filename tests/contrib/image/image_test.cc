#include "orv/contrib/image/image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/support/guarded_pages.h"
#include "tests/support/reports.h"

namespace orv::test {

using Blocks = std::vector<const void*>;
Blocks released;

// The linker sends this program's calls of FreeAlignedBytes through the second of these.
void RealFree(const void*, FreeFunc, void*) asm("__real__ZN3orv16FreeAlignedBytesEPKvPFvPvS2_ES2_");
void LogFree(const void*, FreeFunc, void*) asm("__wrap__ZN3orv16FreeAlignedBytesEPKvPFvPvS2_ES2_");

void LogFree(const void* block, FreeFunc free_func, void* opaque) {
  released.push_back(block);
  RealFree(block, free_func, opaque);
}

namespace {

constexpr char kImageSource[] = "orv/contrib/image/image";
constexpr size_t k2To32 = size_t{1} << 32;

using Shape = std::array<size_t, 3>;

Shape ShapeOf(const ImageBase& image) {
  return {image.xsize(), image.ysize(), image.bytes_per_row()};
}

TEST(Image, StrideHoldsAVectorAtTheLastElementAnd128More) {
  // For elements of 1, 2, 4 and 8 bytes.
  const std::pair<size_t, std::array<size_t, 4>> cases[] = {
      {0, {256, 256, 256, 256}},        {1, {256, 256, 256, 256}},    {100, {256, 384, 640, 1024}},
      {113, {256, 384, 640, 1152}},     {114, {384, 384, 640, 1152}}, {128, {384, 512, 768, 1280}},
      {1000, {1152, 2176, 4224, 8192}},
  };
  for (const auto& [xsize, strides] : cases) {
    for (size_t i = 0; i < strides.size(); ++i) {
      EXPECT_EQ(ImageBase::BytesPerRow(xsize, size_t{1} << i), strides[i]) << xsize;
    }
  }
}

TEST(Image, OwnsAlignedRows) {
  ImageBase image(100, 3, 4);
  ASSERT_EQ(ShapeOf(image), (Shape{100, 3, 640}));
  for (size_t y = 0; y < 3; ++y) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.Row(y)) % 128, 0u);
    std::memset(image.Row(y), static_cast<int>(y), 640);
  }
  image.InitializePadding(4, ImageBase::Padding::kUninitialized);
  const auto* bytes = static_cast<const uint8_t*>(std::as_const(image).Row(0));
  for (size_t i = 0; i < 3 * 640; ++i) ASSERT_EQ(bytes[i], i / 640) << i;
}

TEST(Image, EmptyKeepsItsSizesAndHasNoMemory) {
  EXPECT_EQ(ShapeOf(ImageBase(k2To32 - 1, 0, 8)), (Shape{k2To32 - 1, 0, 0}));
  const ImageBase image(0, 7, 1);
  EXPECT_EQ(ShapeOf(image), (Shape{0, 7, 0}));
  EXPECT_EQ(image.Row(0), nullptr);
}

TEST(Image, SwapExchangesOwnershipAndAViewTouchesNothing) {
  const GuardedPages pages(96);
  released.clear();
  const void* block;
  {
    ImageBase outer(5, 2, 48, pages.begin());
    {
      ImageBase inner(1, 3, 1);
      block = inner.Row(0);
      inner.Swap(outer);
      EXPECT_EQ(ShapeOf(inner), (Shape{5, 2, 48}));
      EXPECT_EQ(inner.Row(1), pages.begin() + 48);
    }
    EXPECT_EQ(ShapeOf(outer), (Shape{1, 3, 256}));
    EXPECT_EQ(outer.Row(0), block);
    EXPECT_EQ(released, Blocks{});
  }
  EXPECT_EQ(released, Blocks{block});
}

TEST(Image, MovesReleaseEachBlockOnce) {
  released.clear();
  Blocks blocks;
  {
    ImageBase target(1, 1, 1);
    ImageBase source(2, 3, 2);
    blocks = {target.Row(0), source.Row(0)};
    ImageBase between(std::move(source));
    target = std::move(between);
    EXPECT_EQ(released, Blocks{blocks[0]});
    EXPECT_EQ(ShapeOf(source), Shape{});
    EXPECT_EQ(ShapeOf(between), Shape{});

    ImageBase& same = target;
    target = std::move(same);
    EXPECT_EQ(ShapeOf(target), (Shape{2, 3, 256}));
    EXPECT_EQ(target.Row(0), blocks[1]);
  }
  EXPECT_EQ(released, blocks);
}

TEST(ImageDeathTest, RefusesBadElementsAndSizes) {
  for (const size_t sizeof_t : {0u, 3u, 16u}) {
    EXPECT_ASSERTION(ImageBase(k2To32, 0, sizeof_t), kImageSource, 74,
                     "sizeof_t == 1 || sizeof_t == 2 || sizeof_t == 4 || sizeof_t == 8");
  }
  EXPECT_ASSERTION(ImageBase(k2To32, 0, 1), kImageSource, 76, "xsize <= (4294967295U)");
  EXPECT_ASSERTION(ImageBase(0, k2To32, 1), kImageSource, 77, "ysize <= (4294967295U)");
  EXPECT_ABORT(ImageBase(k2To32 - 1, k2To32 - 1, 1), kImageSource, 87,
               "ImageBase: allocation overflow (4294967552 * 4294967295 exceeds size_t)");
  EXPECT_ASSERTION(ImageBase(k2To32 - 1, k2To32 / 2, 1), kImageSource, 90,
                   "bytes_.get() != nullptr");
}

TEST(ImageDeathTest, RefusesBadViews) {
  alignas(16) uint8_t bytes[64];
  EXPECT_ASSERTION(ImageBase(k2To32 + 5, 1, 48, bytes), kImageSource, 76, "xsize <= (4294967295U)");
  EXPECT_ASSERTION(ImageBase(1, k2To32 + 5, 48, bytes), kImageSource, 77, "ysize <= (4294967295U)");
  EXPECT_ASSERTION(ImageBase(1, 1, 40, bytes), kImageSource, 103, "bytes_per_row % vec_size == 0");
  EXPECT_ASSERTION(ImageBase(1, 1, 48, bytes + 8), kImageSource, 104,
                   "reinterpret_cast<uintptr_t>(aligned) % vec_size == 0");
}

TEST(ImageDeathTest, RefusesAStrideThatOverflows) {
  EXPECT_ABORT(ImageBase::BytesPerRow(size_t{1} << 61, 8), kImageSource, 40,
               "ImageBase::BytesPerRow overflow: xsize=2305843009213693952, sizeof_t=8");
  constexpr size_t kWidest = SIZE_MAX - 270;
  EXPECT_EQ(ImageBase::BytesPerRow(kWidest, 1), SIZE_MAX - 127);
  EXPECT_ABORT(ImageBase::BytesPerRow(kWidest + 1, 1), kImageSource, 40,
               "ImageBase::BytesPerRow overflow: xsize=18446744073709551346, sizeof_t=1");
}

}  // namespace
}  // namespace orv::test
