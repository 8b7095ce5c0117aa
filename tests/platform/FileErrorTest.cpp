/*
 * Compares the reason given for a failed open with the C++ library's own message for the same
 * errno value, so no platform's wording is fixed here.
 */
#include "platform/FileError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tests/support/TempDir.h"

namespace {

std::string systemWords(int errorNumber) {
    return std::error_code(errorNumber, std::generic_category()).message();
}

TEST(SystemErrorTextTest, GivesTheSystemsWordsForTheNumber) {
    EXPECT_EQ(platform::systemErrorText(ENOENT), systemWords(ENOENT));
    EXPECT_EQ(platform::systemErrorText(EACCES), systemWords(EACCES));
}

// A failure that left errno at 0 still failed: never "Success".
TEST(SystemErrorTextTest, AFailureWithoutANumberIsAnInputOutputError) {
    EXPECT_EQ(platform::systemErrorText(0), systemWords(EIO));
}

TEST(WhyCannotOpenTest, NamesWhyOrNothingWhenTheFileOpens) {
    const testsupport::TempDir folder;
    const std::filesystem::path file = folder.path() / "present.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is opened below.
    std::ofstream(file) << "x";
    EXPECT_EQ(platform::whyCannotOpen(file.string()), "");
    EXPECT_EQ(platform::whyCannotOpen((folder.path() / "absent.txt").string()), systemWords(ENOENT));
    // A read-only POSIX open() of a directory succeeds and reading it then fails with EISDIR, so
    // opening alone does not earn the empty answer.
    EXPECT_EQ(platform::whyCannotOpen(folder.path().string()), systemWords(EISDIR));
}

}  // namespace
