#pragma once

#include <vector>

#include "tools/host/TestReport.h"
#include "tools/host/XmlElement.h"

namespace host {

// The suites as a JUnit document in the form CI servers read (the one
// ctest --output-junit writes, with one <testsuite> per library under
// <testsuites>). Every name and text is passed through xmlText.
XmlElement junitDocument(const std::vector<TestSuite>& suites);

}  // namespace host
