#include "serialization/DocumentScan.h"

namespace document_scan {

namespace {

// What JsonCpp 1.9 allocates: every array element and object member is a node of a
// std::map<CZString, Value> (the tree's links, the key and the 40-byte value: a 96-byte
// block), every array or object its map, and every key, string and comment a block of its
// own of at least 32 bytes. Measured against the peak growth of the process reading
// documents of numbers, empty lists, small objects and bodies
// (bench/document_memory_bench.cpp), the estimate is 5 to 80 % above the tree's memory,
// never below it.
constexpr std::uint64_t k_bytesPerNode = 112;
constexpr std::uint64_t k_bytesPerContainer = 64;
constexpr std::uint64_t k_bytesPerString = 40;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Past a comment starting at `at` ("//" to the line end, or "/* */"), or `at` itself.
const char* SkipComment(const char* at, const char* end) {
    if (end - at < 2 || at[0] != '/') {
        return at;
    }
    if (at[1] == '/') {
        at += 2;
        while (at != end && *at != '\n') {
            ++at;
        }
        return at;
    }
    if (at[1] == '*') {
        for (at += 2; end - at >= 2; ++at) {
            if (at[0] == '*' && at[1] == '/') {
                return at + 2;
            }
        }
        return end;
    }
    return at;
}

}  // namespace

Scan ScanDocument(const char* begin, const char* end) {
    Scan scan;
    std::uint64_t depth = 0;
    bool rootIsContainer = false;
    const char* at = begin;
    while (at != end) {
        const char c = *at;
        if (c == '"') {
            const char* start = ++at;
            while (at != end && *at != '"') {
                at += (*at == '\\' && end - at >= 2) ? 2 : 1;
            }
            ++scan.strings;
            scan.stringBytes += static_cast<std::uint64_t>(at - start);
            if (at != end) {
                ++at;
            }
            if (depth == 0) {
                break;  // a string root: not a world, which the reader refuses after parsing
            }
            continue;
        }
        if (c == '/') {
            const char* after = SkipComment(at, end);
            if (after != at) {
                ++scan.strings;
                scan.stringBytes += static_cast<std::uint64_t>(after - at);
                at = after;
                continue;
            }
        }
        if (c == '[' || c == '{') {
            rootIsContainer = rootIsContainer || depth == 0;
            ++depth;
            ++scan.nodes;
            ++scan.containers;
        } else if (c == ']' || c == '}') {
            if (depth == 0) {
                break;  // unbalanced: the parser reports it
            }
            if (--depth == 0) {
                ++at;
                break;
            }
        } else if (c == ',') {
            ++scan.nodes;
        } else if (depth == 0 && !IsSpace(c)) {
            break;  // a scalar root, or a stray character: the parser judges it
        }
        ++at;
    }
    if (rootIsContainer && depth == 0) {
        // After the root: only space and comments.
        while (at != end) {
            if (IsSpace(*at)) {
                ++at;
                continue;
            }
            const char* after = SkipComment(at, end);
            if (after == at) {
                scan.trailing = at;
                break;
            }
            at = after;
        }
    }
    return scan;
}

std::uint64_t EstimatedTreeBytes(const Scan& scan) {
    return scan.nodes * k_bytesPerNode + scan.containers * k_bytesPerContainer +
           scan.strings * k_bytesPerString + scan.stringBytes;
}

}  // namespace document_scan
