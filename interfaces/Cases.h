#pragma once

#include <cstddef>
#include <exception>
#include <iomanip>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Named cases and the checks inside them, for a plug-in made of cases
// (testharness_add_plugin(... CASES)):
//
//   TESTHARNESS_CASE(AddsTwoNumbers) {
//       TESTHARNESS_CHECK_EQUAL(add(2, 2), 4);
//   }
//
// A case's name is a C++ identifier; two cases of one plug-in cannot share
// one, since each names a function (the link fails). A failed check
// records its file, line and text, and for a comparison both values; the
// case goes on after a TESTHARNESS_CHECK... and stops after a
// TESTHARNESS_REQUIRE. An exception that leaves a case fails it too. Checks
// are made on the case's own thread.
//
// testhost runs each case by itself (interfaces/CaseTable.h); a host that
// knows only ITest gets the SDK's ITest::create, whose run() runs every
// case and prints a result block per case.

#define TESTHARNESS_CASE(Name)                                                                                  \
    void testharness_case_##Name();                                                                             \
    static const ::testharness::detail::Registration testharness_registration_##Name(#Name, __FILE__, __LINE__, \
                                                                                     &testharness_case_##Name); \
    void testharness_case_##Name()

#define TESTHARNESS_CHECK(expression)                                                                           \
    ::testharness::detail::check(static_cast<bool>(expression), "TESTHARNESS_CHECK(" #expression ")", __FILE__, \
                                 __LINE__)

#define TESTHARNESS_REQUIRE(expression)                                                                             \
    ::testharness::detail::require(static_cast<bool>(expression), "TESTHARNESS_REQUIRE(" #expression ")", __FILE__, \
                                   __LINE__)

#define TESTHARNESS_CHECK_EQUAL(actual, expected)                                                                  \
    ::testharness::detail::checkEqual((actual), (expected), "TESTHARNESS_CHECK_EQUAL(" #actual ", " #expected ")", \
                                      __FILE__, __LINE__)

#define TESTHARNESS_CHECK_THROWS(expression)                                                                   \
    do {                                                                                                       \
        bool testharness_threw = false;                                                                        \
        try {                                                                                                  \
            static_cast<void>(expression);                                                                     \
        } catch (const ::testharness::detail::Stop&) {                                                         \
            throw;                                                                                             \
        } catch (...) {                                                                                        \
            testharness_threw = true;                                                                          \
        }                                                                                                      \
        ::testharness::detail::check(testharness_threw, "TESTHARNESS_CHECK_THROWS(" #expression ")", __FILE__, \
                                     __LINE__, "it threw nothing");                                            \
    } while (false)

// The type cannot stand in parentheses, hence the NOLINT.
#define TESTHARNESS_CHECK_THROWS_AS(expression, type)                                                               \
    do {                                                                                                            \
        const char* testharness_wrong = "it threw nothing";                                                         \
        try {                                                                                                       \
            static_cast<void>(expression);                                                                          \
        } catch (const type&) { /* NOLINT(bugprone-macro-parentheses) */                                            \
            testharness_wrong = nullptr;                                                                            \
        } catch (const ::testharness::detail::Stop&) {                                                              \
            throw;                                                                                                  \
        } catch (...) {                                                                                             \
            testharness_wrong = "it threw another type";                                                            \
        }                                                                                                           \
        ::testharness::detail::check(testharness_wrong == nullptr,                                                  \
                                     "TESTHARNESS_CHECK_THROWS_AS(" #expression ", " #type ")", __FILE__, __LINE__, \
                                     testharness_wrong);                                                            \
    } while (false)

