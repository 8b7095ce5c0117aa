// Passes, printing lines of its own before, between and after its result
// blocks: a repeated name, an empty input and values of two lines.

#include <iostream>

#include "interfaces/ITest.h"
#include "interfaces/ResultBlock.h"

namespace {

class Passing : public ITest {
public:
    bool run() override {
        std::cout << "starting\n";
        resultblock::write(std::cout, true, "ab", "ab", "ab");
        std::cout << std::boolalpha << true << "\n";
        resultblock::write(std::cout, true, "ab", "ab", "ab");
        resultblock::write(std::cout, true, "", "", "");
        resultblock::write(std::cout, true, "two\nlines", "two\nlines", "two\nlines");
        std::cout << "done\n";
        return true;
    }
};

}  // namespace

ITest* ITest::create() {
    return new Passing();
}
