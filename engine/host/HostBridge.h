#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Calls into the platform that hosts the game: static methods of host classes
// named by class, method and signature (on Android, Java static methods looked
// up through JNI). Any method may be missing; a missing method is skipped and
// reported through the return value, never as an error.
class HostBridge {
  public:
    virtual ~HostBridge() = default;

    // Returns false when the class or method could not be found.
    virtual bool callStaticVoid(std::string_view className, std::string_view method,
                                std::string_view signature) = 0;
    // Same, passing one string argument.
    virtual bool callStaticVoidWithString(std::string_view className, std::string_view method,
                                          std::string_view signature, std::string_view arg) = 0;
    // The method's answer, or nullopt when it could not be found.
    virtual std::optional<bool> callStaticBool(std::string_view className, std::string_view method,
                                               std::string_view signature) = 0;
};

// A host with no methods at all.
class NoHost final : public HostBridge {
  public:
    bool callStaticVoid(std::string_view, std::string_view, std::string_view) override {
        return false;
    }
    bool callStaticVoidWithString(std::string_view, std::string_view, std::string_view,
                                  std::string_view) override {
        return false;
    }
    std::optional<bool> callStaticBool(std::string_view, std::string_view,
                                       std::string_view) override {
        return std::nullopt;
    }
};

}  // namespace engine
