/*
 * Runs a library's test inside the calling process and returns the verdict as a value.
 * runInThisProcess goes through loading, factory lookup and the runs in turn, and the first step
 * that fails ends it with a verdict. There is no process boundary here: a crash in the test ends
 * the caller, an endless run blocks it, and a changed working directory stays changed after the
 * return.
 */
#include "tools/host/InProcessRun.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "interfaces/FactorySymbol.h"
#include "interfaces/ITest.h"
#include "platform/SharedLibrary.h"

namespace host {

namespace {

using Factory = ITest* (*)();

// Reports on standard error at once and also returns the message, so callers need not print it
// again for the user to see it.
Verdict cannotLoad(const std::string& message) {
    std::cerr << "testhost: " << message << "\n";
    return {Verdict::Kind::CannotLoad, message};
}

std::vector<std::string> factoryNames(const RunRequest& request) {
    if (request.factory)
        return {*request.factory};
    return {"create", "createTest"};
}

Factory findFactory(platform::SharedLibrary& library, const RunRequest& request, std::string& missing) {
    const std::vector<std::string> names = factoryNames(request);
    for (const std::string& name : names) {
        if (auto function = library.function(factorySymbol("ITest", name)))
            return reinterpret_cast<Factory>(function);
    }
    missing = request.library + " has no factory";
    for (const std::string& name : names)
        missing += " ITest::" + name + " (" + factorySymbol("ITest", name) + ")";
    missing += ": " + library.error();
    return nullptr;
}

Verdict runRepeatedly(Factory factory, long repeat) {
    // Deleted when this function returns, while the caller still holds the library with the test's
    // code.
    const std::unique_ptr<ITest> test(factory());
    long failedRuns = 0;
    for (long i = 0; i < repeat; ++i) {
        if (!test->run())
            ++failedRuns;
    }
    if (failedRuns == 0)
        return {Verdict::Kind::Passed, ""};
    if (repeat == 1)
        return {Verdict::Kind::Failed, "run() returned false"};
    // Reached only with several runs: 1 failure in 3 gives "run() returned false in 1 of 3 runs".
    return {Verdict::Kind::Failed,
            "run() returned false in " + std::to_string(failedRuns) + " of " + std::to_string(repeat) + " runs"};
}

}  // namespace

Verdict runInThisProcess(const RunRequest& request) {
    // The library is named relative to where testhost was started, not to
    // the working directory the test wants.
    const std::string libraryPath = std::filesystem::absolute(request.library).string();
    if (request.workdir) {
        std::error_code error;
        std::filesystem::current_path(*request.workdir, error);
        if (error)
            return cannotLoad("cannot change to " + *request.workdir + ": " + error.message());
    }
    // Declared outside the try block, so it is still there when a handler reads an exception whose
    // type the library may define.
    platform::SharedLibrary library(libraryPath);
    if (!library.isLoaded())
        return cannotLoad("cannot load " + request.library + ": " + library.error());
    std::string missing;
    const Factory factory = findFactory(library, request, missing);
    if (factory == nullptr)
        return cannotLoad(missing);
    try {
        Verdict verdict = runRepeatedly(factory, request.repeat);
        std::cout.flush();
        return verdict;
    } catch (const std::exception& error) {
        std::cout.flush();
        return {Verdict::Kind::Threw, error.what()};
    } catch (...) {
        std::cout.flush();
        return {Verdict::Kind::Threw, "an exception that is no std::exception"};
    }
}

}  // namespace host
