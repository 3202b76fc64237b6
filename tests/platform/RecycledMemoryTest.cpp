#include "platform/RecycledMemory.h"

#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::RecycledAllocator;
using engine::RecycledMemory;

TEST(RecycledMemoryTest, GivenBackBlockIsHandedOutAgainForSizesOfItsClass) {
    struct Case {
        std::size_t given, taken;
        bool same; // whether the block comes back
    };
    for (const Case& c : {Case{8, 64, true}, Case{64, 1, true}, Case{65, 128, true}, Case{100, 129, false},
                          Case{64, 65, false}, Case{4000, 4032, true}}) {
        void* a = RecycledMemory::Take(c.given);
        std::memset(a, 0xab, c.given);
        RecycledMemory::Give(a, c.given);
        void* b = RecycledMemory::Take(c.taken);
        std::memset(b, 0xcd, c.taken); // the whole size is usable (the sanitizer build checks)
        EXPECT_EQ(a == b, c.same) << c.given << " then " << c.taken;
        RecycledMemory::Give(b, c.taken);
    }
}

TEST(RecycledMemoryTest, LargeBlocksAndBlocksOfEndedThreadsGoBackToTheHeap) {
    // Beyond the largest class a block is the heap's: usable, and freed when given back.
    void* big = RecycledMemory::Take(1 << 20);
    std::memset(big, 1, 1 << 20);
    RecycledMemory::Give(big, 1 << 20);

    // A thread that ends frees its lists (the leak checker of the sanitizer build would say
    // otherwise), also of blocks another thread took.
    void* fromHere = RecycledMemory::Take(200);
    std::thread([fromHere] {
        RecycledMemory::Give(fromHere, 200);
        void* again = RecycledMemory::Take(200);
        EXPECT_EQ(again, fromHere);
        RecycledMemory::Give(again, 200);
        for (int i = 0; i < 100; ++i)
            RecycledMemory::Give(RecycledMemory::Take(64 * (i % 60 + 1)), 64 * (i % 60 + 1));
    }).join();
}

TEST(RecycledMemoryTest, ListStorageIsReusedByTheNextListOfThatSize) {
    const int* first = nullptr;
    {
        std::vector<int, RecycledAllocator<int>> list(10, 7);
        first = list.data();
    }
    std::vector<int, RecycledAllocator<int>> next;
    next.reserve(10);
    EXPECT_EQ(next.data(), first);
    next.assign(10, 3);
    next.push_back(4); // grows into a larger block, still usable
    EXPECT_EQ(next.size(), 11u);
    EXPECT_EQ(next.back(), 4);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(RecycledMemoryTest, UseOfAGivenBackBlockIsReportedInTheSanitizerBuild) {
    // An object used after its destruction must still be caught although its memory is kept.
    EXPECT_DEATH(
        {
            auto* p = static_cast<char*>(RecycledMemory::Take(100));
            RecycledMemory::Give(p, 100);
            p[50] = 1;
        },
        "use-after-poison");
}
#endif

} // namespace
