#pragma once

#include <cstddef>

#include "interfaces/PluginExport.h"

// The table of the named cases a plug-in holds (interfaces/Cases.h), by
// which a host lists them and runs each by itself. It crosses the library's
// boundary in C terms only, so that no exception, allocation or standard
// library type passes between a plug-in and a host built apart from it.
extern "C" {

// Called by run() for each failed check: where it stands and what failed,
// in one line of UTF-8 (or whatever bytes the case's values hold).
using testharness_failure_sink = void (*)(void* context, const char* file, long line, const char* message);

struct testharness_case_table {
    // kTestharnessCaseTableVersion for this layout; a host refuses another.
    unsigned version;
    std::size_t count;
    // The name of the case at `index` (below count), valid while the library is loaded.
    const char* (*name)(std::size_t index);
    // Runs the case at `index`, handing each failure to `sink`; 1 when it
    // passed, 0 when it failed. No exception leaves it.
    int (*run)(std::size_t index, testharness_failure_sink sink, void* context);
};

// The function by which a plug-in of cases exports its table; its name is
// kTestharnessCaseTableSymbol on every system.
PLUGIN_API const testharness_case_table* testharness_cases();
}

inline constexpr unsigned kTestharnessCaseTableVersion = 1;
inline constexpr const char* kTestharnessCaseTableSymbol = "testharness_cases";
