#include "game/platform/CarControllerService.h"

#include "game/platform/KitCarControllerService.h"

namespace {
CarControllerService* current = nullptr;
}  // namespace

CarControllerService& CarControllerService::Instance() { return current ? *current : KitCarControllerService::Shared(); }

void CarControllerService::SetInstance(CarControllerService* service) { current = service; }
