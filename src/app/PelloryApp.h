#pragma once
// The program's entry: a command-line mode when one is asked for, otherwise the windowed application.

namespace PelloryApp {
int run(int argc, char** argv);
}
