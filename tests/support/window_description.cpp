// SPDX-License-Identifier: MIT
// Prints the shared description of the main window, for the tests and benchmarks written in shell
// to take their expectations from instead of a copy of their own. UTF-8, one fact per line:
//
//   caption <the window's caption>
//   client <width> <height>
//   control <name> <kind> <parent|-> <x> <y> <width> <height> <x in window> <y in window> <tab order> <text>
//   accessible <name> <accessible name>
//   input limit <the most characters an edit box takes>
//   input notice <what the window says when more was typed or pasted>
//
// Rectangles at 96 dpi; width and height 0 for a text sized to itself; tab order 0 for a control
// that Tab passes by. The text is the one shown where the Greek symbol font is missing.
#include <cstdio>
#include <string>
#include <string_view>

#include "kvadrel/frontend.h"
#include "kvadrel/window_layout.h"

namespace {

using kvadrel::frontend::ControlKind;

std::string_view KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Button:
            return "button";
        case ControlKind::GroupBox:
            return "groupbox";
        case ControlKind::Edit:
            return "edit";
        case ControlKind::GreekLabel:
            return "greeklabel";
        case ControlKind::SizedToText:
            return "sizedtotext";
        case ControlKind::Picture:
            return "picture";
    }
    return "unknown";
}

void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

int main() {
    namespace frontend = kvadrel::frontend;
    Print("caption " + frontend::WindowCaption());
    Print("client " + std::to_string(frontend::kClientWidth) + " " + std::to_string(frontend::kClientHeight));
    Print("input limit " + std::to_string(frontend::kInputLimit));
    Print("input notice " + frontend::InputLimitText());
    for (const frontend::Control& control : frontend::kWindowControls) {
        const frontend::Rect at = frontend::InWindow(control);
        const std::string_view text =
            control.kind == ControlKind::GreekLabel ? frontend::GreekLabelText(control, false) : control.text;
        Print("control " + std::string(control.name) + " " + std::string(KindName(control.kind)) + " " +
              std::string(control.parent.empty() ? "-" : control.parent) + " " + std::to_string(control.rect.x) + " " +
              std::to_string(control.rect.y) + " " + std::to_string(control.rect.width) + " " +
              std::to_string(control.rect.height) + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
              std::to_string(control.tabOrder) + " " + std::string(text));
    }
    for (const frontend::Control& control : frontend::kWindowControls) {
        Print("accessible " + std::string(control.name) + " " + std::string(control.accessibleName));
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
