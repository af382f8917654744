/*
 * Decodes one character per pass: the lead byte gives the length and first bits, each continuation
 * byte adds six more, and the finished value is range-checked before it is written as one or two
 * units.
 */
#include "host/jni/Utf16.h"

namespace jnihost {

std::optional<std::vector<std::uint16_t>> utf8ToUtf16(std::string_view utf8) {
    std::vector<std::uint16_t> out;
    // Enough for any input: one to three bytes become one unit, and four bytes become two.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead == 0) return std::nullopt;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t smallest = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1Fu;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0Fu;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07u;
            smallest = 0x10000;
        } else {
            return std::nullopt;  // continuation byte, overlong lead (C0, C1) or F5..FF
        }
        if (utf8.size() - i < length) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0u) != 0x80u) return std::nullopt;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below 0x800; ED A0 80
        // to the surrogate D800; F4 90 80 80 to 0x110000.
        if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        if (cp >= 0x10000) {
            // For U+1F600, v is 0xF600: the top bits 0x3D give D83D and the low ten bits 0x200
            // give DE00.
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FFu)));
        } else {
            out.push_back(static_cast<std::uint16_t>(cp));
        }
        i += length;
    }
    return out;
}

}  // namespace jnihost
