#include "tools/host/JunitReport.h"

#include <sstream>

#include "tools/host/XmlText.h"

namespace host {

namespace {

struct Counts {
    std::size_t tests = 0;
    std::size_t failures = 0;
    std::size_t errors = 0;
    double seconds = 0;

    void add(const Counts& other) {
        tests += other.tests;
        failures += other.failures;
        errors += other.errors;
        seconds += other.seconds;
    }
};

Counts countsOf(const TestSuite& suite) {
    Counts counts;
    counts.seconds = suite.seconds;
    for (const TestCase& testCase : suite.cases) {
        ++counts.tests;
        counts.failures += testCase.result == TestCase::Result::Failed ? 1 : 0;
        counts.errors += testCase.result == TestCase::Result::Error ? 1 : 0;
    }
    return counts;
}

std::string secondsText(double seconds) {
    std::ostringstream text;
    text.precision(3);
    text << std::fixed << seconds;
    return text.str();
}

XmlElement element(const std::string& name, std::vector<std::pair<std::string, std::string>> attributes) {
    XmlElement result;
    result.name = name;
    for (auto& [key, value] : attributes)
        result.attributes.emplace_back(key, xmlText(value));
    return result;
}

XmlElement withCounts(const std::string& name, const std::string& title, const Counts& counts) {
    return element(name, {{"name", title},
                          {"tests", std::to_string(counts.tests)},
                          {"failures", std::to_string(counts.failures)},
                          {"errors", std::to_string(counts.errors)},
                          {"skipped", "0"},
                          {"time", secondsText(counts.seconds)}});
}

XmlElement caseElement(const TestCase& testCase, const std::string& suiteName) {
    XmlElement result = element("testcase", {{"name", testCase.name},
                                             {"classname", suiteName},
                                             {"time", secondsText(testCase.seconds)},
                                             {"status", "run"}});
    if (testCase.result != TestCase::Result::Passed) {
        const bool failed = testCase.result == TestCase::Result::Failed;
        XmlElement problem = element(failed ? "failure" : "error", {{"message", testCase.message}});
        problem.text = xmlText(withLineFeeds(testCase.details));
        result.children.push_back(std::move(problem));
    }
    if (!testCase.output.empty()) {
        XmlElement output = element("system-out", {});
        output.text = xmlText(withLineFeeds(testCase.output));
        result.children.push_back(std::move(output));
    }
    return result;
}

}  // namespace

XmlElement junitDocument(const std::vector<TestSuite>& suites) {
    Counts total;
    std::vector<XmlElement> children;
    for (const TestSuite& suite : suites) {
        const Counts counts = countsOf(suite);
        total.add(counts);
        XmlElement suiteElement = withCounts("testsuite", suite.name, counts);
        for (const TestCase& testCase : suite.cases)
            suiteElement.children.push_back(caseElement(testCase, suite.name));
        children.push_back(std::move(suiteElement));
    }
    XmlElement root = withCounts("testsuites", "testhost", total);
    root.children = std::move(children);
    return root;
}

}  // namespace host
