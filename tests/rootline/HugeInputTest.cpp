// Inputs far larger than anyone writes by hand: noise and a single line of
// 100 MB for the include scanner, and a thousand packages that all reach
// each other.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "rootline/DependencyAnalyzer.h"
#include "rootline/IncludeScanner.h"
#include "tests/support/HardInputs.h"
#include "tests/support/TempDir.h"

namespace {

using Names = std::vector<std::string>;

TEST(BinaryFileTest, ScannerFindsOnlyTheIncludeAmongTheNoise) {
    const std::string name("\xff\0name", 6);
    testsupport::TempDir dir;
    const std::string noise = testsupport::randomBytes(std::size_t{64} * 1024);
    const std::string path = dir.write("noise.h", noise + "\n#include \"" + name + ".h\"\n" + noise).string();
    std::vector<std::string> includes;
    scanIncludes(includes, path, "noise");
    EXPECT_EQ(includes, std::vector<std::string>{name});
}

class HugeLineTest : public ::testing::Test {
protected:
    std::string writeHugeLine(const std::string& head, char fill, const std::string& tail) {
        return dir.write("huge.txt", testsupport::hugeLine(head, fill, tail)).string();
    }

    testsupport::TempDir dir;
};

TEST_F(HugeLineTest, ScannerFindsTheIncludeAtTheLineEnd) {
    Names includes;
    scanIncludes(includes, writeHugeLine("#include", ' ', "\"far.h\""), "huge");
    EXPECT_EQ(includes, Names{"far"});
}

// The ".h" opens the line and the quote closes it: no name lies between.
TEST_F(HugeLineTest, ScannerTakesNothingWhenTheQuoteFollowsTheHeaderEnding) {
    Names includes;
    scanIncludes(includes, writeHugeLine("#include a.h", ' ', "\"b"), "huge");
    EXPECT_EQ(includes, Names{});
}

// A thousand packages p0000 ... p0999 in one strongly connected group.
class ThousandPackagesTest : public ::testing::Test {
protected:
    static constexpr int kPackages = 1000;

    static std::string name(int number) {
        char text[8];
        std::snprintf(text, sizeof text, "p%04d", (number + kPackages) % kPackages);
        return text;
    }

    // Each package includes the packages `steps` ahead of it, around the ring.
    bool analyzeRing(const std::vector<int>& steps) {
        for (int package = 0; package < kPackages; ++package) {
            std::string includes;
            for (const int step : steps)
                includes += "#include \"" + name(package + step) + ".h\"\n";
            dir.write(name(package) + ".h", includes);
            dir.write(name(package) + ".cpp", "#include \"" + name(package) + ".h\"\n");
            packages.push_back(name(package));
            files.push_back(name(package) + ".h");
            files.push_back(name(package) + ".cpp");
        }
        return analyzer.analyze(dir.path().string(), packages, files);
    }

    void expectNoRoots() {
        Names roots;
        Names cycleRoots;
        analyzer.findRoots(roots, cycleRoots);
        EXPECT_EQ(roots, Names{});
        EXPECT_EQ(cycleRoots, Names{});
    }

    testsupport::TempDir dir;
    Names packages;
    Names files;
    DependencyAnalyzer analyzer;
};

// Around a plain ring the walk enters every package once: the indirect list
// of p(i) is p(i+2), ..., p(i+1000) = p(i), and p(i+1001) = p(i+1) from the
// edge back to p(i); its direct list p(i+1) follows.
TEST_F(ThousandPackagesTest, RingListsEveryPackageOnceInRingOrder) {
    ASSERT_FALSE(analyzeRing({1}));
    expectNoRoots();
    for (const int package : {0, 1, 500, 999}) {
        Names expected;
        for (int step = 2; step <= kPackages + 1; ++step)
            expected.push_back(name(package + step));
        Names dependencies;
        analyzer.collectDependencies(name(package), dependencies);
        expected.push_back(name(package + 1));
        EXPECT_EQ(dependencies, expected) << name(package);
    }
}

// With two edges a package the walk must not enter a package twice, or it
// would take exponential time; it still appends the direct list of every
// edge of every package it enters: 2 x 1000 lists of 2 names, then the
// package's own direct list.
TEST_F(ThousandPackagesTest, DenseGroupEndsWithOneListPerEdge) {
    ASSERT_FALSE(analyzeRing({1, 7}));
    expectNoRoots();
    for (const int package : {0, 999}) {
        Names dependencies;
        analyzer.collectDependencies(name(package), dependencies);
        EXPECT_EQ(dependencies.size(), 2U * kPackages * 2U + 2U) << name(package);
        EXPECT_EQ(std::set<std::string>(dependencies.begin(), dependencies.end()).size(),
                  static_cast<std::size_t>(kPackages));
    }
}

}  // namespace
