// Transitional: replaced by the plist-based reader when it lands.
#include "engine/particles/ParticleConfig.h"

namespace engine {
std::optional<ParticleConfig> parseParticleConfig(const Bytes&, std::string* error) {
    if (error) *error = "particle definitions are not readable yet";
    return std::nullopt;
}
}  // namespace engine
