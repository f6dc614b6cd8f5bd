// SPDX-License-Identifier: MIT
// The error report's text: what the box shows of the user's text is visible and fits on the screen.
#include <exception>
#include <string>

#include "kvadrel/frontend.h"
#include "kvadrel/message_text.h"
#include "kvadrel/number_text.h"

namespace kvadrel::frontend {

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
