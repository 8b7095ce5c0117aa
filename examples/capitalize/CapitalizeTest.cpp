// The plug-in's test: every line of cases.txt is an input, a '|' and the
// output capitalize() must make of it. It prints one line per case and
// passes when there was a case and every case passed.

#include <fstream>
#include <iostream>
#include <string>

#include "Capitalize.h"
#include "interfaces/ITest.h"

namespace {

class CapitalizeTest : public ITest {
public:
    bool run() override {
        std::ifstream cases("cases.txt");
        int count = 0;
        int failed = 0;
        for (std::string line; std::getline(cases, line);) {
            const auto bar = line.find('|');
            if (bar == std::string::npos)
                continue;
            const std::string input = line.substr(0, bar);
            const std::string expected = line.substr(bar + 1);
            const std::string actual = capitalize(input);
            const bool passed = actual == expected;
            std::cout << (passed ? "passed: " : "FAILED: ") << '"' << input << "\" -> \"" << actual << '"';
            if (!passed)
                std::cout << ", expected \"" << expected << '"';
            std::cout << '\n';
            ++count;
            failed += passed ? 0 : 1;
        }
        std::cout << count << " cases, " << failed << " failed\n";
        return count > 0 && failed == 0;
    }
};

}  // namespace

ITest* ITest::create() {
    return new CapitalizeTest();
}
