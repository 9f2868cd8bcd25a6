/*
 * Answers memory queries from an override or sysconf, and records a quit request as a flag.
 */
#include "engine/core/Device.h"

#include <unistd.h>

#include "engine/core/Log.h"

namespace eng {

int Device::SystemMemoryMB() {
    if (memoryOverride_ > 0) return memoryOverride_;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 4096;
    // Widened before multiplying so a 32-bit long cannot overflow: 2097152 pages of 4096 bytes
    // give 8192.
    return static_cast<int>((static_cast<long long>(pages) * pageSize) / (1024 * 1024));
}

void Device::OpenURL(const std::string& url) {
    Log("OpenURL " + url);
    if (urlOpener) urlOpener(url);
}

void Device::Quit() {
    Log("Application quit requested");
    quitRequested_ = true;
}

}  // namespace eng
