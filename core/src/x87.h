// SPDX-License-Identifier: MIT
// Direct use of the x87 unit: its control word, and its sine and cosine instructions.
// glibc's sinl/cosl are software routines whose last bits differ from FSIN/FCOS, and the
// results have to match the hardware instructions bit for bit.
#pragma once

#include <cstdint>
#include <cstring>

#include "kvadrel/extended.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "Kvadrel's calculation needs an x87 floating-point unit"
#endif

namespace kvadrel::x87 {

// Round to nearest, 64-bit significand, every exception masked. Exceptions stay masked because a
// SIGFPE has no safe way back into C++; overflow is detected from the results instead.
inline constexpr std::uint16_t kCalculationControlWord = 0x037F;

// FSIN and FCOS leave arguments of magnitude 2^63 or more unreduced; such arguments count as 0.
inline constexpr Extended kTrigLimit = 0x1p63L;

inline std::uint16_t ControlWord() {
    std::uint16_t cw;
    asm volatile("fnstcw %0" : "=m"(cw) : : "memory");
    return cw;
}

inline void SetControlWord(std::uint16_t cw) {
    asm volatile("fldcw %0" : : "m"(cw) : "memory");
}

// The x87 environment as FNSTENV stores it in 32-bit protected mode.
struct Environment {
    std::uint16_t control;
    std::uint16_t reserved1;
    std::uint16_t status;
    std::uint16_t reserved2;
    std::uint32_t rest[5];
};

// Puts the calculation's control word in place for the guard's lifetime, then gives the caller
// back its own control word and exception flags. Only the flags and the control word are put
// back, never the tag word or TOP: registers in use at the end must stay in use. A flag that
// the calculation raised and the caller has unmasked would otherwise fault at the caller's next
// floating-point instruction. Storing and reloading the environment happen in one asm statement,
// so that the compiler cannot push or pop x87 registers in between: FLDENV would bring back the
// stack as it was, and a value pushed meanwhile would be lost.
class Guard {
public:
    Guard() {
        asm volatile(
            "fnstenv %[saved]\n\t"
            "fldcw %[control]"
            : [saved] "=m"(saved_)
            : [control] "m"(kCalculationControlWord)
            : "memory");
    }
    ~Guard() {
        Environment now;
        constexpr std::uint16_t kFlags = 0x00FF;  // exception flags, stack fault, summary
        const auto flags = static_cast<std::uint16_t>(saved_.status & kFlags);
        std::uint16_t status;
        asm volatile(
            "fnstenv %[now]\n\t"
            "movw %[control], %[nowControl]\n\t"
            "movw %[nowStatus], %[status]\n\t"
            "andw %[keep], %[status]\n\t"
            "orw %[flags], %[status]\n\t"
            "movw %[status], %[nowStatus]\n\t"
            "fldenv %[now]"
            : [now] "=m"(now), [nowControl] "=m"(now.control), [nowStatus] "+m"(now.status), [status] "=&r"(status)
            : [control] "r"(saved_.control), [flags] "r"(flags), [keep] "i"(static_cast<std::uint16_t>(~kFlags))
            : "memory");
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    Environment saved_;
};

// Gives the status word back the given exception flags, stack fault and summary (its low byte),
// leaving the control word as it is.
inline void RestoreFlags(std::uint16_t status) {
    Environment now;
    std::uint16_t word;
    asm volatile(
        "fnstenv %[now]\n\t"
        "movw %[nowStatus], %[word]\n\t"
        "andw %[keep], %[word]\n\t"
        "orw %[flags], %[word]\n\t"
        "movw %[word], %[nowStatus]\n\t"
        "fldenv %[now]"
        : [now] "=m"(now), [nowStatus] "+m"(now.status), [word] "=&r"(word)
        : [flags] "r"(static_cast<std::uint16_t>(status & 0x00FF)), [keep] "i"(static_cast<std::uint16_t>(0xFF00))
        : "memory");
}

// Arithmetic on values that pass through Pin cannot be moved to before an earlier Pin or to
// after a later one: volatile asm statements keep their order. Used with Guard, this keeps the
// calculation between the control-word changes, which the optimiser otherwise may move
// arithmetic across, as it assumes a fixed floating-point environment.
inline void Pin(Extended& value) {
    asm volatile("" : "+t"(value));
}

// What a value is, read from its bits. A comparison would be a floating-point instruction, which
// raises the denormal flag on a subnormal and which the optimiser may move past a Guard's end.
// The 80-bit layout: the significand with its explicit integer bit, then the sign and the biased
// exponent.
struct Bits {
    std::uint64_t significand;
    std::uint16_t signExponent;
};

inline Bits BitsOf(Extended value) {
    Bits bits{};
    std::memcpy(&bits.significand, &value, sizeof bits.significand);
    std::memcpy(&bits.signExponent, reinterpret_cast<const char*>(&value) + sizeof bits.significand,
                sizeof bits.signExponent);
    return bits;
}

inline Extended FromBits(Bits bits) {
    Extended value{};
    std::memcpy(&value, &bits.significand, sizeof bits.significand);
    std::memcpy(reinterpret_cast<char*>(&value) + sizeof bits.significand, &bits.signExponent,
                sizeof bits.signExponent);
    return value;
}

struct Kind {
    bool negative;
    bool zero;
    bool infinite;
    bool nan;
};

inline Kind KindOf(Extended value) {
    const auto [significand, signExponent] = BitsOf(value);
    const bool top = (signExponent & 0x7FFF) == 0x7FFF;
    const bool fraction = (significand << 1) != 0;  // below the explicit integer bit
    return {(signExponent & 0x8000) != 0, (signExponent & 0x7FFF) == 0 && significand == 0, top && !fraction,
            top && fraction};
}

// For the calculation's own functions: out of line, and opaque to interprocedural analysis.
#if defined(__clang__)
#define KVADREL_OPAQUE [[gnu::noinline]]
#else
#define KVADREL_OPAQUE [[gnu::noinline, gnu::noipa]]
#endif

inline Extended Sin(Extended x) {
    asm("fsin" : "+t"(x));
    return x;
}

inline Extended Cos(Extended x) {
    asm("fcos" : "+t"(x));
    return x;
}

struct SinCos {
    Extended sin;
    Extended cos;
};

// FSINCOS leaves the cosine on top and the sine below it.
inline SinCos SinAndCos(Extended x) {
    Extended s;
    Extended c;
    asm("fsincos" : "=t"(c), "=u"(s) : "0"(x));
    return {s, c};
}

inline bool InTrigRange(Extended x) {
    return __builtin_fabsl(x) < kTrigLimit;
}

// Sine and cosine as the integrals define them, one instruction each, with 0 from 2^63 on. The
// calculation itself takes both from one FSINCOS; the reference and the tests use these.
inline Extended CalcSin(Extended x) {
    return InTrigRange(x) ? Sin(x) : 0.0L;
}

inline Extended CalcCos(Extended x) {
    return InTrigRange(x) ? Cos(x) : 0.0L;
}

}  // namespace kvadrel::x87
