#pragma once

#include "interfaces/ITest.h"

// Rootline1's test: a stub that does nothing and reports failure.
class RootlineTestDriver : public ITest {
public:
    bool run() override;
};
