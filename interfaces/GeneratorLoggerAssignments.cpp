#include "interfaces/ITestGenerator.h"
#include "interfaces/ITestLogger.h"

// The interfaces hold no data, so assignment copies nothing and returns the
// assigned-to object. These live apart from the other members because
// Rootline1 exports these two assignments and nothing else of the generator
// and logger interfaces.

ITestGenerator& ITestGenerator::operator=(const ITestGenerator&) = default;

ITestLogger& ITestLogger::operator=(const ITestLogger&) = default;
