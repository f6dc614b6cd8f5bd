// SPDX-License-Identifier: MIT
#include "kvadrel/table/text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <tuple>

#include "kvadrel/message_text.h"
#include "kvadrel/platform/language.h"
#include "kvadrel/platform/locale_charset.h"
#include "kvadrel/platform/system_error_text.h"
#include "kvadrel/utf8.h"
#include "translation_table.h"

namespace kvadrel::tab {

namespace {

// Room for the rest of a message on an 80-column line.
constexpr std::size_t kQuotedCharacters = 60;

// The predicate VisibleUserText hands to ShortenedToFit; the limit counts characters, not bytes.
bool FitsQuoted(std::string_view text) {
    return CountCharacters(text) <= kQuotedCharacters;
}

// Qt's plural forms of Russian: one (1, 21, 31...), few (2-4, 22-24...), many.
std::size_t RussianPluralForm(long long n) {
    const long long tens = n % 100;
    const long long ones = n % 10;
    // The last two digits settle the exception: 21 gives form 0, but 111 has tens 11 and falls
    // through to form 2.
    if (ones == 1 && tens != 11) return 0;
    // 22 gives form 1, while 12 to 14 fail the tens test and give form 2.
    if (ones >= 2 && ones <= 4 && (tens < 10 || tens >= 20)) return 1;
    return 2;
}

// Binary search, so it relies on the table's byte order by source, then disambiguation; null when
// no entry matches both.
const TranslatedText* Find(std::string_view source, std::string_view disambiguation) {
    const std::span<const TranslatedText> texts = TranslatedTexts();
    const auto key = [](const TranslatedText& text) {
        return std::make_tuple(std::string_view(text.source), std::string_view(text.disambiguation));
    };
    const auto wanted = std::make_tuple(source, disambiguation);
    const auto found = std::lower_bound(texts.begin(), texts.end(), wanted,
                                        [&key](const TranslatedText& text, const auto& w) { return key(text) < w; });
    // lower_bound yields the first entry not less than the wanted key, which may be a different
    // text, hence the equality check.
    return found != texts.end() && key(*found) == wanted ? &*found : nullptr;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    // Stepping past the inserted text keeps it from being searched again; an empty what would
    // never end the loop.
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

// A negative n means the text has no number: form 0 is taken and %n stays as written.
std::string Translate(const char* source, const char* disambiguation, long long n) {
    std::string text = source;
    if (platform::MessagesInRussian()) {
        // A null disambiguation becomes "", the table's mark for none; a string_view cannot be
        // made from null.
        if (const TranslatedText* found = Find(source, disambiguation != nullptr ? disambiguation : "")) {
            const std::size_t form = n >= 0 ? RussianPluralForm(n) : 0;
            text = found->forms[form] != nullptr ? found->forms[form] : found->forms[0];
        }
    }
    // Outside the language branch, so an untranslated source gets its number too.
    if (n >= 0) ReplaceAll(text, "%n", std::to_string(n));
    return text;
}

// One pass over the pattern: a %2 inside an argument's text is not expanded. A marker without a
// matching argument is copied unchanged, and %12 reads as %1 followed by 2.
std::string Fill(std::string_view pattern, std::initializer_list<FillArgument> arguments) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const auto number = static_cast<std::size_t>(next - '0');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && number <= arguments.size()) {
            out += std::data(arguments)[number - 1].Text();
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string VisibleUserText(std::string_view bytes) {
    // Of a long text only its ends can show: the middle of a megabyte need not be looked at. Each
    // end kept holds more characters than a shortened text shows, so the join never shows.
    constexpr std::size_t kEnd = 4 * kQuotedCharacters;
    // Declared outside the if because bytes may view it until the return.
    std::string ends;
    if (bytes.size() > 3 * kEnd) {
        ends = std::string(bytes.substr(0, kEnd)) + std::string(bytes.substr(bytes.size() - kEnd));
        bytes = ends;
    }
    // Shortening comes last, so the limit applies to the text as converted and made visible.
    return ShortenedToFit(Visible(platform::FromLocaleCharset(bytes)), FitsQuoted);
}

Message QuotedUserText(std::string_view bytes) {
    return Fill(Text::tr("'%1'"), {VisibleUserText(bytes)});
}

std::string SystemReason(int error) {
    // Out of memory leaves as an exception, not as a reason text.
    if (platform::IsOutOfMemory(error)) throw std::bad_alloc();
    return platform::SystemErrorText(error);
}

}  // namespace kvadrel::tab
