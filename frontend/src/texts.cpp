// SPDX-License-Identifier: MIT
#include <string>

#include "kvadrel/frontend.h"

namespace kvadrel::frontend {

// Builds two Russian texts for the user around values defined elsewhere, so the number in the
// input notice follows kInputLimit.
std::string WindowCaption() {
    return "Вычисление RMS (" + std::string(HomePage) + ")";
}

std::string InputLimitText() {
    return "В поле помещается не больше " + std::to_string(kInputLimit) +
           " знаков. Вставлено столько, сколько поместилось, остальное отброшено.";
}

}  // namespace kvadrel::frontend
