// The table of --all: one row per scene.
#pragma once

#include <string>
#include <vector>

namespace runner {

struct TableRow {
    int row = 0;  // catalogue row
    std::string name;
    bool ok = false;
    std::string failure;  // why the scene has no figures, when !ok ("crashed (signal 6)")
    int bodies = 0;
    double frameMs = 0.0;       // median whole frame
    double stepMs = 0.0;        // median world step
    double emptyFrameMs = 0.0;  // median frame without the scene: clear, title and swap
    double overhead = 0.0;      // frame / (empty frame + step), 0 when not measurable
};

// Aligned columns: row, scene, bodies, frame ms, step ms, empty ms, frame/(empty+step). The
// ratio reads "-" when it could not be measured.
std::string FormatTable(const std::vector<TableRow>& rows);

// The same columns as a Markdown table, for pasting into a README. A failure text stands in
// the bodies column and leaves the figure columns empty.
std::string FormatMarkdownTable(const std::vector<TableRow>& rows);

}  // namespace runner
