// SPDX-License-Identifier: MIT
// UTF-8, the encoding of every text the core reads and writes: the decimal separator arrives as
// one code point and is matched against UTF-8 texts, and the front ends read the user's texts
// character by character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kvadrel {

// U+FFFD, what stands for bytes that are no character.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Whether a byte begins a character: every byte but a continuation byte (10xxxxxx).
constexpr bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Characters as a terminal counts them: the bytes that begin one.
constexpr std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        if (StartsCharacter(byte)) ++count;
    }
    return count;
}

// Throws std::invalid_argument for a surrogate or a value beyond U+10FFFF (it names the decimal
// separator, the one code point that comes from outside).
inline std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
        throw std::invalid_argument("decimal separator is a UTF-16 surrogate");
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        throw std::invalid_argument("decimal separator is beyond U+10FFFF");
    }
    return out;
}

struct DecodedCharacter {
    char32_t code;  // kReplacementCharacter for a byte that starts no valid sequence
    std::size_t length;
};

// The first character of a text that is not empty. Strict UTF-8: no overlong forms, no
// surrogates, nothing beyond U+10FFFF; a byte that starts no valid sequence is one character.
inline DecodedCharacter DecodeUtf8(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u, smallest = 0x10000;
    } else {
        return {kReplacementCharacter, 1};
    }
    if (text.size() < length) return {kReplacementCharacter, 1};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {kReplacementCharacter, 1};
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {kReplacementCharacter, 1};
    return {code, length};
}

}  // namespace kvadrel
