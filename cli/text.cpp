#include "text.h"

#include <QTranslator>
#include <string>

#include "kvadrel/frontend.h"

namespace kvadrel::tab {

namespace {

// Room for the rest of a message on an 80-column line.
constexpr std::size_t kQuotedCharacters = 60;

bool FitsQuoted(std::string_view text) {
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return characters <= kQuotedCharacters;
}

}  // namespace

QString VisibleUserText(std::string_view bytes) {
    // Of a long text only its ends can show: the middle of a megabyte need not be looked at. Each
    // end kept holds more characters than a shortened text shows, so the join never shows.
    constexpr std::size_t kEnd = 4 * kQuotedCharacters;
    std::string ends;
    if (bytes.size() > 3 * kEnd) {
        ends = std::string(bytes.substr(0, kEnd)) + std::string(bytes.substr(bytes.size() - kEnd));
        bytes = ends;
    }
    return QString::fromStdString(frontend::ShortenedToFit(frontend::Visible(bytes), FitsQuoted));
}

QString QuotedUserText(std::string_view bytes) {
    return Text::tr("'%1'").arg(VisibleUserText(bytes));
}

void InstallTranslations() {
    if (!frontend::MessagesInRussian()) return;
    auto* own = new QTranslator(QCoreApplication::instance());
    if (own->load(QStringLiteral(":/kvadrel-tab/i18n/kvadrel-tab_ru.qm"))) QCoreApplication::installTranslator(own);
}

}  // namespace kvadrel::tab
