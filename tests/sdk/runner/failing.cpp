// Fails one of its three cases.

#include <iostream>

#include "interfaces/ITest.h"
#include "interfaces/ResultBlock.h"

namespace {

class Failing : public ITest {
public:
    bool run() override {
        resultblock::write(std::cout, true, "right", "right", "right");
        // The generated and anticipated texts differ here, so this block is marked failed, and
        // run() returns false although the other two cases pass.
        resultblock::write(std::cout, false, "wrong", "wrong", "right");
        resultblock::write(std::cout, true, "also right", "also right", "also right");
        return false;
    }
};

}  // namespace

ITest* ITest::create() {
    return new Failing();
}
