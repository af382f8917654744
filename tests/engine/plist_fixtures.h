/*
 * Builds the inputs that the plist tests feed to the readers: fixture files read from disk, plist
 * documents wrapped around a piece of XML, and bytes in compressed or base64 form. The encoders
 * run the opposite way to the readers, so a test can pack known bytes and expect the same bytes
 * back. Failures go through EXPECT, which records them and lets the helper carry on and return
 * what it has.
 */
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FileSystem.h"

namespace engine::testing {

inline std::string plistFixturePath(std::string_view name) {
    return std::string(GLINTWICK_FIXTURES) + "/plist/" + std::string(name);
}

// The bytes of tests/fixtures/plist/<name>; a missing file fails the test.
inline Bytes readPlistFixture(std::string_view name) {
    std::ifstream in(plistFixturePath(name), std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    // A file that did not open gives empty Bytes here, so the caller still runs on after the
    // recorded failure.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether one of the lines holds every one of the parts.
inline bool anyLineHas(const std::vector<std::string>& lines,
                       std::initializer_list<std::string_view> parts) {
    // The parts may come in any order, but they must meet in a single line. With no lines the
    // answer is false.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return std::all_of(parts.begin(), parts.end(), [&](std::string_view part) {
            return line.find(part) != std::string::npos;
        });
    });
}

inline std::string quoted(std::string_view s) {
    return std::string("\"").append(s).append("\"");
}

inline Bytes toBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A plist document around the given value XML.
inline std::string plistDocument(std::string_view valueXml) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" +
           std::string(valueXml) + "</plist>\n";
}

// Compresses with zlib (windowBits 15) or gzip (15 + 16) framing.
inline Bytes deflateBytes(const Bytes& in, int windowBits) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // One deflate call with Z_FINISH has to reach the end of the stream, so the buffer must hold
    // the worst case; it is cut to total_out afterwards.
    Bytes out(deflateBound(&z, static_cast<uLong>(in.size())) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string base64(const Bytes& in) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Packs up to three bytes into 24 bits and writes them as four characters of six bits. Missing
    // bytes count as zero and their characters become '=': the bytes 4D 61 give n = 0x4D6100 and
    // "TWE=".
    for (std::size_t i = 0; i < in.size(); i += 3) {
        const std::uint32_t n =
            (static_cast<std::uint32_t>(in[i]) << 16) |
            (i + 1 < in.size() ? static_cast<std::uint32_t>(in[i + 1]) << 8 : 0) |
            (i + 2 < in.size() ? in[i + 2] : 0u);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

}  // namespace engine::testing
