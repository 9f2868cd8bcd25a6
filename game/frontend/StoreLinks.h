#pragma once
#include <string>

// Opens the menu's outside links. Only web (http, https) and app-store (market) addresses are
// handed to the device's URL opener; anything else is refused with a log line, so a link can
// never start a program or open a local file.
class StoreLinks {
public:
    // True when the address has an accepted scheme and something after it.
    static bool Accepted(const std::string& url);
    // Opens an accepted address; logs and ignores any other. Returns whether it was opened.
    static bool Open(const std::string& url);
};
