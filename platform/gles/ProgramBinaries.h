#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace gles {

// Finds a GL function by name (eglGetProcAddress, SDL_GL_GetProcAddress).
using GlProcAddress = void* (*)(const char* name);

// Whether the current context's driver hands out program binaries: it names
// OES_get_program_binary and offers at least one format (Mesa offers none
// with its shader cache off).
bool driverGivesProgramBinaries();

// A linked shader program as the driver hands it out (OES_get_program_binary):
// its format and bytes, which only the same driver takes back.
struct ProgramBinary {
    std::uint32_t format = 0;
    std::vector<std::uint8_t> bytes;
};

// Where linked programs are kept from one run to the next, so that a later
// start skips the driver's shader compiler (whose first use, on Mesa, builds
// several megabytes of built-in functions). `key` says what was linked (the
// driver's name and version, and the sources); a store gives a binary back
// only for the key it was saved under. The driver checks the bytes again.
class ProgramBinaryStore {
  public:
    virtual ~ProgramBinaryStore() = default;
    virtual std::optional<ProgramBinary> load(std::string_view name, std::string_view key) = 0;
    // False where the binary could not be kept.
    virtual bool save(std::string_view name, std::string_view key, const ProgramBinary& binary) = 0;
};

// One file a program in a folder, made when first needed. A file is written
// whole under a name of its own and then renamed over the old one, so that
// programs run side by side never read half a file; a file that is short,
// damaged or saved under another key reads as nothing.
class ProgramBinaryFolder final : public ProgramBinaryStore {
  public:
    explicit ProgramBinaryFolder(std::filesystem::path folder);

    std::optional<ProgramBinary> load(std::string_view name, std::string_view key) override;
    bool save(std::string_view name, std::string_view key, const ProgramBinary& binary) override;

    std::filesystem::path fileFor(std::string_view name) const;

  private:
    std::filesystem::path folder_;
};

}  // namespace gles
