#include <string>

#include "kvadrel/frontend.h"

namespace kvadrel::frontend {

std::string WindowCaption() {
    return "Вычисление RMS (" + std::string(HomePage) + ")";
}

}  // namespace kvadrel::frontend
