// SPDX-License-Identifier: MIT
#include "kvadrel/platform/locale_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <optional>

#include "kvadrel/utf8.h"
#include "latin_for_greek.h"

namespace kvadrel::platform {

namespace {

// The locale's character set where the bytes must change for it.
std::optional<std::string> OtherCharset() {
    const char* locale = std::setlocale(LC_CTYPE, nullptr);
    const std::string_view name = locale != nullptr ? locale : "C";
    if (name == "C" || name == "POSIX") return std::nullopt;
    const char* codeset = nl_langinfo(CODESET);
    if (codeset == nullptr || *codeset == '\0' || std::string_view(codeset) == "UTF-8") return std::nullopt;
    return codeset;
}

class Converter {
public:
    Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Opened()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open's failure is the pointer whose bits are those of -1.
    bool Opened() const { return reinterpret_cast<std::intptr_t>(cd_) != -1; }

    // Converts as much of `in` as it can onto `out`; false where it stops at a byte sequence it
    // cannot take (then `in` begins with it).
    bool Append(std::string_view& in, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[256];
        while (!in.empty()) {
            char* source = const_cast<char*>(in.data());
            std::size_t left = in.size();
            char* target = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t result = iconv(cd_, &source, &left, &target, &room);
            const int error = errno;
            out.append(buffer, static_cast<std::size_t>(target - buffer));
            in.remove_prefix(in.size() - left);
            if (result != static_cast<std::size_t>(-1)) continue;
            if (error != E2BIG) return false;
        }
        // A shift state's end (a stateful set such as ISO-2022).
        char* target = buffer;
        std::size_t room = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &target, &room);
        out.append(buffer, static_cast<std::size_t>(target - buffer));
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string InLocaleCharset(std::string_view utf8) {
    const std::optional<std::string> charset = OtherCharset();
    if (!charset) return std::string(utf8);
    Converter exact(*charset, "UTF-8");
    if (!exact.Opened()) return std::string(utf8);
    std::optional<Converter> nearest;
    std::string out;
    while (!exact.Append(utf8, out)) {
        // One character the set lacks: Latin for Greek, else the nearest the system knows.
        const DecodedCharacter c = DecodeUtf8(utf8);
        std::string_view character = utf8.substr(0, c.length);
        utf8.remove_prefix(c.length);
        bool replaced = false;
        for (const auto& [greek, latin] : detail::kLatinForGreek) {
            if (c.code == greek) out += latin, replaced = true;
        }
        if (replaced) continue;
        if (!nearest) nearest.emplace(*charset + "//TRANSLIT", "UTF-8");
        const std::size_t before = out.size();
        if (!nearest->Opened() || !nearest->Append(character, out)) out.resize(before), out += '?';
    }
    return out;
}

std::string FromLocaleCharset(std::string_view bytes) {
    const std::optional<std::string> charset = OtherCharset();
    if (!charset) return std::string(bytes);
    Converter converter("UTF-8", *charset);
    std::string out;
    std::string_view rest = bytes;
    if (!converter.Opened() || !converter.Append(rest, out)) return std::string(bytes);
    return out;
}

}  // namespace kvadrel::platform
