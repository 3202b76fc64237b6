#include "platform/RewardedVideo.h"

#include "platform/RewardedVideoStandIn.h"

namespace engine {

namespace {
RewardedVideo* g_service = nullptr;
} // namespace

RewardedVideo& RewardedVideo::Current() {
    static RewardedVideoStandIn standIn;
    return g_service ? *g_service : standIn;
}

void RewardedVideo::SetCurrent(RewardedVideo* service) {
    g_service = service;
}

RewardedVideo* RewardedVideo::Installed() {
    return g_service;
}

} // namespace engine
