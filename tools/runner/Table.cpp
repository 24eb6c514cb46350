/*
 * Lays out benchmark rows as text, either in aligned columns or as a Markdown table. Both
 * formatters take their cells from Cells, which gives one cell per header for a scene that ran and
 * three cells for one that failed. The column count is therefore what marks a failure row in
 * FormatTable, while FormatMarkdownTable pads such a row to full length.
 */
#include "tools/runner/Table.h"

#include <algorithm>
#include <cstdio>

namespace runner {

namespace {

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

std::string PadRight(const std::string& text, size_t width) {
    // The sizes are compared before subtracting because size_t would wrap below zero. Text wider
    // than the column is returned whole, not cut.
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string PadLeft(const std::string& text, size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// Cells pushes its values in this order, and the alignment row in FormatMarkdownTable has one mark
// per entry, so a new column must be added in all three places.
const std::vector<std::string> k_headers = {
    "row", "scene", "bodies", "frame ms", "step ms", "empty ms", "frame/(empty+step)"};

// The cells of one row: all six columns, or the row, the name and the failure text.
std::vector<std::string> Cells(const TableRow& row) {
    std::vector<std::string> line = {std::to_string(row.row), row.name};
    if (row.ok) {
        line.push_back(std::to_string(row.bodies));
        line.push_back(Format("%.3f", row.frameMs));
        line.push_back(Format("%.3f", row.stepMs));
        line.push_back(Format("%.3f", row.emptyFrameMs));
        // FrameOverhead gives 0 when it has nothing to divide by, which is shown as "-" rather
        // than as a ratio.
        line.push_back(row.overhead > 0.0 ? Format("%.2f", row.overhead) : "-");
    } else {
        line.push_back(row.failure);
    }
    return line;
}

// A table cell may hold any text but a bar, which would end the cell.
std::string MarkdownCell(const std::string& text) {
    std::string cell;
    for (char c : text) {
        // A bar gets a backslash in front, so it shows as text instead of starting another cell.
        if (c == '|') {
            cell += '\\';
        }
        cell += c;
    }
    return cell;
}

}  // namespace

std::string FormatTable(const std::vector<TableRow>& rows) {
    const std::vector<std::string>& headers = k_headers;
    std::vector<std::vector<std::string>> cells;
    for (const TableRow& row : rows) {
        cells.push_back(Cells(row));
    }
    std::vector<size_t> widths;
    for (const std::string& header : headers) {
        widths.push_back(header.size());
    }
    for (const auto& line : cells) {
        if (line.size() != headers.size()) {
            continue;  // a failure text spans the figure columns
        }
        for (size_t c = 0; c < line.size(); ++c) {
            widths[c] = std::max(widths[c], line[c].size());
        }
    }
    // Failure rows were skipped above, but they share the row and name columns, so those two
    // widths must count them as well.
    for (const auto& line : cells) {
        widths[1] = std::max(widths[1], line[1].size());
        widths[0] = std::max(widths[0], line[0].size());
    }

    auto formatLine = [&](const std::vector<std::string>& line) {
        std::string text;
        for (size_t c = 0; c < line.size(); ++c) {
            if (c > 0) {
                text += "  ";
            }
            const bool lastCell = c + 1 == line.size();
            if (c == 1) {
                text += lastCell ? line[c] : PadRight(line[c], widths[c]);
            } else if (c >= 2 && line.size() != headers.size()) {
                // Padding here would be wrong: the third cell of a failure row was left out of the
                // widths and may be longer than its column.
                text += line[c];  // failure text, left as it is
            } else {
                text += PadLeft(line[c], widths[c]);
            }
        }
        return text + "\n";
    };
    std::string table = formatLine(headers);
    for (const auto& line : cells) {
        table += formatLine(line);
    }
    return table;
}

std::string FormatMarkdownTable(const std::vector<TableRow>& rows) {
    std::string table = "|";
    for (const std::string& header : k_headers) {
        table += " " + header + " |";
    }
    table += "\n|---:|---|---:|---:|---:|---:|---:|\n";
    for (const TableRow& row : rows) {
        std::vector<std::string> line = Cells(row);
        // The three cells of a failure grow to seven, the last four empty.
        line.resize(k_headers.size());  // a failure leaves the last figure columns empty
        table += "|";
        for (const std::string& cell : line) {
            table += cell.empty() ? " |" : " " + MarkdownCell(cell) + " |";
        }
        table += "\n";
    }
    return table;
}

}  // namespace runner
