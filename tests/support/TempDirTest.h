#pragma once
// A test case with a fresh temporary directory of its own (`dir_`), made before the case and
// removed after it; the name carries the process id and a serial, so parallel runs never meet.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace testing_support {

class TempDirTest : public ::testing::Test {
protected:
    /// `name` tells whose directory it is: blockrun-NAME-PID-SERIAL in the system's temporary folder.
    explicit TempDirTest(std::string name) : name_(std::move(name)) {}

    void SetUp() override {
        static std::atomic<int> serial{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("blockrun-" + name_ + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;

private:
    std::string name_;
};

} // namespace testing_support
