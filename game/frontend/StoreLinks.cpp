/*
 * Checks a link's scheme and characters before it reaches the device's URL opener; Open sends each
 * address through Accepted first.
 */
#include "game/frontend/StoreLinks.h"

#include <cctype>

#include "engine/core/Device.h"
#include "engine/core/Log.h"

bool StoreLinks::Accepted(const std::string& url) {
    const auto colon = url.find(':');
    // Refuses an address with no colon or with nothing after it, such as "https:".
    if (colon == std::string::npos || colon + 1 >= url.size()) return false;
    std::string scheme;
    // Lower-casing lets "HTTPS" match. The cast to unsigned char is needed because tolower is
    // undefined for negative values other than EOF.
    for (size_t i = 0; i < colon; ++i) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "http" && scheme != "https" && scheme != "market") return false;
    // No whitespace or control characters anywhere: the opener gets the address as one argument.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool StoreLinks::Open(const std::string& url) {
    if (!Accepted(url)) {
        eng::LogWarning("Refused to open link '" + url + "': only http, https and market addresses are opened");
        return false;
    }
    eng::Device::OpenURL(url);
    return true;
}
