#include "platform/InplaceFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using engine::InplaceFunction;

// Each copy of the callable lives inside its function object: copies call their own state,
// and every copy made is destroyed exactly once (the shared_ptr's count tells).
TEST(InplaceFunctionTest, CopiesKeepTheirOwnCallableAndEveryCopyIsDestroyedOnce) {
    auto alive = std::make_shared<int>(0);
    {
        int calls = 0;
        InplaceFunction<int(int), 32> f = [alive, calls](int x) mutable { return x + ++calls; };
        EXPECT_EQ(alive.use_count(), 2);
        EXPECT_EQ(f(10), 11);
        InplaceFunction<int(int), 32> g = f; // the copy starts from f's state now
        EXPECT_EQ(alive.use_count(), 3);
        EXPECT_EQ(g(10), 12);
        EXPECT_EQ(g(10), 13);
        EXPECT_EQ(f(10), 12); // f's own count went on from where it was
        InplaceFunction<int(int), 32> h = std::move(g);
        EXPECT_EQ(h(0), 4);
        f = h;
        EXPECT_EQ(f(0), 5);
        EXPECT_EQ(alive.use_count(), 4); // f, g and h each hold one
        h = nullptr;
        EXPECT_FALSE(h);
        EXPECT_EQ(alive.use_count(), 3);
    }
    EXPECT_EQ(alive.use_count(), 1);
}

TEST(InplaceFunctionTest, ReferenceArgumentsReachTheCallable) {
    InplaceFunction<bool(const std::string*, std::string&)> f = [](const std::string* in, std::string& out) {
        if (!in) return false;
        out = *in + "!";
        return true;
    };
    std::string out;
    const std::string in = "a";
    EXPECT_TRUE(f(&in, out));
    EXPECT_EQ(out, "a!");
    EXPECT_FALSE(f(nullptr, out));
    EXPECT_FALSE(InplaceFunction<void()>{});
}

} // namespace
