#include "platform/gles/ProgramBinaries.h"

#include <unistd.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/assets/FileSystem.h"

namespace gles {

namespace {

// What a file starts with: which layout follows. The rest is the key's
// length and bytes, the binary's format, its length and bytes, each length
// and the format a 32-bit number in this machine's byte order (the file is
// only ever read where it was written).
constexpr std::string_view kMagic = "glintwick program binary 1\n";
// No key or binary comes near these; a length past them is a damaged file.
constexpr std::uint32_t kMaxKeyBytes = 1u << 20;
constexpr std::uint32_t kMaxBinaryBytes = 64u << 20;

void putNumber(std::string& out, std::uint32_t v) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.append(b, sizeof v);
}

// Reads the next number, or fails past the end.
bool takeNumber(const engine::Bytes& in, std::size_t& at, std::uint32_t& v) {
    if (in.size() - at < sizeof v) return false;
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return true;
}

// The text of bytes read from a file.
std::string_view textOf(const engine::Bytes& in, std::size_t at, std::size_t count) {
    return {reinterpret_cast<const char*>(in.data()) + at, count};
}

}  // namespace

bool driverGivesProgramBinaries() {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    constexpr std::string_view kName = "GL_OES_get_program_binary";
    bool named = false;
    for (std::string_view rest = list ? list : ""; !rest.empty() && !named;) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        named = rest.substr(0, end) == kName;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    if (!named) return false;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS_OES, &formats);
    return formats > 0;
}

ProgramBinaryFolder::ProgramBinaryFolder(std::filesystem::path folder)
    : folder_(std::move(folder)) {}

std::filesystem::path ProgramBinaryFolder::fileFor(std::string_view name) const {
    return folder_ / (std::string(name) + ".program");
}

std::optional<ProgramBinary> ProgramBinaryFolder::load(std::string_view name,
                                                       std::string_view key) {
    const std::optional<engine::Bytes> read =
        engine::DirectoryAssets(folder_.string()).read(fileFor(name).filename().string());
    if (!read) return std::nullopt;
    const engine::Bytes& in = *read;
    if (in.size() < kMagic.size() || textOf(in, 0, kMagic.size()) != kMagic) return std::nullopt;
    std::size_t at = kMagic.size();
    std::uint32_t keyBytes = 0;
    if (!takeNumber(in, at, keyBytes) || keyBytes > kMaxKeyBytes || in.size() - at < keyBytes)
        return std::nullopt;
    if (textOf(in, at, keyBytes) != key) return std::nullopt;
    at += keyBytes;
    ProgramBinary binary;
    std::uint32_t length = 0;
    if (!takeNumber(in, at, binary.format) || !takeNumber(in, at, length)) return std::nullopt;
    // The file ends where the binary does: anything else is not what was saved.
    if (length == 0 || length > kMaxBinaryBytes || in.size() - at != length) return std::nullopt;
    binary.bytes.assign(in.begin() + static_cast<std::ptrdiff_t>(at), in.end());
    return binary;
}

bool ProgramBinaryFolder::save(std::string_view name, std::string_view key,
                               const ProgramBinary& binary) {
    if (binary.bytes.empty() || binary.bytes.size() > kMaxBinaryBytes || key.size() > kMaxKeyBytes)
        return false;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return false;
    std::string out(kMagic);
    putNumber(out, static_cast<std::uint32_t>(key.size()));
    out.append(key);
    putNumber(out, binary.format);
    putNumber(out, static_cast<std::uint32_t>(binary.bytes.size()));
    out.append(reinterpret_cast<const char*>(binary.bytes.data()), binary.bytes.size());

    const std::filesystem::path target = fileFor(name);
    std::filesystem::path partial = target;
    partial += '.';
    partial += std::to_string(::getpid());
    partial += ".part";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        file.close();
        if (!file) {
            std::filesystem::remove(partial, ec);
            return false;
        }
    }
    std::filesystem::rename(partial, target, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace gles
