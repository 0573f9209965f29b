#include <cstdio>

int main() {
    std::puts("quorbit");
    return 0;
}
