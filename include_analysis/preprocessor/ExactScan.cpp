#include "include_analysis/preprocessor/ExactScan.h"

#include <memory>
#include <string>

#include "common/WorkerPool.h"

namespace preprocessor {

std::vector<UnitFiles> walkTranslationUnits(const std::vector<CompileCommand>& commands, std::size_t threads) {
    CompilerProbe probe;
    SourceFiles files;
    // Every setup first, so that a compiler that cannot be run is named
    // for the first command that needs it, whichever thread meets it.
    std::vector<std::shared_ptr<const CompilerSetup>> setups(commands.size());
    std::vector<std::string> failures(commands.size());
    common::forEachIndexInParallel(commands.size(), threads, [&](std::size_t i) {
        try {
            setups[i] = probe.setupFor(commands[i].compiler, commands[i].directory, commands[i].probeArguments);
        } catch (const CompilerError& error) {
            failures[i] = error.what();
        }
    });
    for (const std::string& failure : failures) {
        if (!failure.empty())
            throw CompilerError(failure);
    }
    std::vector<UnitFiles> units(commands.size());
    common::forEachIndexInParallel(commands.size(), threads, [&](std::size_t i) {
        units[i] = walkTranslationUnit(commands[i], *setups[i], files);
    });
    return units;
}

}  // namespace preprocessor
