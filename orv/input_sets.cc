/*
 * Builds the sequences for a measurement by difference: the distinct inputs, a shuffled full
 * sequence, and a subset that lacks some occurrences of one input. FillSubset keeps the order of
 * the full sequence, so the two differ only in the omitted elements.
 */
#include "orv/input_sets.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace orv {

InputSet UniqueInputs(InputSet inputs) {
  std::sort(inputs.begin(), inputs.end());
  inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
  return inputs;
}

InputSet ReplicateInputs(const InputSet& inputs, size_t copies) {
  const bool one_value =
      !inputs.empty() && std::all_of(inputs.begin(), inputs.end(),
                                     [&inputs](uint64_t input) { return input == inputs.front(); });
  // Four copies of {7, 7, 7} give 4 elements, not 12.
  if (one_value) return InputSet(copies, inputs.front());
  InputSet full;
  full.reserve(copies * inputs.size());
  for (size_t i = 0; i < copies; ++i) full.insert(full.end(), inputs.begin(), inputs.end());
  std::shuffle(full.begin(), full.end(), std::mt19937());
  return full;
}

void FillSubset(const InputSet& full, uint64_t input, size_t num_skip, InputSet& subset) {
  std::vector<size_t> skipped(static_cast<size_t>(std::count(full.begin(), full.end(), input)));
  std::iota(skipped.begin(), skipped.end(), size_t{0});
  std::shuffle(skipped.begin(), skipped.end(), std::mt19937());
  skipped.resize(num_skip);
  std::sort(skipped.begin(), skipped.end());

  subset.clear();
  size_t occurrence = 0;
  for (const uint64_t value : full) {
    // `occurrence` counts only elements equal to `input`, since || stops early at the others. With
    // `skipped` holding just 1, {5, 9, 5, 5} loses its second 5.
    if (value != input || !std::binary_search(skipped.begin(), skipped.end(), occurrence++)) {
      subset.push_back(value);
    }
  }
}

}  // namespace orv
