#include "platform/gles/ProgramBinaries.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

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
bool takeNumber(const std::vector<char>& in, std::size_t& at, std::uint32_t& v) {
    if (in.size() - at < sizeof v) return false;
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return true;
}

}  // namespace

ProgramBinaryFolder::ProgramBinaryFolder(std::filesystem::path folder)
    : folder_(std::move(folder)) {}

std::filesystem::path ProgramBinaryFolder::fileFor(std::string_view name) const {
    return folder_ / (std::string(name) + ".program");
}

std::optional<ProgramBinary> ProgramBinaryFolder::load(std::string_view name,
                                                       std::string_view key) {
    std::ifstream file(fileFor(name), std::ios::binary);
    if (!file) return std::nullopt;
    const std::vector<char> in((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    if (in.size() < kMagic.size() || std::string_view(in.data(), kMagic.size()) != kMagic)
        return std::nullopt;
    std::size_t at = kMagic.size();
    std::uint32_t keyBytes = 0;
    if (!takeNumber(in, at, keyBytes) || keyBytes > kMaxKeyBytes || in.size() - at < keyBytes)
        return std::nullopt;
    if (std::string_view(in.data() + at, keyBytes) != key) return std::nullopt;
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
