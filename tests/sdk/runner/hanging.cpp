// Prints a line and never ends.

#include <chrono>
#include <iostream>
#include <thread>

#include "interfaces/ITest.h"

namespace {

class Hanging : public ITest {
public:
    bool run() override {
        // std::endl flushes the line at once; left in a buffer it could be lost, since run() never
        // returns.
        std::cout << "waiting forever" << std::endl;
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
};

}  // namespace

ITest* ITest::create() {
    return new Hanging();
}
