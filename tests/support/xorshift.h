// SPDX-License-Identifier: MIT
// The tests' random numbers: a fixed sequence, the same on every run and every platform.
#pragma once

#include <cstdint>

namespace kvadrel::testing {

class Xorshift {
public:
    explicit Xorshift(std::uint64_t seed = 0x2545F4914F6CDD1Du) : state_(seed) {}
    std::uint64_t operator()() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

private:
    std::uint64_t state_;
};

}  // namespace kvadrel::testing
