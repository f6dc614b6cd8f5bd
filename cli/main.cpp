/*
 * Hands the command line to Main, whose result becomes the exit status.
 */
#include "program.h"

int main(int argc, char* argv[]) {
    return kvadrel::tab::Main(argc, argv);
}
