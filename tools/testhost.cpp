// testhost: loads a test plug-in, creates its test through the ITest factory,
// runs it and reports the verdict in the exit status.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/FactorySymbol.h"
#include "interfaces/ITest.h"
#include "platform/SharedLibrary.h"

namespace {

constexpr int kAllPassed = 0;
constexpr int kSomeFailed = 1;
constexpr int kCannotLoad = 2;

const char* const kUsage =
    "usage: testhost [--factory NAME] [--repeat N] [--workdir DIR] LIBRARY\n"
    "\n"
    "Loads the test plug-in LIBRARY, creates its test with the static factory\n"
    "ITest::NAME (by default create, then createTest), calls run() N times\n"
    "(default 1) and deletes the test.\n"
    "\n"
    "  --factory NAME  use only the factory ITest::NAME\n"
    "  --repeat N      call run() N times on the same test object\n"
    "  --workdir DIR   change to DIR first; the tokenizer plug-in reads\n"
    "                  ..\\TestInputs.txt relative to the working directory\n"
    "\n"
    "Exit status: 0 when every run passed, 1 when any failed, 2 when the\n"
    "library or its factory cannot be loaded or the arguments are wrong.\n";

struct Options {
    std::vector<std::string> factories{"create", "createTest"};
    long repeat = 1;
    std::optional<std::string> workdir;
    std::string library;
};

[[noreturn]] void failUsage(const std::string& message) {
    std::cerr << "testhost: " << message << "\n" << kUsage;
    std::exit(kCannotLoad);
}

long parseRepeat(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1)
        failUsage("--repeat takes a whole number of at least 1, not '" + text + "'");
    return value;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (arg == "--factory" && hasValue) {
            options.factories = {args[++i]};
        } else if (arg == "--repeat" && hasValue) {
            options.repeat = parseRepeat(args[++i]);
        } else if (arg == "--workdir" && hasValue) {
            options.workdir = args[++i];
        } else if (arg.rfind("--", 0) == 0) {
            failUsage("unknown option or missing value: " + arg);
        } else if (options.library.empty()) {
            options.library = arg;
        } else {
            failUsage("more than one LIBRARY given");
        }
    }
    if (options.library.empty())
        failUsage("no LIBRARY given");
    return options;
}

using Factory = ITest* (*)();

Factory findFactory(platform::SharedLibrary& library, const Options& options) {
    for (const std::string& name : options.factories) {
        if (auto function = library.function(factorySymbol("ITest", name)))
            return reinterpret_cast<Factory>(function);
    }
    std::cerr << "testhost: " << options.library << " has no factory";
    for (const std::string& name : options.factories)
        std::cerr << " ITest::" << name << " (" << factorySymbol("ITest", name) << ")";
    std::cerr << ": " << library.error() << "\n";
    return nullptr;
}

int runTest(Factory factory, long repeat) {
    const std::unique_ptr<ITest> test(factory());
    bool allPassed = true;
    for (long i = 0; i < repeat; ++i)
        allPassed = test->run() && allPassed;
    return allPassed ? kAllPassed : kSomeFailed;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    // The library is named relative to where testhost was started, not to
    // the working directory the test wants.
    const std::string libraryPath = std::filesystem::absolute(options.library).string();
    if (options.workdir) {
        std::error_code error;
        std::filesystem::current_path(*options.workdir, error);
        if (error) {
            std::cerr << "testhost: cannot change to " << *options.workdir << ": " << error.message() << "\n";
            return kCannotLoad;
        }
    }
    platform::SharedLibrary library(libraryPath);
    if (!library.isLoaded()) {
        std::cerr << "testhost: cannot load " << options.library << ": " << library.error() << "\n";
        return kCannotLoad;
    }
    const Factory factory = findFactory(library, options);
    if (factory == nullptr)
        return kCannotLoad;
    try {
        const int status = runTest(factory, options.repeat);
        std::cout.flush();
        return status;
    } catch (const std::exception& error) {
        std::cerr << "testhost: the test threw: " << error.what() << "\n";
        return kSomeFailed;
    }
}
