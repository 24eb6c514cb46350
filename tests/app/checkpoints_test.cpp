// The time line's checkpoints: which are kept within the budget (dense near the newest place,
// sparser further back, the start always), which one a move restores, and which go when the
// run takes another future or its scene is built anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/Checkpoints.h"
#include "tests/app/shell_fixture.h"

namespace {

class CheckpointStoreTest : public ShellTest {
protected:
    // The bytes of one checkpoint of the stand-in scene's run.
    size_t OneCheckpoint() {
        CheckpointStore one;
        one.Offer(0, shell);
        return one.Bytes();
    }

    std::vector<int> KeptCalls(const CheckpointStore& store) const {
        std::vector<int> calls;
        for (size_t i = 0; i < store.Count(); ++i) {
            calls.push_back(store.CallsOf(i));
        }
        return calls;
    }
};

TEST_F(CheckpointStoreTest, AnHourOfCallsStaysWithinTheBudgetDenseNearTheNewest) {
    CheckpointStore store(40 * OneCheckpoint());
    const int newest = 216000;  // an hour at 60 Hz
    for (int calls = 0; calls <= newest; ++calls) {
        store.Offer(calls, shell);
        ASSERT_LE(store.Bytes(), 40 * OneCheckpoint()) << "after " << calls << " calls";
    }
    const std::vector<int> kept = KeptCalls(store);
    ASSERT_GE(kept.size(), 30u);
    EXPECT_EQ(kept.front(), 0) << "the start goes last";
    EXPECT_EQ(kept.back(), newest);
    // The last twelve spacings one spacing apart, then gaps that grow with the age.
    for (size_t i = kept.size() - 12; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i] - kept[i - 1], CheckpointStore::k_defaultSpacing) << "at " << kept[i];
    }
    // Past them the gaps grow with the age, but none is far wider than an even share.
    const int nearGap = kept[kept.size() - 13] - kept[kept.size() - 14];
    const int farGap = kept[2] - kept[1];
    EXPECT_GT(farGap, nearGap);
    int widest = 0;
    for (size_t i = 1; i < kept.size(); ++i) {
        widest = std::max(widest, kept[i] - kept[i - 1]);
    }
    EXPECT_LT(widest, 3 * newest / int(kept.size()));
}

TEST_F(CheckpointStoreTest, AMoveRestoresTheLatestWithinItsReachAndAFutureTakenDropsTheRest) {
    CheckpointStore store;
    store.SetSpacing(10);
    for (int calls = 0; calls <= 100; ++calls) {
        store.Offer(calls, shell);
    }
    EXPECT_EQ(KeptCalls(store), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    const struct {
        int after;
        int upTo;
        int restored;
    } cases[] = {
        {-1, 0, 0},      {-1, 9, 0},   {-1, 10, 10}, {-1, 57, 50},
        {-1, 1000, 100}, {50, 57, 50},  // none above 50 within reach: nothing restored
        {45, 57, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store.RestoreBetween(c.after, c.upTo, &shell), c.restored)
            << c.after << " to " << c.upTo;
    }
    store.DropAfter(55);
    EXPECT_EQ(KeptCalls(store), (std::vector<int>{0, 10, 20, 30, 40, 50}));
    // A place between two kept ones, as a replay passes it, fills a gap a spacing wide.
    store.DropAfter(30);
    store.Offer(45, shell);
    store.Offer(38, shell);
    EXPECT_EQ(KeptCalls(store), (std::vector<int>{0, 10, 20, 30, 45}));
}

TEST_F(CheckpointStoreTest, ASceneBuiltAnewLeavesNoneOfTheOldOnesToRestore) {
    CheckpointStore store;
    store.Offer(0, shell);
    shell.Restart();  // the scene the checkpoint holds is gone, and what its drawer kept
    EXPECT_EQ(store.RestoreBetween(-1, 100, &shell), -1);
    EXPECT_EQ(store.Count(), 0u);

    CheckpointStore none(0);
    none.Offer(0, shell);
    EXPECT_EQ(none.Count(), 0u);
}

}  // namespace
