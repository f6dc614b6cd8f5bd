// SPDX-License-Identifier: MIT
// A message may quote whatever the user pasted: a NUL, a tab, a megabyte without a space. What it
// shows must be the user's text, visibly, and must fit where it is shown.
#include "kvadrel/message_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "kvadrel/utf8.h"

namespace kvadrel {

namespace {

constexpr std::string_view kEllipsis = "…";
// A text is measured only up to this many characters: wider than any screen, and measuring a
// pasted megabyte would take a noticeable time.
constexpr std::size_t kLongestMeasured = 1000;

// What a box draws as nothing, as a blank the eye takes for an ordinary one, or as a change of the
// writing direction that would turn the whole message around: Unicode 15.0's format characters
// (Cf), its spaces other than U+0020 (Zs), and the line and paragraph separators (Zl, Zp).
struct CodeRange {
    char32_t first;
    char32_t last;
};
constexpr CodeRange kUnseen[] = {
    {0x00A0, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x1680, 0x1680},   {0x180E, 0x180E},
    {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2064},   {0x2066, 0x206F},   {0x3000, 0x3000},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
    {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// The C0 and C1 controls and DEL: few fonts have the control pictures, so a box would show empty
// squares, all alike.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

bool Unseen(char32_t c) {
    if (IsControl(c)) return true;
    const auto* range = std::lower_bound(std::begin(kUnseen), std::end(kUnseen), c,
                                         [](const CodeRange& r, char32_t code) { return r.last < code; });
    return range != std::end(kUnseen) && range->first <= c;
}

// "<U+202E>": the code's name, which reads the same in either direction. At least four digits.
std::string CodeName(char32_t c) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string digits;
    for (char32_t rest = c; rest != 0 || digits.size() < 4; rest >>= 4) digits.insert(0, 1, kHexDigits[rest & 0xFu]);
    return "<U+" + digits + ">";
}

}  // namespace

std::string WithFinalPeriod(std::string message) {
    // The last byte of a UTF-8 character beyond ASCII is above '.', as the character is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

std::string Visible(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const DecodedCharacter d = DecodeUtf8(text);
        // A byte that is not UTF-8 decodes as U+FFFD, which is shown as it is.
        out += Unseen(d.code) ? CodeName(d.code) : EncodeUtf8(d.code);  // a scalar value: never throws
        text.remove_prefix(d.length);
    }
    return out;
}

std::string ShortenedToFit(std::string_view text, const Fits& fits) {
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (StartsCharacter(text[i])) starts.push_back(i);
    }
    const std::size_t count = starts.size();
    if (count <= kLongestMeasured && fits(text)) return std::string(text);

    // keep characters in all: the start gets the odd one.
    const auto shortened = [&](std::size_t keep) {
        const std::size_t tail = keep / 2;
        std::string out(text.substr(0, starts[keep - tail]));
        out += kEllipsis;
        out += text.substr(tail == 0 ? text.size() : starts[count - tail]);
        return out;
    };
    std::size_t low = 0;  // what is known to fit, "…" alone if nothing else
    std::size_t high = std::min(count - 1, kLongestMeasured);
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (fits(shortened(middle))) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return shortened(low);
}

}  // namespace kvadrel
