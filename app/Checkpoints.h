// The time line's checkpoints: the run kept every so many calls of the scene's step, so that
// going back restores the nearest one before the place asked for and replays only from there.
// They are dense near the newest place (one every 60 calls over the last 720) and sparser
// further back, within a memory budget: when a new one does not fit, the one whose going makes
// the smallest gap for its age goes, so that gaps grow with the square root of the age, up to
// two and a half times the gaps just past the dense ones, and then stay even (in Tumbler, 5 MB
// a checkpoint, the default budget holds about 100: gaps of about 400 calls over a ten-minute
// run).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "app/CheckpointMemory.h"
#include "app/Shell.h"

class CheckpointStore {
public:
    static constexpr size_t k_defaultBudgetBytes = k_defaultCheckpointBytes;
    static constexpr int k_defaultSpacing = 60;  // calls between checkpoints near the newest
    static constexpr int k_denseSpacings = 12;   // how many spacings back they stay that dense

    // `budgetBytes` 0 keeps none.
    explicit CheckpointStore(size_t budgetBytes = k_defaultBudgetBytes) : m_budget(budgetBytes) {}

    void SetSpacing(int calls) { m_spacing = calls < 1 ? 1 : calls; }
    bool Enabled() const { return m_budget > 0; }

    // After `calls` calls, live or replayed: keeps the shell's run when no checkpoint is
    // nearer than the spacing on either side, then keeps the store within budget.
    void Offer(int calls, const Shell& shell);
    // Restores the latest checkpoint above `after` and at most `upTo` calls, and returns its
    // calls; returns `after` when there is none.
    int RestoreBetween(int after, int upTo, Shell* shell);
    // The run took another future after `calls` calls: the checkpoints past them go.
    void DropAfter(int calls);

    size_t Bytes() const { return m_bytes; }
    size_t Count() const { return m_kept.size(); }
    int CallsOf(size_t index) const { return m_kept[index].calls; }

private:
    struct Kept {
        int calls;
        std::unique_ptr<ShellCheckpoint> run;
        size_t bytes;
    };
    void KeepWithinBudget(int newestCalls);
    // Those of scenes no longer alive (a restart or a switch since) can never be restored.
    void DropStale(const Shell& shell);
    void Drop(size_t index);

    size_t m_budget;
    int m_spacing = k_defaultSpacing;
    std::vector<Kept> m_kept;  // by calls
    size_t m_bytes = 0;
    std::unique_ptr<ShellCheckpoint> m_spare;  // the last one dropped, whose buffers are reused
};
