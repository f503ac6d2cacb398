/*
 * Exercises the zone allocator: block sizes, merging of free blocks, owner pointers, sweeping by
 * tag, purging, growth into further zones, and the fatal errors for misuse and damage. The tests
 * step back from a data pointer to its header and check the fields there. Tests on the shared zone
 * call EnsureZone first, while those that need their own zone options set the arguments before
 * Z_Init in a separate process.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/args.h"
#include "support/fresh_process.h"
#include "core/system.h"
#include "core/zone.h"

using fixture::InFreshProcess;

// The header lies directly before the data. Nothing is checked here, so p must have come from
// Z_Malloc; the tests also use this on freed blocks to read the tag left in the header.
static ZoneBlock *Header(void *p)
{
    return reinterpret_cast<ZoneBlock *>(static_cast<uint8_t *>(p) - sizeof(ZoneBlock));
}

TEST(Zone, ZeroBytesGiveAHeaderOnlyBlockAndDataIsAligned)
{
    fixture::EnsureZone();
    void *p = Z_Malloc(0, PU_STATIC, nullptr);
    EXPECT_EQ(Header(p)->size, int32_t(sizeof(ZoneBlock)));
    EXPECT_EQ(Header(p)->id, ZONEID);
    void *q = Z_Malloc(13, PU_STATIC, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 8, 0u);
    // A 13-byte request rounds to 16; the remainder is split off.
    EXPECT_EQ(Header(q)->size, int32_t(sizeof(ZoneBlock)) + 16);
    Z_Free(p);
    Z_Free(q);
    Z_CheckHeap();
}

TEST(Zone, FreeingBetweenTwoFreeBlocksLeavesOne)
{
    fixture::EnsureZone();
    void *a = Z_Malloc(100, PU_STATIC, nullptr);
    void *b = Z_Malloc(100, PU_STATIC, nullptr);
    void *c = Z_Malloc(100, PU_STATIC, nullptr);
    void *d = Z_Malloc(100, PU_STATIC, nullptr);
    // Freeing b last puts it between two free neighbours, so all three must join into one block
    // headed by a. Block d stays allocated so that the merge cannot run on into free space behind
    // it.
    Z_Free(a);
    Z_Free(c);
    Z_Free(b);
    ZoneBlock *merged = Header(a);
    EXPECT_EQ(merged->tag, PU_FREE);
    EXPECT_EQ(merged->next, Header(d));
    // 100 bytes round up to 104, so the merged block spans three headers and three 104-byte data
    // areas.
    EXPECT_EQ(merged->size, 3 * (int32_t(sizeof(ZoneBlock)) + 104));
    Z_CheckHeap();
    Z_Free(d);
    Z_CheckHeap();
}

TEST(Zone, OwnersAreFilledAndClearedAndLevelTagsSwept)
{
    fixture::EnsureZone();
    // Z_Malloc stores each block's address in the variable passed as its owner, and freeing the
    // block sets that variable back to null. These variables must therefore outlive their blocks
    // or be cleared by a free.
    void *level = nullptr, *special = nullptr, *keep = nullptr;
    Z_Malloc(64, PU_LEVEL, &level);
    Z_Malloc(64, PU_LEVSPEC, &special);
    Z_Malloc(64, PU_STATIC, &keep);
    void *ownerless_level = Z_Malloc(64, PU_LEVEL, nullptr);  // fine: not purgeable
    ASSERT_NE(level, nullptr);
    ASSERT_NE(special, nullptr);
    Z_FreeTags(PU_LEVEL, PU_LEVSPEC);
    EXPECT_EQ(level, nullptr);
    EXPECT_EQ(special, nullptr);
    EXPECT_NE(keep, nullptr);
    // This block has no owner to inspect, so the tag in its header shows that the sweep freed it
    // too.
    EXPECT_EQ(Header(ownerless_level)->tag, PU_FREE);
    Z_CheckHeap();
    Z_Free(keep);
    EXPECT_EQ(keep, nullptr);
}

TEST(ZoneDeathTest, FatalMisuse)
{
    fixture::EnsureZone();
    struct Case
    {
        void (*run)();
        const char *message;
    };
    static const Case cases[] = {
        {[] { Z_Malloc(8, PU_CACHE, nullptr); }, "^Z_Malloc: an owner is required for purgable blocks"},
        {[] {
             void *p = Z_Malloc(8, PU_STATIC, nullptr);
             Z_Free(p);
             // The first free takes ZONEID out of the header, which is how the second one is
             // caught.
             Z_Free(p);
         },
         "^Z_Free: freed a pointer without ZONEID"},
        {[] {
             static uint64_t not_zone[8] = {};
             // Index 6 leaves 48 zeroed bytes in front of the pointer, where the header is looked
             // for, so no ZONEID is found.
             Z_ChangeTag(&not_zone[6], PU_STATIC);
         },
         "^.*zone_test.cpp:[0-9]+: Z_ChangeTag: block without a ZONEID!"},
        {[] { Z_ChangeTag(Z_Malloc(8, PU_STATIC, nullptr), PU_CACHE); },
         "^.*zone_test.cpp:[0-9]+: Z_ChangeTag: an owner is required for purgable blocks"},
        {[] { Z_Malloc(-1, PU_STATIC, nullptr); }, "^Z_Malloc: failed on allocation of -1 bytes"},
        {[] { Z_Malloc(INT32_MAX, PU_STATIC, nullptr); }, "^Z_Malloc: failed on allocation of"},
    };
    for (const Case &c : cases)
    {
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui"});
                c.run();
            },
            testing::ExitedWithCode(255), c.message);
    }
}

TEST(ZoneDeathTest, HeapCheckFindsEachKindOfDamage)
{
    fixture::EnsureZone();
    struct Case
    {
        void (*damage)(ZoneBlock *a, ZoneBlock *b);
        const char *message;
    };
    // Each case breaks one rule of the block list: a size 8 bytes too large, a back link to the
    // block itself, and two neighbours tagged free without the merge that Z_Free would have done.
    static const Case cases[] = {
        {[](ZoneBlock *a, ZoneBlock *) { a->size += 8; },
         "^Z_CheckHeap: block size does not touch the next block"},
        {[](ZoneBlock *, ZoneBlock *b) { b->prev = b; },
         "^Z_CheckHeap: next block doesn't have proper back link"},
        {[](ZoneBlock *a, ZoneBlock *b) { a->tag = b->tag = PU_FREE; },
         "^Z_CheckHeap: two consecutive free blocks"},
    };
    for (const Case &c : cases)
    {
        // The damage is done in the child process, so the parent's zone stays whole for the next
        // case.
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui"});
                void *a = Z_Malloc(32, PU_STATIC, nullptr);
                void *b = Z_Malloc(32, PU_STATIC, nullptr);
                c.damage(Header(a), Header(b));
                Z_CheckHeap();
            },
            testing::ExitedWithCode(255), c.message);
    }
}

TEST(Zone, CacheBlocksArePurgedWhenTheirRoomIsNeeded)
{
    InFreshProcess([] {
        fixture::SetArgs({"prog", "-mb", "1"});
        Z_Init();
        // The vector gets its full size at once because the zone keeps the address of each element
        // as an owner; growing it later would leave those addresses stale.
        std::vector<void *> owners(10, nullptr);
        for (void *&owner : owners)
            Z_Malloc(90 * 1024, PU_CACHE, &owner);
        uintptr_t first = reinterpret_cast<uintptr_t>(owners[0]);
        // The cache blocks take 900 of the 1024 KiB, so 600 KiB can only be found by purging some
        // of them.
        void *big = Z_Malloc(600 * 1024, PU_STATIC, nullptr);
        // Same zone: the block lies within the 1 MiB region of the cache blocks.
        EXPECT_GE(reinterpret_cast<uintptr_t>(big), first - 1024);
        EXPECT_LT(reinterpret_cast<uintptr_t>(big), first + 1024 * 1024);
        int purged = 0;
        for (void *owner : owners)
            purged += owner == nullptr;
        // At most 124 KiB was free, so at least 476 more are needed. Five blocks of 90 KiB give
        // only 450, hence six.
        EXPECT_GE(purged, 6);
        Z_CheckHeap();
    });
}

TEST(Zone, GrowsIntoLargerZones)
{
    InFreshProcess([] {
        fixture::SetArgs({"prog", "-mb", "1"});
        testing::internal::CaptureStderr();
        Z_Init();
        // 1, 2, 4 and 8 MiB zones: 5 MiB first fits into the fourth.
        void *p = Z_Malloc(5 * 1024 * 1024, PU_STATIC, nullptr);
        EXPECT_NE(p, nullptr);
        testing::internal::GetCapturedStderr();
    });
}

TEST(ZoneDeathTest, GrowthStopsAtTheFifthZone)
{
    fixture::UseFreshProcesses();
    // The largest of the five zones is 16 MiB, so 20 MiB fits in none of them and the request ends
    // in the fatal error.
    EXPECT_EXIT(
        {
            fixture::SetArgs({"prog", "-nogui", "-mb", "1"});
            Z_Init();
            // 1, 2, 4, 8, 16 MiB; the sixth (32) is never created.
            Z_Malloc(20 * 1024 * 1024, PU_STATIC, nullptr);
        },
        testing::ExitedWithCode(255), "^Unable to allocate 32 MiB of RAM for zone");
}

TEST(Zone, ZoneScanReportsDanglingPointersAndZoneZeroClears)
{
    fixture::UseFreshProcesses();
    // The freed target is read on purpose, to see that its 64 bytes of 0xAB were cleared; the exit
    // code carries the answer. holder[1] points 10 bytes into target, so the scan has to recognise
    // a pointer into the middle of a block, not just one to its start.
    EXPECT_EXIT(
        {
            fixture::SetArgs({"prog", "-zonescan", "-zonezero"});
            Z_Init();
            auto *target = static_cast<uint8_t *>(Z_Malloc(64, PU_STATIC, nullptr));
            memset(target, 0xAB, 64);
            void *guard = Z_Malloc(8, PU_STATIC, nullptr);  // keeps target from merging
            auto **holder = static_cast<void **>(Z_Malloc(16, PU_STATIC, nullptr));
            holder[0] = nullptr;
            holder[1] = target + 10;
            Z_Free(target);
            (void)guard;
            bool zeroed = true;
            for (int i = 0; i < 64; ++i)
                zeroed = zeroed && target[i] == 0;
            _exit(zeroed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "has dangling pointer into freed block 0x[0-9a-f]+ \\(0x");
}
