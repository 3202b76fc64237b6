#pragma once
// The rewarded-video advertising service: initialise with a game id, ask whether a placement
// is ready, show a placement and learn once how it ended. Behind an interface so that tests and
// the desktop use a stand-in (RewardedVideoStandIn). Main thread only.

#include <functional>
#include <string_view>

namespace engine {

/// How a shown video ended.
enum class ShowResult { Finished, Skipped, Failed };

class RewardedVideo {
public:
    using Callback = std::function<void(ShowResult)>;

    virtual ~RewardedVideo() = default;

    /// Starts the service for `gameId`; placements are not ready before.
    virtual void Initialize(std::string_view gameId) = 0;
    /// Whether `placement` can be shown now.
    virtual bool IsReady(std::string_view placement) const = 0;
    /// Shows `placement`; `callback` is called exactly once with the outcome (possibly at once).
    virtual void Show(std::string_view placement, Callback callback) = 0;

    /// The service the game uses; an engine-owned RewardedVideoStandIn when none was installed.
    static RewardedVideo& Current();
    /// Installs the service (not owned; it must outlive its use); null restores the stand-in.
    static void SetCurrent(RewardedVideo* service);
    /// The service installed with SetCurrent, or null while the stand-in is in use.
    static RewardedVideo* Installed();
};

} // namespace engine
