#include "test/TokenizerTestTDG.h"

#include <filesystem>
#include <iostream>

#include "platform/FileError.h"
#include "platform/LineReader.h"

namespace {

const char* const kTerminatorLine = "@";

// A file that cannot be opened still yields no cases; this says why, with
// the path as it was given and as the system took it.
void reportUnopenable(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path tried = std::filesystem::absolute(platform::nativePath(path), ignored);
    std::cerr << "test: cannot open the test input file " << path << " (" << tried.string()
              << "): " << platform::whyCannotOpen(path) << "\n";
}

}  // namespace

ITestGenerator* ITestGenerator::createGenerator() {
    return new TokenizerTestTDG();
}

void TokenizerTestTDG::generate(std::vector<std::string>& inputs, std::vector<std::string>& anticipatedOutputs,
                                std::string path) {
    platform::LineReader reader(path);
    if (!reader.isOpen()) {
        reportUnopenable(path);
        return;
    }
    bool nextIsInput = true;
    std::string line;
    while (reader.next(line) && line != kTerminatorLine) {
        (nextIsInput ? inputs : anticipatedOutputs).push_back(line);
        nextIsInput = !nextIsInput;
    }
}
