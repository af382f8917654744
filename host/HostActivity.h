#pragma once

#include <optional>
#include <string>

namespace glintwick {

// The calls the game makes into the host activity. Each looks the host's
// static method up by name and signature and is skipped silently when the
// host does not have it.
namespace hostcalls {

inline constexpr const char* kActivityClass = "AppActivity";
inline constexpr const char* kEngineActivityClass = "EngineActivity";

void showAddBanner();
void hideAddBanner();
void showExitDialogue();
void requestNewInterstitial();
void showAdmobInterstitial();
// The host's answer, or nullopt when the host has no such method.
std::optional<bool> isInterstialClosed();
void openURL(const std::string& url);

}  // namespace hostcalls

// Where the store pages are. The host name is a setting (the desktop build
// takes it from the command line or GLINTWICK_STORE_HOST); only plain host
// names are accepted, so a setting can never change the rest of the address.
class StoreAddresses {
  public:
    static constexpr const char* kDefaultHost = "play.google.com";
    static constexpr const char* kAppId = "com.quillmoor.glintwick";
    static constexpr const char* kDeveloperId = "Quillmoor";

    // Returns false (and keeps the current host) for anything but a host name.
    static bool setHost(const std::string& host);
    static const std::string& host();
    static bool isValidHost(const std::string& host);

    // https://HOST/store/apps/details?id=com.quillmoor.glintwick
    static std::string rate();
    // https://HOST/store/apps/developer?id=Quillmoor
    static std::string moreGames();
    // https://HOST + path + "?" + key + "=" + the value, percent-encoded.
    static std::string build(const std::string& path, const std::string& key,
                             const std::string& value);
};

}  // namespace glintwick
