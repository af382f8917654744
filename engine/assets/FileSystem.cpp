/*
 * Vets asset paths as plain text and serves files from below one root directory. Both read and
 * exists run isSafeRelativePath before the path is joined to the root, so a refused path never
 * reaches the disk. A refused path, a missing file and a failed read all give the same empty
 * result.
 */
#include "engine/assets/FileSystem.h"

#include <cstdio>
#include <filesystem>

namespace engine {

bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find('\0') != std::string_view::npos) return false;
    if (path.size() > 1 && path[1] == ':') return false;  // drive letters
    std::size_t start = 0;
    // Only whole segments count: "a/../b" is refused at its second segment, while "a..b" passes.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string directoryOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash + 1));
}

DirectoryAssets::DirectoryAssets(std::string root) : root_(std::move(root)) {
    // fullPath joins by plain concatenation and needs the slash; an empty root stays empty, or
    // paths would start at "/".
    if (!root_.empty() && root_.back() != '/') root_.push_back('/');
}

std::string DirectoryAssets::fullPath(std::string_view relativePath) const {
    return root_ + std::string(relativePath);
}

std::optional<Bytes> DirectoryAssets::read(std::string_view relativePath) const {
    if (!isSafeRelativePath(relativePath)) return std::nullopt;
    const std::string path = fullPath(relativePath);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    Bytes data;
    std::uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    // fread returns 0 both at the end and on an error, so ferror must decide before the file is
    // closed.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return std::nullopt;
    return data;
}

bool DirectoryAssets::exists(std::string_view relativePath) const {
    if (!isSafeRelativePath(relativePath)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(fullPath(relativePath), ec);
}

}  // namespace engine
