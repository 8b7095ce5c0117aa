#pragma once

#include <CLI/CLI.hpp>

// The tools take "--name" options only, on Windows too. CLI11 would read a
// "/..." argument there as a Windows-style option, so a path from the root
// (which Windows accepts, and which Wine hands over for a Linux path) would
// be refused as an unknown option.
inline void takeDashOptionsOnly(CLI::App& app) {
    app.allow_windows_style_options(false);
}
