#pragma once

#include "interfaces/PluginExport.h"

// A runnable test. A host obtains one from a plug-in's factory, calls run()
// once or more and deletes it through this interface; the virtual destructor
// releases the object inside the library that allocated it.
class PLUGIN_API ITest {
public:
    ITest();
    ITest(const ITest& other);
    ITest& operator=(const ITest& other);
    // Slot order (destructor, then run) is what hosts call through.
    virtual ~ITest();
    virtual bool run() = 0;

    // Each plug-in defines exactly one of the two factories: the tokenizer
    // plug-in `test` defines create(), `Rootline1` defines createTest().
    static ITest* create();
    static ITest* createTest();
};
