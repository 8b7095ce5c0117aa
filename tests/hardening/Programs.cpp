/*
 * Builds shell command lines for the built programs and hands back what runProcess reports. Every
 * path is quoted, so spaces in it don't split an argument. The testhost runs first put
 * TestInputs.txt, as a file or as a directory, into the object's temporary directory, then start
 * the host in a directory one level below it.
 */
#include "tests/hardening/Programs.h"

#include <filesystem>

#include "tests/support/Artifacts.h"

namespace hardening {

using testsupport::shellQuote;

testsupport::ProcessResult runAnalyze(const std::string& directory, const std::string& package) {
    std::string command = shellQuote(testsupport::artifacts::kAnalyze) + " " + shellQuote(directory);
    // An empty name adds no argument, so the program sees only the directory.
    if (!package.empty())
        command += " " + shellQuote(package);
    return testsupport::runProcess(command);
}

testsupport::ProcessResult runTokenize(const std::string& path) {
    return testsupport::runProcess(shellQuote(testsupport::artifacts::kTokenize) + " " + shellQuote(path));
}

testsupport::ProcessResult TestInputRun::run(const std::string& content) {
    dir_.write("TestInputs.txt", content);
    return runTesthost();
}

testsupport::ProcessResult TestInputRun::runWithDirectoryInstead() {
    std::filesystem::create_directories(dir_.path() / "TestInputs.txt");
    return runTesthost();
}

testsupport::ProcessResult TestInputRun::runTesthost() {
    const std::filesystem::path below = dir_.path() / "work";
    // No error if the directory is already there, so one object can run the host repeatedly.
    std::filesystem::create_directories(below);
    return testsupport::runProcess(shellQuote(testsupport::artifacts::kTesthost) + " --workdir " +
                                   shellQuote(below.string()) + " " + shellQuote(testsupport::artifacts::kTestPlugin));
}

}  // namespace hardening
