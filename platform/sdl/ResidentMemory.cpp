/*
 * Takes the second number in /proc/self/statm, a count of pages, and scales it by the system's
 * page size.
 */
#include "platform/sdl/ResidentMemory.h"

#include <unistd.h>

#include <cstdio>

namespace sdl {

std::uint64_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%lu %lu", &pages, &resident) == 2;
    std::fclose(statm);
    if (!read) return 0;
    // For example, 1,000 pages of 4,096 bytes give 4,096,000.
    return std::uint64_t{resident} * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace sdl
