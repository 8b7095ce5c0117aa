#include "include_analysis/preprocessor/ExactScan.h"

#include <memory>
#include <set>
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
    // The first unit of each setup is walked before the others, so that
    // what it asks the compiler is answered once rather than by every
    // thread that meets the question at the same time.
    std::vector<std::size_t> firsts;
    std::vector<bool> isFirst(commands.size(), false);
    std::set<const CompilerSetup*> seen;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (seen.insert(setups[i].get()).second) {
            firsts.push_back(i);
            isFirst[i] = true;
        }
    }
    std::vector<UnitFiles> units(commands.size());
    common::forEachIndexInParallel(firsts.size(), threads, [&](std::size_t k) {
        units[firsts[k]] = walkTranslationUnit(commands[firsts[k]], *setups[firsts[k]], files);
    });
    common::forEachIndexInParallel(commands.size(), threads, [&](std::size_t i) {
        if (!isFirst[i])
            units[i] = walkTranslationUnit(commands[i], *setups[i], files);
    });
    return units;
}

}  // namespace preprocessor
