#pragma once

#include <span>

namespace quorvel {

// e^x of each value of x, in place. Where the processor has AVX2, four at a time by the C
// library's vector exponential, within a few units in the last place of std::exp but not
// always its bits; elsewhere one at a time by std::exp. For loops that need the values, not
// their last bits.
void exponentials(std::span<double> x);

}  // namespace quorvel
