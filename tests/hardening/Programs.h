#pragma once

#include <string>

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

namespace hardening {

// The built `analyze` program run over `directory`, and `package` if given.
testsupport::ProcessResult runAnalyze(const std::string& directory, const std::string& package = "");

// The built `tokenize` program run over the file `path`.
testsupport::ProcessResult runTokenize(const std::string& path);

// The built plug-in `test` run by the built testhost from a directory
// below its test input file, as a user runs it.
class TestInputRun {
public:
    // With a test input file holding `content`.
    testsupport::ProcessResult run(const std::string& content);
    // With a directory where the test input file should be.
    testsupport::ProcessResult runWithDirectoryInstead();

private:
    testsupport::ProcessResult runTesthost();

    testsupport::TempDir dir_;
};

}  // namespace hardening
