// Walks every translation unit of a compile database as its compiler
// walks it and prints how many units and files it saw, for a whole-process
// comparison with clang-scan-deps (bench/compare-exact-walk.sh).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "common/WorkerPool.h"
#include "include_analysis/preprocessor/ExactScan.h"
#include "include_analysis/scan/CompileCommands.h"
#include "include_analysis/scan/CompilerFolders.h"

namespace {

// The database's units read as analyze --exact reads them.
std::vector<preprocessor::CompileCommand> readDatabase(const std::string& path) {
    std::vector<preprocessor::CompileCommand> commands;
    for (const analyze::CompileEntry& entry : analyze::readCompileCommands(path))
        commands.push_back(analyze::preprocessorCommand(entry));
    return commands;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: exact_walk compile_commands.json [threads]\n");
        return 2;
    }
    try {
        const std::vector<preprocessor::CompileCommand> commands = readDatabase(argv[1]);
        const std::size_t threads = argc == 3 ? std::stoul(argv[2]) : common::coreCount();
        const preprocessor::ExactWalk walked =
            preprocessor::walkTranslationUnits(commands, threads, preprocessor::kUnitsPerWalkThread);
        std::size_t files = 0;
        for (const preprocessor::UnitFiles& unit : walked.units)
            files += unit.includes.size();
        std::printf("%zu translation units, %zu files opened, %zu include directives taken\n", walked.units.size(),
                    files, walked.includes.size());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "exact_walk: %s\n", error.what());
        return 2;
    }
}
