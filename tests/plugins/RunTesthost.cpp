/*
 * Quotes the testhost path and each argument, joins them with spaces into one command line and
 * passes that to runProcess.
 */
#include "tests/plugins/RunTesthost.h"

#include "tests/support/Artifacts.h"

namespace testsupport {

ProcessResult runTesthost(const std::vector<std::string>& arguments) {
    std::string commandLine = shellQuote(artifacts::kTesthost);
    for (const std::string& argument : arguments)
        commandLine += " " + shellQuote(argument);
    return runProcess(commandLine);
}

}  // namespace testsupport
