/*
 * Expands one integer placeholder by scanning the pattern once, without handing it to printf.
 */
#include "engine/core/Format.h"

namespace engine {

std::string formatIndexed(std::string_view pattern, int value) {
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 >= pattern.size()) {
            out.push_back(c);
            continue;
        }
        if (pattern[i + 1] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool zero = false;
        if (j < pattern.size() && pattern[j] == '0') {
            zero = true;
            ++j;
        }
        int width = 0;
        // The width stops growing once it reaches 100, which keeps it at 999 or less, so a long
        // run of digits cannot overflow it.
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && width < 100)
            width = width * 10 + (pattern[j++] - '0');
        // Only the first placeholder is filled; in "%d_%d" the second stays as text.
        if (!used && j < pattern.size() && (pattern[j] == 'd' || pattern[j] == 'i')) {
            std::string digits = std::to_string(value);
            const bool negative = value < 0;
            if (negative) digits.erase(0, 1);
            // The sign counts toward the width and goes before zeros but after spaces: -42 gives
            // "-0042" for %05d and "  -42" for %5d.
            const std::size_t body = digits.size() + (negative ? 1 : 0);
            const std::size_t w = static_cast<std::size_t>(width);
            std::string padded;
            if (w > body && !zero) padded.append(w - body, ' ');
            if (negative) padded.push_back('-');
            if (w > body && zero) padded.append(w - body, '0');
            out += padded + digits;
            used = true;
            i = j;
            continue;
        }
        // Only the '%' is copied; the loop then copies what follows.
        out.push_back(c);
    }
    return out;
}

}  // namespace engine
