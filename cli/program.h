// kvadrel-tab from its arguments to its exit status.
#pragma once

namespace kvadrel::tab {

int Main(int argc, char* argv[]);

}  // namespace kvadrel::tab