namespace testharness {

// A failed check: where it stands and what failed, in one line.
struct Failure {
    std::string file;
    long line = 0;
    std::string message;
};

// "file:line: message", as hosts show a failure.
inline std::string failureLine(const Failure& failure) {
    return failure.file + ":" + std::to_string(failure.line) + ": " + failure.message;
}

namespace detail {

using CaseBody = void (*)();

struct Case {
    const char* name;
    const char* file;
    long line;
    CaseBody body;
};

// The plug-in's cases in the order they were declared (within a file;
// files in the order the linker took them).
inline std::vector<Case>& registry() {
    static std::vector<Case> cases;
    return cases;
}

struct Registration {
    Registration(const char* name, const char* file, long line, CaseBody body) {
        registry().push_back({name, file, line, body});
    }
};

// The failures of the case that runs now; none outside a case.
inline std::vector<Failure>*& currentFailures() {
    static std::vector<Failure>* failures = nullptr;
    return failures;
}

// Thrown by a failed TESTHARNESS_REQUIRE to end its case.
struct Stop {};

inline void record(const char* file, long line, const std::string& message) {
    std::vector<Failure>* const failures = currentFailures();
    if (failures != nullptr)
        failures->push_back({file, line, message});
}

inline std::string failedText(const char* check, const char* why) {
    return std::string(check) + " failed" + (why != nullptr ? std::string(": ") + why : std::string());
}

inline void check(bool passed, const char* text, const char* file, long line, const char* why = nullptr) {
    if (!passed)
        record(file, line, failedText(text, why));
}

inline void require(bool passed, const char* text, const char* file, long line) {
    check(passed, text, file, line);
    if (!passed)
        throw Stop();
}

// `text` between `quote`s, its control bytes, backslashes and quotes escaped,
// so that a value stays on one line.
inline std::string quoted(std::string_view text, char quote) {
    std::string out(1, quote);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\' || c == quote)
            out += std::string("\\") + c;
        else if (byte < 0x20 || byte == 0x7F) {
            static const char* const digits = "0123456789abcdef";
            out += std::string("\\x") + digits[byte >> 4U] + digits[byte & 0xFU];
        } else
            out += c;
    }
    return out + quote;
}

template <typename T, typename = void>
struct Streamable : std::false_type {};
template <typename T>
struct Streamable<T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>>
    : std::true_type {};

template <typename T>
struct IsCString : std::bool_constant<std::is_same_v<T, const char*> || std::is_same_v<T, char*>> {};

inline constexpr const char* kUnprintable = "(a value that cannot be printed)";

// A value as a failure shows it: text quoted, a character as 'c', a bool
// as true or false, a number in full, whatever else streams as it streams.
template <typename T>
std::string printed(const T& value) {
    using Plain = std::decay_t<T>;
    if constexpr (std::is_same_v<Plain, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<Plain, std::nullptr_t>) {
        return "nullptr";
    } else if constexpr (std::is_same_v<Plain, char>) {
        return quoted(std::string_view(&value, 1), '\'');
    } else if constexpr (std::is_same_v<Plain, signed char> || std::is_same_v<Plain, unsigned char>) {
        return std::to_string(static_cast<int>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_pointer_v<T>) {
        return quoted(std::string_view(value), '"');
    } else if constexpr (IsCString<Plain>::value) {
        return value == nullptr ? "nullptr" : quoted(value, '"');
    } else if constexpr (std::is_enum_v<Plain> && !Streamable<T>::value) {
        return std::to_string(static_cast<long long>(value));
    } else if constexpr (Streamable<T>::value) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        if constexpr (std::is_floating_point_v<Plain>)
            out << std::setprecision(std::numeric_limits<Plain>::max_digits10);
        out << value;
        return out.str();
    } else {
        return kUnprintable;
    }
}

// Two C strings are equal when their text is, as a reader of the check means.
template <typename Actual, typename Expected>
bool equal(const Actual& actual, const Expected& expected) {
    if constexpr (IsCString<std::decay_t<Actual>>::value && IsCString<std::decay_t<Expected>>::value) {
        const char* const left = actual;
        const char* const right = expected;
        if (left == nullptr || right == nullptr)
            return left == right;
        return std::string_view(left) == std::string_view(right);
    } else {
        return actual == expected;
    }
}

template <typename Actual, typename Expected>
void checkEqual(const Actual& actual, const Expected& expected, const char* text, const char* file, long line) {
    if (!equal(actual, expected))
        record(file, line, failedText(text, nullptr) + ": " + printed(actual) + " != " + printed(expected));
}

// Runs one case: its failures, the exception that left it among them.
inline std::vector<Failure> run(const Case& testCase) {
    std::vector<Failure> failures;
    std::vector<Failure>* const outer = currentFailures();
    currentFailures() = &failures;
    try {
        testCase.body();
    } catch (const Stop&) {
        // A failed TESTHARNESS_REQUIRE, recorded already.
    } catch (const std::exception& error) {
        failures.push_back({testCase.file, testCase.line, std::string("the case threw: ") + error.what()});
    } catch (...) {
        failures.push_back({testCase.file, testCase.line, "the case threw an exception that is no std::exception"});
    }
    currentFailures() = outer;
    return failures;
}

}  // namespace detail

}  // namespace testharness
