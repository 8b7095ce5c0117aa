#pragma once

// Paths of the built fixture plug-ins (tests/testhost/fixtures), passed in by
// the build like the other artefacts.
namespace fixtures {

inline const char* const kPassing = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_PASSING;
inline const char* const kFailing = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_FAILING;
inline const char* const kCrashing = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_CRASHING;
inline const char* const kHanging = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_HANGING;
inline const char* const kThrowing = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_THROWING;
inline const char* const kExiting = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_EXITING;
inline const char* const kGarbling = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_GARBLING;
inline const char* const kFlaky = HARNESS_ARTIFACT_DRIVE HARNESS_FIXTURE_FLAKY;

// What testhost reports for the crashing fixture's write through null.
#if defined(_WIN32)
inline const char* const kAccessViolation = "crashed: exception 0xC0000005";
#else
inline const char* const kAccessViolation = "crashed: SIGSEGV";
#endif

}  // namespace fixtures
