#include <cstdio>
#include <iostream>

// Writes one greeting line. A greeting that could not be written is a
// failure, so the exit status says so instead of claiming success.
int main(int, char**) {
    std::cout << "hello" << std::endl;
    if (!std::cout) {
        std::fputs("Pilotrun: standard output could not be written\n", stderr);
        return 1;
    }
    return 0;
}
