// The benchmark's yardstick: copies standard input to standard output in
// 64 KiB blocks and does nothing else. bench/run builds it with the
// program's compiler, optimisation and static linking, so that the two start
// and read alike and only the program's own work tells them apart.
#include <cstdio>

int main() {
    static char block[64 * 1024];
    for (;;) {
        const std::size_t count = std::fread(block, 1, sizeof block, stdin);
        if (count > 0 && std::fwrite(block, 1, count, stdout) != count) {
            return 1;
        }
        if (count < sizeof block) {
            break;
        }
    }
    if (std::ferror(stdin) || std::fflush(stdout) != 0) {
        return 1;
    }
    return 0;
}
