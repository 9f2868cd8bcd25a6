#include "game/platform/AdService.h"

#include "game/platform/AdNetworkAdService.h"

namespace {

AdService* current = nullptr;
}  // namespace

AdService& AdService::Instance() { return current ? *current : AdNetworkAdService::Shared(); }

void AdService::SetInstance(AdService* service) { current = service; }
