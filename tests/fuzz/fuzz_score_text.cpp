// libFuzzer target for the number form: every four bytes of the input are
// the bits of a float (the last ones padded with zero bytes), and its score
// text must be printf's "%g" of the value: six significant digits, no
// trailing zeros, an exponent form outside 1e-4 to 1e6. A zero of either
// sign is "0". Infinities and NaNs are only written, not compared.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "texts.hpp"

namespace {

void check(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    const std::string text(text_of(score_text(value)));
    if (!std::isfinite(value)) {
        if (text.empty()) {
            std::fprintf(stderr, "\nfuzz_score_text: bits 0x%08x: an empty text\n", static_cast<unsigned>(bits));
            std::abort();
        }
        return;
    }
    char expected[64] = "0";
    if (value != 0) std::snprintf(expected, sizeof expected, "%g", static_cast<double>(value));
    if (text != expected) {
        std::fprintf(stderr, "\nfuzz_score_text: bits 0x%08x (%.9g): wrote \"%s\", expected \"%s\"\n",
                     static_cast<unsigned>(bits), static_cast<double>(value), text.c_str(), expected);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at < size; at += 4) {
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        std::memcpy(bytes, data + at, size - at < 4 ? size - at : 4);
        check(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
              static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    }
    return 0;
}
