# The Debian packages the build and its tests need; sourced by the scripts.
BUILD_PACKAGES=(cmake ninja-build g++ clang binutils libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev graphviz)
