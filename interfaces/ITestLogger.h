#pragma once

#include <string>

#include "interfaces/PluginExport.h"

// A sink for the outcome of one test case at a time.
class PLUGIN_API ITestLogger {
public:
    ITestLogger();
    ITestLogger(const ITestLogger& other);
    ITestLogger& operator=(const ITestLogger& other);
    virtual ~ITestLogger();
    virtual void log(bool passed, std::string input, std::string generatedOutput, std::string anticipatedOutput) = 0;

    static ITestLogger* createLog();
};
