#include "tools/manpage/ManPage.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace manpage {

namespace {

size_t Indent(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? line.size() : first;
}

bool Blank(const std::string& line) {
    return Indent(line) == line.size();
}

std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Text as roff reads it literally: backslashes and hyphens escaped (a plain "-" may be set as
// a hyphen, which does not copy back as the option's minus), and a line that would start
// with a control character guarded.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

// An option's term: the options themselves in bold, their values in italics.
std::string Term(const std::string& term) {
    std::string out;
    std::istringstream words(term);
    std::string word;
    bool first = true;
    while (words >> word) {
        if (!first) {
            out += ' ';
        }
        first = false;
        std::string comma;
        if (word.size() > 1 && word.back() == ',') {
            comma = ",";
            word.pop_back();
        }
        out += (word[0] == '-' ? "\\fB" : "\\fI") + Escaped(word) + "\\fR" + comma;
    }
    return out;
}

std::string Trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(' ');
    const size_t last = line.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// Lines kept as they are, indented as in the help text, less `margin` columns.
void Verbatim(const std::vector<std::string>& lines, size_t margin, std::string* page) {
    *page += ".RS\n.nf\n";
    for (const std::string& line : lines) {
        const std::string kept = line.substr(std::min(margin, Indent(line)));
        *page += kept.empty() ? std::string(".sp\n") : Escaped(kept) + "\n";
    }
    *page += ".fi\n.RE\n";
}

// Lines that fill as one paragraph; indented lines among them are kept as they are, and the
// text after them goes on with `resume` (.IP keeps an option's indentation).
void Filled(const std::vector<std::string>& lines, size_t column, const char* resume,
            std::string* page) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (Indent(line) > column) {
            kept.push_back(line);
            continue;
        }
        if (!kept.empty()) {
            Verbatim(kept, column, page);
            *page += resume;
            kept.clear();
        }
        *page += Escaped(Trimmed(line)) + "\n";
    }
    if (!kept.empty()) {
        Verbatim(kept, column, page);
    }
}

void Options(const std::vector<std::string>& block, std::string* page) {
    const size_t termIndent = Indent(block[0]);
    size_t i = 0;
    while (i < block.size()) {
        const std::string& line = block[i];
        const size_t start = Indent(line);
        // The term ends at the first gap of two spaces; a long term stands on a line alone.
        size_t gap = line.find("  ", start);
        const std::string term = line.substr(start, gap == std::string::npos ? gap : gap - start);
        std::vector<std::string> description;
        size_t column = 0;
        if (gap != std::string::npos) {
            column = line.find_first_not_of(' ', gap);
            description.push_back(std::string(column, ' ') + line.substr(column));
        }
        ++i;
        while (i < block.size() && Indent(block[i]) > termIndent) {
            if (column == 0) {
                column = Indent(block[i]);
            }
            description.push_back(block[i]);
            ++i;
        }
        *page += ".TP\n" + Term(term) + "\n";
        Filled(description, column, ".IP\n", page);
    }
}

}  // namespace

std::string ManPageFromUsage(const PageHead& head, const std::string& usage) {
    std::vector<std::string> lines;
    std::istringstream input(usage);
    for (std::string line; std::getline(input, line);) {
        lines.push_back(line);
    }

    std::string page = ".\\\" Made from the text of " + head.program +
                       " --help when the program was built; edit that text, not this page.\n";
    page += ".TH " + Upper(Escaped(head.program)) + " 1 \"\" \"" + Escaped(head.source) +
            "\" \"User Commands\"\n";
    // Words stay whole, so that an option can be searched for as it is typed.
    page += ".nh\n.ad l\n";
    page += ".SH NAME\n" + Escaped(head.program) + " \\- " + Escaped(head.summary) + "\n";

    size_t i = 0;
    // The usage lines: "usage: " and the lines aligned under what follows it.
    const std::string usagePrefix = "usage: ";
    if (!lines.empty() && lines[0].rfind(usagePrefix, 0) == 0) {
        page += ".SH SYNOPSIS\n.nf\n";
        page += Escaped(lines[0].substr(usagePrefix.size())) + "\n";
        for (i = 1; i < lines.size() && !Blank(lines[i]) && Indent(lines[i]) == usagePrefix.size();
             ++i) {
            page += Escaped(lines[i].substr(usagePrefix.size())) + "\n";
        }
        page += ".fi\n";
    }

    page += ".SH DESCRIPTION\n";
    bool firstBlock = true;
    while (i < lines.size()) {
        if (Blank(lines[i])) {
            ++i;
            continue;
        }
        std::vector<std::string> block;
        for (; i < lines.size() && !Blank(lines[i]); ++i) {
            block.push_back(lines[i]);
        }
        if (!firstBlock) {
            page += ".PP\n";
        }
        firstBlock = false;
        const std::string first = Trimmed(block[0]);
        if (Indent(block[0]) > 0 && first[0] == '-') {
            Options(block, &page);
            continue;
        }
        // Margin text fills; the indented lines below it (a table) keep their layout.
        std::vector<std::string> prose;
        std::vector<std::string> kept;
        for (const std::string& line : block) {
            if (Indent(line) == 0) {
                if (!kept.empty()) {
                    Verbatim(kept, 0, &page);
                    page += ".PP\n";
                    kept.clear();
                }
                prose.push_back(line);
            } else {
                if (!prose.empty()) {
                    Filled(prose, 0, ".PP\n", &page);
                    prose.clear();
                }
                kept.push_back(line);
            }
        }
        if (!prose.empty()) {
            Filled(prose, 0, ".PP\n", &page);
        }
        if (!kept.empty()) {
            Verbatim(kept, 0, &page);
        }
    }

    if (!head.seeAlso.empty()) {
        page += ".SH SEE ALSO\n";
        for (size_t k = 0; k < head.seeAlso.size(); ++k) {
            page += ".BR " + Escaped(head.seeAlso[k]) + " (1)" +
                    (k + 1 < head.seeAlso.size() ? "," : "") + "\n";
        }
    }
    return page;
}

}  // namespace manpage
