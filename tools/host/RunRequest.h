#pragma once

#include <optional>
#include <string>

namespace host {

// What to run of one library, as the command line asked for it.
struct RunRequest {
    // The library as the user named it, relative to where testhost started.
    std::string library;
    // The only factory to try (ITest::<factory>); by default create, then createTest.
    std::optional<std::string> factory;
    long repeat = 1;
    std::optional<std::string> workdir;
};

}  // namespace host
