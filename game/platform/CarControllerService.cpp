/*
 * Hands out the installed service or the kit one, which is built on the first Instance() call,
 * even when another is installed.
 */
#include "game/platform/CarControllerService.h"

#include "game/platform/KitCarControllerService.h"

namespace {
CarControllerService* current = nullptr;
}  // namespace

CarControllerService& CarControllerService::Instance() {
    static KitCarControllerService kit;
    return current ? *current : kit;
}

void CarControllerService::SetInstance(CarControllerService* service) {
    current = service;
}
