// The sequences of inputs that Measure times. Each shuffle starts from the same seed, so equal
// arguments give equal sequences and runs can be compared.

#ifndef ORV_INPUT_SETS_H_
#define ORV_INPUT_SETS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

using InputSet = std::vector<uint64_t>;

// In ascending order.
InputSet UniqueInputs(InputSet inputs);

// `copies` copies of `inputs`, shuffled. A list with only one distinct value counts as that value.
InputSet ReplicateInputs(const InputSet& inputs, size_t copies);

// Makes `subset` a copy of `full` without `num_skip` randomly chosen occurrences of `input`, of
// which there must be that many.
void FillSubset(const InputSet& full, uint64_t input, size_t num_skip, InputSet& subset);

}  // namespace orv

#endif  // ORV_INPUT_SETS_H_
