#include "app/Checkpoints.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// How many times wider than the gaps just past the dense ones the widest gap may grow.
constexpr double k_widestFactor = 2.5;

}  // namespace

void CheckpointStore::Drop(size_t index) {
    m_bytes -= m_kept[index].bytes;
    m_spare = std::move(m_kept[index].run);
    m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(index));
}

void CheckpointStore::DropStale(const Shell& shell) {
    for (size_t i = m_kept.size(); i-- > 0;) {
        if (!shell.CanRestore(*m_kept[i].run)) {
            Drop(i);
        }
    }
}

void CheckpointStore::Offer(int calls, const Shell& shell) {
    if (!Enabled()) {
        return;
    }
    DropStale(shell);
    const auto later = std::lower_bound(m_kept.begin(), m_kept.end(), calls,
                                        [](const Kept& kept, int c) { return kept.calls < c; });
    if ((later != m_kept.end() && later->calls - calls < m_spacing) ||
        (later != m_kept.begin() && calls - (later - 1)->calls < m_spacing)) {
        return;
    }
    const size_t at = static_cast<size_t>(later - m_kept.begin());
    std::unique_ptr<ShellCheckpoint> run =
        m_spare != nullptr ? std::move(m_spare) : std::make_unique<ShellCheckpoint>();
    shell.SaveCheckpoint(run.get());
    const size_t bytes = run->Bytes();
    m_kept.insert(m_kept.begin() + static_cast<std::ptrdiff_t>(at),
                  Kept{calls, std::move(run), bytes});
    m_bytes += bytes;
    KeepWithinBudget(std::max(calls, m_kept.back().calls));
}

void CheckpointStore::KeepWithinBudget(int newestCalls) {
    while (m_bytes > m_budget && !m_kept.empty()) {
        size_t drop = 0;
        if (m_kept.size() > 2) {
            // Neither the oldest nor the newest: the one whose going leaves the smallest gap
            // for the square root of its age, up to k_widestFactor, so that no gap is more
            // than that many times the gaps near the newest place, and a move anywhere replays
            // a bounded number of steps. Those of the last k_denseSpacings spacings stay
            // while there are others to choose from, so that short moves from the newest place
            // replay at most one spacing.
            const int dense = newestCalls - k_denseSpacings * m_spacing;
            const bool others = m_kept[1].calls < dense;
            double best = std::numeric_limits<double>::max();
            for (size_t i = 1; i + 1 < m_kept.size(); ++i) {
                if (others && m_kept[i].calls >= dense) {
                    continue;
                }
                const double gap = m_kept[i + 1].calls - m_kept[i - 1].calls;
                const double age = newestCalls - m_kept[i].calls;
                const double cost = gap / std::min(std::sqrt(1.0 + age / 600.0), k_widestFactor);
                if (cost < best) {
                    best = cost;
                    drop = i;
                }
            }
        }
        Drop(drop);
    }
}

int CheckpointStore::RestoreBetween(int after, int upTo, Shell* shell) {
    DropStale(*shell);
    for (size_t i = m_kept.size(); i-- > 0;) {
        const Kept& kept = m_kept[i];
        if (kept.calls <= after) {
            break;
        }
        if (kept.calls <= upTo && shell->RestoreCheckpoint(*kept.run)) {
            return kept.calls;
        }
    }
    return after;
}

void CheckpointStore::DropAfter(int calls) {
    while (!m_kept.empty() && m_kept.back().calls > calls) {
        Drop(m_kept.size() - 1);
    }
}
