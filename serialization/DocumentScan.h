// A cheap pass over a document's text before it is parsed: how many values the JSON tree
// would hold (and so the memory it would take), and where the root object or array ends, so
// that text after it is refused rather than ignored.
#pragma once

#include <cstddef>
#include <cstdint>

namespace document_scan {

struct Scan {
    std::uint64_t nodes = 0;        // values the tree would hold, containers included
    std::uint64_t containers = 0;   // arrays and objects
    std::uint64_t strings = 0;      // keys, strings and comments, each allocated apart
    std::uint64_t stringBytes = 0;  // their characters
    // Where text follows the root object or array (other than space and comments), or null.
    const char* trailing = nullptr;
};

Scan ScanDocument(const char* begin, const char* end);

// The memory the JSON library's value tree of the scanned document would take, in bytes:
// an estimate from its cost per value (a map node holding the value) and per string.
std::uint64_t EstimatedTreeBytes(const Scan& scan);

}  // namespace document_scan
