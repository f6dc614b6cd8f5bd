// The error report's text. A message may quote whatever the user pasted: a NUL, a tab, a megabyte
// without a space. What the box shows must be the user's text, visibly, and must fit on the screen.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kvadrel/core.h"
#include "kvadrel/frontend.h"
#include "kvadrel/utf8.h"

namespace kvadrel::frontend {

namespace {

constexpr std::string_view kEllipsis = "…";
// A text is measured only up to this many characters: wider than any screen, and measuring a
// pasted megabyte would take a noticeable time.
constexpr std::size_t kLongestMeasured = 1000;

char32_t VisibleCode(char32_t c) {
    if (c < 0x20) return 0x2400 + c;  // the control pictures, in the order of the controls
    if (c == 0x7F) return 0x2421;
    if (c >= 0x80 && c < 0xA0) return kReplacementCharacter;
    return c;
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
        out += EncodeUtf8(VisibleCode(d.code));  // a scalar value: never throws
        text.remove_prefix(d.length);
    }
    return out;
}

std::string ShortenedToFit(std::string_view text, const Fits& fits) {
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<std::uint8_t>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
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

std::string ErrorReportText(const std::exception& error, const Fits& quotedTextFits) {
    if (const auto* conversion = dynamic_cast<const ConversionError*>(&error)) {
        return WithFinalPeriod(
            ConversionError::MessageFor(ShortenedToFit(Visible(conversion->text()), quotedTextFits)));
    }
    return WithFinalPeriod(Visible(error.what()));
}

std::string UnknownErrorReportText() {
    return WithFinalPeriod("Unknown error");
}

}  // namespace kvadrel::frontend
