/*
 * Holds the one process-wide host pointer, null until SetCurrent, which neither owns nor deletes
 * it.
 */
#include "platform/HostActivity.h"

namespace engine {

namespace {
HostActivity* g_host = nullptr;
} // namespace

HostActivity* HostActivity::Current() { return g_host; }
void HostActivity::SetCurrent(HostActivity* host) { g_host = host; }
HostActivity* HostActivity::Installed() {
    return g_host;
}

} // namespace engine
