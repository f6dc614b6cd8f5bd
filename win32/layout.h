// SPDX-License-Identifier: MIT
// The main window's controls as Windows knows them: each control of the shared description gets an
// identifier, in the description's order from kFirstControlId on. None is IDOK (1) or IDCANCEL (2):
// those are what the dialog keys send.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "kvadrel/window_layout.h"

namespace kvadrel::win32 {

inline constexpr int kFirstControlId = 100;
inline constexpr std::size_t kControlCount = std::size(frontend::kWindowControls);

// The identifier of the control of that name; 0 for a name that is none of them.
constexpr int ControlIdByName(std::string_view name) {
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (frontend::kWindowControls[i].name == name) return kFirstControlId + static_cast<int>(i);
    }
    return 0;
}

// The control's entry, or nullptr for an identifier that is none of them.
constexpr const frontend::Control* FindControlById(int id) {
    const int index = id - kFirstControlId;
    if (index < 0 || static_cast<std::size_t>(index) >= kControlCount) return nullptr;
    return &frontend::kWindowControls[index];
}

// The controls the window handles by name.
inline constexpr int eCalc = ControlIdByName("eCalc");
inline constexpr int bbClose = ControlIdByName("bbClose");
inline constexpr int eAlfa = ControlIdByName("eAlfa");
inline constexpr int eBeta = ControlIdByName("eBeta");
inline constexpr int eRMS1 = ControlIdByName("eRMS1");
inline constexpr int eRMS2 = ControlIdByName("eRMS2");
inline constexpr int Image3 = ControlIdByName("Image3");
inline constexpr int Image4 = ControlIdByName("Image4");
static_assert(eCalc != 0 && bbClose != 0 && eAlfa != 0 && eBeta != 0 && eRMS1 != 0 && eRMS2 != 0 && Image3 != 0 &&
              Image4 != 0);

}  // namespace kvadrel::win32
