// Streaming output of the exact text JsonCpp's StyledWriter gives for a value tree, without
// building the tree.
//
// Members of an object are collected as they come and put in key order when the object
// ends, as the value tree would hold them; arrays go on one line or one element per line by
// the styled writer's rule. Nested values are rendered into the buffer of their level and
// copied once into their parent.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class StyledText {
public:
    StyledText();

    // A member of the current object (key) or the next element of the current array
    // (key == nullptr). Keys must outlive the enclosing object.
    void scalar(const char* key, const std::string& text);
    void scalar(const char* key, const char* text);
    void beginObject(const char* key);
    void endObject();
    void beginArray(const char* key);
    void endArray();
    // A comment written after the last value on the same line.
    void commentAfter(const char* comment);

    // The document, with the styled writer's closing line end.
    std::string finish();

private:
    struct Member {
        const char* key;
        size_t offset;
        size_t length;
        const char* comment;
        bool nonEmptyContainer;
    };
    struct Frame {
        bool isObject;
        const char* key;  // where the finished container goes in its parent
        std::string text;
        std::vector<Member> members;
    };

    Frame& open(bool isObject, const char* key);
    void addMember(const char* key, const char* text, size_t length, bool nonEmptyContainer);
    void appendIndent(std::string& out, size_t level);

    std::vector<Frame> m_frames;  // m_frames[0] holds the document
    size_t m_depth;               // frames in use
};
