/*
 * Instance() chooses afresh on each call, so a reference kept from earlier misses a later
 * SetInstance.
 */
#include "game/platform/AdService.h"

#include "game/platform/AdNetworkAdService.h"

namespace {
AdService* current = nullptr;
}  // namespace

AdService& AdService::Instance() {
    static AdNetworkAdService houseNetwork;
    return current ? *current : houseNetwork;
}

void AdService::SetInstance(AdService* service) {
    current = service;
}
