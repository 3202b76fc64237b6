#pragma once
// Installs one of the process-wide services (settings store, audio backend, clock, device id,
// host activity, rewarded video, web GET) for a scope and puts back the one it replaced when the
// scope ends. A service class takes part by offering:
//     static void SetCurrent(Service*);   // null restores the engine's default
//     static Service* Installed();        // what SetCurrent installed, or null
// Scopes nest: end them in the reverse order of their start (as locals and members do).

namespace engine {

template <class Service> class ServiceScope {
public:
    /// Makes `service` (not owned; it must outlive the scope) the current one until this object goes.
    explicit ServiceScope(Service& service) : previous_(Service::Installed()) {
        Service::SetCurrent(&service);
    }
    /// Restores the service that was installed before (or the default, when none was).
    ~ServiceScope() { Service::SetCurrent(previous_); }
    ServiceScope(const ServiceScope&) = delete;
    ServiceScope& operator=(const ServiceScope&) = delete;

private:
    Service* previous_;
};

} // namespace engine
