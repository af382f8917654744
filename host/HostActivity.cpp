/*
 * Forwards the game's requests to static host methods through the current director's bridge, and
 * builds store page addresses from one host name shared by the whole process. Without a director,
 * the void calls do nothing and the query has no answer. A new host name takes effect only after
 * passing the validity check.
 */
#include "host/HostActivity.h"

#include <cctype>

#include "engine/host/HostBridge.h"
#include "engine/runner/Director.h"

namespace glintwick {

namespace hostcalls {

namespace {
// Looked up anew for each call, so no pointer is kept beyond the director's life.
engine::HostBridge* bridge() {
    engine::Director* d = engine::Director::current();
    return d ? &d->host() : nullptr;
}
void callVoid(const char* method) {
    // The signature "()V" means no arguments and no result.
    if (auto* b = bridge()) b->callStaticVoid(kActivityClass, method, "()V");
}
}  // namespace

void showAddBanner() {
    callVoid("showAddBanner");
}
void hideAddBanner() {
    callVoid("hideAddBanner");
}
void showExitDialogue() {
    callVoid("showExitDialogue");
}
void requestNewInterstitial() {
    callVoid("requestNewInterstitial");
}
void showAdmobInterstitial() {
    callVoid("showAdmobInterstitial");
}
std::optional<bool> isInterstialClosed() {
    auto* b = bridge();
    if (!b) return std::nullopt;
    return b->callStaticBool(kActivityClass, "isInterstialClosed", "()Z");
}
void openURL(const std::string& url) {
    if (auto* b = bridge())
        b->callStaticVoidWithString(kEngineActivityClass, "openURL", "(Ljava/lang/String;)V", url);
}

}  // namespace hostcalls

namespace {
// Callers share this one string: a reference from host() shows the new name after a later
// setHost().
std::string& currentHost() {
    static std::string host = StoreAddresses::kDefaultHost;
    return host;
}

std::string percentEncode(const std::string& s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: isalnum is undefined for negative values other than EOF, and the
    // shift must give 0 to 15. An ampersand, 0x26, becomes %26 and so cannot start another
    // parameter.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}
}  // namespace

bool StoreAddresses::isValidHost(const std::string& host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.' ||
        host.front() == '-')
        return false;
    // Slashes, colons and question marks are refused here, so a host cannot bring its own port,
    // path or query.
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '.' || c == '-')) return false;
    return host.find("..") == std::string::npos;
}

bool StoreAddresses::setHost(const std::string& host) {
    if (!isValidHost(host)) return false;
    currentHost() = host;
    return true;
}

const std::string& StoreAddresses::host() {
    return currentHost();
}

std::string StoreAddresses::build(const std::string& path, const std::string& key,
                                  const std::string& value) {
    // The path goes in unencoded, so it must begin with a slash and already be valid in an
    // address.
    return "https://" + host() + path + "?" + percentEncode(key) + "=" + percentEncode(value);
}

std::string StoreAddresses::rate() {
    return build("/store/apps/details", "id", kAppId);
}

std::string StoreAddresses::moreGames() {
    return build("/store/apps/developer", "id", kDeveloperId);
}

}  // namespace glintwick
