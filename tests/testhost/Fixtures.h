/*
 * Gives the tests the plug-in paths to load and the crash text to expect, as constants whose
 * values are set when the test is compiled. The build defines one macro per plug-in, and each must
 * expand to a string literal, because a path is made by joining adjacent literals. A macro left
 * undefined stops the compile of whatever includes this header. The last constant differs by
 * system, so tests can compare testhost's report without a condition of their own.
 */
#pragma once

// Paths of the built fixture plug-ins (tests/testhost/fixtures), passed in by
// the build like the other artefacts.
namespace fixtures {

// The two macros stand side by side with no operator: the compiler joins the literals into one,
// with no work at run time. `inline` lets several test files include the header and still share
// one definition.
inline const char* const kPassing = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_PASSING;
inline const char* const kFailing = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_FAILING;
inline const char* const kCrashing = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_CRASHING;
inline const char* const kHanging = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_HANGING;
inline const char* const kThrowing = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_THROWING;
inline const char* const kExiting = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_EXITING;
inline const char* const kGarbling = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_GARBLING;
inline const char* const kFlaky = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_FLAKY;
inline const char* const kUnflushed = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_UNFLUSHED;
inline const char* const kCrashingAtExit = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_CRASHING_AT_EXIT;
inline const char* const kFailingBlock = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_FAILING_BLOCK;
inline const char* const kPassingBlocks = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_PASSING_BLOCKS;
inline const char* const kLoud = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_LOUD;
inline const char* const kThrowingLines = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_THROWING_LINES;
inline const char* const kSleeping = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_SLEEPING;
inline const char* const kWordedBlocks = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_WORDED_BLOCKS;
inline const char* const kChatty = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_CHATTY;
inline const char* const kTimed = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_TIMED;
inline const char* const kHuge = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_HUGE;
inline const char* const kAlternating = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_ALTERNATING;
inline const char* const kReading = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_READING;
// Plug-ins of named cases: every kind of check; the same and a crash and a hang.
inline const char* const kChecks = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_CHECKS;
inline const char* const kCases = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_CASES;
#if !defined(_WIN32)
// These exist outside Windows only, so a test that uses one needs the same condition around it.
// They also need no drive in front of the path.
inline const char* const kBackground = HARNESS_FIXTURE_BACKGROUND;
inline const char* const kStubborn = HARNESS_FIXTURE_STUBBORN;
inline const char* const kFactoryless = HARNESS_FIXTURE_FACTORYLESS;
inline const char* const kEscaping = HARNESS_FIXTURE_ESCAPING;
inline const char* const kTerminating = HARNESS_FIXTURE_TERMINATING;
#endif

// What testhost reports for the crashing fixture's write through null.
#if defined(_WIN32)
inline const char* const kAccessViolation = "crashed: exception 0xC0000005";
#else
// Only the end of testhost's message: tests put the library and the case name before it, or look
// for it alone in a JUnit attribute.
inline const char* const kAccessViolation = "crashed: SIGSEGV";
#endif

}  // namespace fixtures
