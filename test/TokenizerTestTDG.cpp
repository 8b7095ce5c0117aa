#include "test/TokenizerTestTDG.h"

#include "platform/LineReader.h"

namespace {

const char* const kTerminatorLine = "@";

}  // namespace

ITestGenerator* ITestGenerator::createGenerator() {
    return new TokenizerTestTDG();
}

void TokenizerTestTDG::generate(std::vector<std::string>& inputs, std::vector<std::string>& anticipatedOutputs,
                                std::string path) {
    platform::LineReader reader(path);
    bool nextIsInput = true;
    std::string line;
    while (reader.next(line) && line != kTerminatorLine) {
        (nextIsInput ? inputs : anticipatedOutputs).push_back(line);
        nextIsInput = !nextIsInput;
    }
}
