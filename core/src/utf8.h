// The decimal separator arrives as one code point and is matched against UTF-8 texts.
#pragma once

#include <stdexcept>
#include <string>

namespace kvadrel {

// Throws std::invalid_argument for a surrogate or a value beyond U+10FFFF.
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

}  // namespace kvadrel
