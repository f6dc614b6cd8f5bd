// SPDX-License-Identifier: MIT
// The midpoint rule for R1 and R2 in one pass. Per node the algorithm is
//   x = (i + 0.5) * Step,  u = sin(x) * alpha + beta,
//   t = (((cos x * Step) * cos x) * S(u)) * S(u),  sum = t + sum,
// with S = sin for R1 and cos for R2. Everything that depends on i alone is worked out once per
// process; what is left per node is one FSINCOS and a few products, in the same order as above so
// that the bits are the same.
#include <array>
#include <cmath>

#include "kvadrel/calculation.h"
#include "kvadrel/extended.h"
#include "x87.h"

namespace kvadrel {

FloatOverflowError::FloatOverflowError() : std::runtime_error("Floating point overflow") {}

namespace {

struct Node {
    Extended sinX;
    Extended weight;  // (cos x * Step) * cos x
};

using NodeTable = std::array<Node, NodeCount>;

NodeTable BuildNodeTable() {
    NodeTable nodes{};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Extended x = (static_cast<Extended>(i) + 0.5L) * Step;
        const x87::SinCos sc = x87::SinAndCos(x);  // x < 2*pi: always in range
        nodes[i] = {sc.sin, sc.cos * Step * sc.cos};
    }
    return nodes;
}

// Runs under the caller's x87::Guard.
KVADREL_OPAQUE RMSValues Integrate(Extended alpha, Extended beta) {
    static const NodeTable nodes = BuildNodeTable();  // thread-safe one-time initialisation

    Extended sum1 = 0;
    Extended sum2 = 0;
    for (const Node& node : nodes) {
        const Extended u = node.sinX * alpha + beta;
        Extended s = 0;
        Extended c = 0;
        if (x87::InTrigRange(u)) [[likely]] {
            const x87::SinCos sc = x87::SinAndCos(u);
            s = sc.sin;
            c = sc.cos;
        } else if (std::isinf(u)) {
            // An infinite alpha or beta leaves the range as surely as a sum that overflows.
            throw FloatOverflowError();
        }
        sum1 = s * (s * node.weight) + sum1;
        sum2 = c * (c * node.weight) + sum2;
    }
    return {std::sqrt(sum1 / Period), std::sqrt(sum2 / Period)};
}

}  // namespace

RMSValues CalcRMS(Extended alpha, Extended beta) {
    const x87::Guard guard;
    x87::Pin(alpha);
    x87::Pin(beta);
    RMSValues values = Integrate(alpha, beta);
    x87::Pin(values.rms1);
    x87::Pin(values.rms2);
    return values;
}

Extended CalcRMS1(Extended alpha, Extended beta) {
    return CalcRMS(alpha, beta).rms1;
}

Extended CalcRMS2(Extended alpha, Extended beta) {
    return CalcRMS(alpha, beta).rms2;
}

}  // namespace kvadrel
