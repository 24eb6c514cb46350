/*
 * Renders JSON text while the values are still arriving, on a stack of frames. Opening a container
 * takes a new frame, a scalar appends its text to the top frame and records the slice it fills,
 * and closing a container lays those slices out in the parent's buffer as one more slice there.
 * Begin and end calls must pair up, since closing reaches for the frame below, and finish belongs
 * last, when only the document's frame is in use.
 */
#include "serialization/StyledText.h"

#include <algorithm>
#include <cstring>

namespace {

// The styled writer's indentation and line width.
const size_t k_indentSize = 3;
const size_t k_rightMargin = 74;

}  // namespace

StyledText::StyledText() : m_frames(1), m_depth(1) {
    m_frames[0].isObject = false;
}

// A closed frame stays in m_frames and is cleared and taken again here, so its buffers keep their
// capacity. The returned reference holds until the next call, which may grow the vector and move
// the frames.
StyledText::Frame& StyledText::open(bool isObject, const char* key) {
    if (m_depth == m_frames.size()) {
        m_frames.emplace_back();
    }
    Frame& frame = m_frames[m_depth++];
    frame.isObject = isObject;
    frame.key = key;
    frame.text.clear();
    frame.members.clear();
    return frame;
}

void StyledText::addMember(const char* key, const char* text, size_t length,
                           bool nonEmptyContainer) {
    Frame& frame = m_frames[m_depth - 1];
    // The offset is the buffer's length before the append, so the record must come first: "1" then
    // "2.5" give the text "12.5" with slices (0, 1) and (1, 3).
    frame.members.push_back(Member{key, frame.text.size(), length, nullptr, nonEmptyContainer});
    frame.text.append(text, length);
}

void StyledText::appendIndent(std::string& out, size_t level) {
    out.append(level * k_indentSize, ' ');
}

void StyledText::scalar(const char* key, const std::string& text) {
    addMember(key, text.data(), text.size(), false);
}

void StyledText::scalar(const char* key, const char* text) {
    addMember(key, text, std::strlen(text), false);
}

void StyledText::commentAfter(const char* comment) {
    Frame& frame = m_frames[m_depth - 1];
    if (!frame.members.empty()) {
        frame.members.back().comment = comment;
    }
}

void StyledText::beginObject(const char* key) {
    open(true, key);
}

void StyledText::beginArray(const char* key) {
    open(false, key);
}

void StyledText::endObject() {
    Frame& frame = m_frames[m_depth - 1];
    Frame& parent = m_frames[m_depth - 2];
    // The frame at depth d renders its own lines at indentation d - 1.
    size_t level = m_depth - 2;
    size_t offset = parent.text.size();
    std::string& out = parent.text;
    if (frame.members.empty()) {
        out += "{}";
    } else {
        // Sorting moves the records alone; the text stays put, as each record carries its own
        // offset. The comparison reads the keys, so none may be null in an object.
        std::sort(frame.members.begin(), frame.members.end(),
                  [](const Member& a, const Member& b) { return std::strcmp(a.key, b.key) < 0; });
        out += '{';
        for (size_t i = 0; i < frame.members.size(); ++i) {
            const Member& member = frame.members[i];
            out += '\n';
            appendIndent(out, level + 1);
            out += '"';
            out += member.key;  // keys are plain words: nothing to escape
            out += "\" : ";
            out.append(frame.text, member.offset, member.length);
            if (i + 1 < frame.members.size()) {
                out += ',';
            }
            // The comment follows the comma, because a "//" comment would otherwise swallow it.
            if (member.comment != nullptr) {
                out += ' ';
                out += member.comment;
            }
        }
        out += '\n';
        appendIndent(out, level);
        out += '}';
    }
    bool nonEmpty = !frame.members.empty();
    const char* key = frame.key;
    --m_depth;
    parent.members.push_back(Member{key, offset, out.size() - offset, nullptr, nonEmpty});
}

void StyledText::endArray() {
    Frame& frame = m_frames[m_depth - 1];
    Frame& parent = m_frames[m_depth - 2];
    size_t level = m_depth - 2;
    size_t offset = parent.text.size();
    std::string& out = parent.text;
    size_t size = frame.members.size();
    if (size == 0) {
        out += "[]";
    } else {
        // Three characters is the least an element can take with its separator, so 25 elements
        // (75) break the line without being measured, while 24 (72) go on to the checks below.
        bool multiline = size * 3 >= k_rightMargin;
        for (size_t i = 0; i < size && !multiline; ++i) {
            multiline = frame.members[i].nonEmptyContainer;
        }
        if (!multiline) {
            // 4 counts "[ " and " ]", and 2 each ", " between elements: three one-digit numbers
            // give 4 + 4 + 3 = 11, the length of "[ 1, 2, 3 ]". A total of 74 already breaks.
            size_t lineLength = 4 + (size - 1) * 2;
            for (const Member& member : frame.members) {
                lineLength += member.length;
            }
            multiline = lineLength >= k_rightMargin;
        }
        if (multiline) {
            out += '[';
            for (size_t i = 0; i < size; ++i) {
                const Member& member = frame.members[i];
                out += '\n';
                appendIndent(out, level + 1);
                out.append(frame.text, member.offset, member.length);
                if (i + 1 < size) {
                    out += ',';
                }
            }
            out += '\n';
            appendIndent(out, level);
            out += ']';
        } else {
            out += "[ ";
            for (size_t i = 0; i < size; ++i) {
                if (i > 0) {
                    out += ", ";
                }
                out.append(frame.text, frame.members[i].offset, frame.members[i].length);
            }
            out += " ]";
        }
    }
    bool nonEmpty = size > 0;
    const char* key = frame.key;
    --m_depth;
    parent.members.push_back(Member{key, offset, out.size() - offset, nullptr, nonEmpty});
}

std::string StyledText::finish() {
    std::string document = std::move(m_frames[0].text);
    document += '\n';
    // A moved-from string has no specified content, so it is cleared before the next document
    // starts.
    m_frames[0].text.clear();
    m_frames[0].members.clear();
    return document;
}
