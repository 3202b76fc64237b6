// Keeps Mesa's libraries loaded to the very end of the process, so that the leak checker names
// Mesa's own small leaks (suppressed in tests/support/mesa-lsan.supp) instead of reporting them
// from an unknown module after SDL has let the driver go.

#include <dlfcn.h>
#include <link.h>

#include <string>

#include <gtest/gtest.h>

namespace {

int PinDriver(dl_phdr_info* info, std::size_t, void*) {
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    for (const char* part : {"libEGL", "_dri.so", "libgallium", "libLLVM"}) {
        if (name.find(part) != std::string::npos) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

class PinDriverEnvironment : public ::testing::Environment {
public:
    // After every test, while the contexts' libraries are still loaded.
    void TearDown() override { dl_iterate_phdr(PinDriver, nullptr); }
};

[[maybe_unused]] ::testing::Environment* const kPin = ::testing::AddGlobalTestEnvironment(new PinDriverEnvironment);

} // namespace
