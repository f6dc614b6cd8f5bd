// SPDX-License-Identifier: MIT
// The exact decimal value of (2m + 1) * 2^exponent2, as "<digits>e<exponent>": the texts of the
// points halfway between neighbouring extended values, which need up to 11515 digits. Written out with
// schoolbook arithmetic on base-10^9 limbs, independently of any conversion under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvadrel::testing {

inline std::string ExactHalfway(std::uint64_t m, int exponent2) {
    constexpr std::uint32_t kBase = 1'000'000'000;
    std::vector<std::uint32_t> limbs;  // least significant first
    for (std::uint64_t v = m; v != 0; v /= kBase) limbs.push_back(static_cast<std::uint32_t>(v % kBase));
    if (limbs.empty()) limbs.push_back(0);
    const auto multiply = [&limbs](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        while (carry != 0) {
            limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    };
    multiply(2);
    ++limbs[0];  // even and below the base before: no carry
    // odd * 2^e, or odd * 5^n / 10^n for e = -n.
    for (int i = 0; i < (exponent2 < 0 ? -exponent2 : exponent2); ++i) multiply(exponent2 < 0 ? 5 : 2);
    std::string digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        digits += std::string(9 - part.size(), '0') + part;
    }
    return digits + "e" + std::to_string(exponent2 < 0 ? exponent2 : 0);
}

}  // namespace kvadrel::testing
