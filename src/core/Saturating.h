#pragma once
#include <climits>

namespace hd {

// Currency totals stop at the ends of int instead of wrapping: a hoard past two billion is a
// hoard, not a debt.
constexpr int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace hd
