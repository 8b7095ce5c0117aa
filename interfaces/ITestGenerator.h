#pragma once

#include <string>
#include <vector>

#include "interfaces/PluginExport.h"

// A source of test cases: generate() appends the inputs and, index for index,
// the output anticipated for each. It never clears the lists; a source that
// cannot be read leaves them as they were.
class PLUGIN_API ITestGenerator {
public:
    ITestGenerator();
    ITestGenerator(const ITestGenerator& other);
    ITestGenerator& operator=(const ITestGenerator& other);
    virtual ~ITestGenerator();
    virtual void generate(std::vector<std::string>& inputs, std::vector<std::string>& anticipatedOutputs,
                          std::string path) = 0;

    static ITestGenerator* createGenerator();
};
