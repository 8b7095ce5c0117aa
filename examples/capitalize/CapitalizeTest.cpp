// The plug-in's test: every line of cases.txt is an input, a '|' and the
// output capitalize() must make of it. It reports each case as a result
// block, which testhost counts as a case of its own, and passes when there
// was a case and every case passed.

#include <fstream>
#include <iostream>
#include <string>

#include "Capitalize.h"
#include "interfaces/ITest.h"
#include "interfaces/ResultBlock.h"

namespace {

class CapitalizeTest : public ITest {
public:
    bool run() override {
        std::ifstream cases("cases.txt");
        if (!cases) {
            std::cerr << "capitalize: can't open cases.txt in the working directory\n";
            return false;
        }
        int count = 0;
        bool allPassed = true;
        for (std::string line; std::getline(cases, line);) {
            const auto bar = line.find('|');
            if (bar == std::string::npos)
                continue;
            const std::string input = line.substr(0, bar);
            const std::string expected = line.substr(bar + 1);
            const std::string actual = capitalize(input);
            resultblock::write(std::cout, actual == expected, input, actual, expected);
            ++count;
            allPassed = allPassed && actual == expected;
        }
        return count > 0 && allPassed;
    }
};

}  // namespace

ITest* ITest::create() {
    return new CapitalizeTest();
}
