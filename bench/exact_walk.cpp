// Walks every translation unit of a compile database as its compiler
// walks it and prints how many units and files it saw, for a whole-process
// comparison with clang-scan-deps (bench/compare-exact-walk.sh).
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/WorkerPool.h"
#include "include_analysis/preprocessor/CompilerProbe.h"
#include "include_analysis/preprocessor/ExactScan.h"
#include "include_analysis/scan/CompileCommands.h"

namespace {

std::vector<preprocessor::CompileCommand> readDatabase(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const nlohmann::json database =
        nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    std::vector<preprocessor::CompileCommand> commands;
    for (const nlohmann::json& entry : database) {
        const std::optional<std::vector<std::string>> arguments =
            entry.contains("arguments") ? entry["arguments"].get<std::vector<std::string>>()
                                        : analyze::splitCommand(entry["command"].get<std::string>());
        if (!arguments)
            throw std::runtime_error(path + ": a command of " + entry["file"].get<std::string>() + " cannot be split");
        commands.push_back(preprocessor::parseCompileCommand(*arguments, entry["directory"].get<std::string>(),
                                                             entry["file"].get<std::string>()));
    }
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
