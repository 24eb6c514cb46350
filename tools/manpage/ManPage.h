// A manual page in man(7) markup made from a program's --help text, so that the page says
// exactly what --help says.
#pragma once

#include <string>
#include <vector>

namespace manpage {

struct PageHead {
    std::string program;               // the command's name, as typed
    std::string summary;               // the NAME line's text after the dash
    std::string source;                // the footer's source, as "Scenelab 1.0.0"
    std::vector<std::string> seeAlso;  // other section 1 pages
};

// The help text's layout, read line by line:
//   "usage: ..." and the lines aligned under it   SYNOPSIS
//   a block whose first line is "  -..."          options: a term, then its description, with
//                                                 lines indented beyond the description kept
//                                                 as they are
//   lines starting at the margin                  a paragraph, filled
//   other indented lines                          kept as they are (tables, listings)
std::string ManPageFromUsage(const PageHead& head, const std::string& usage);

}  // namespace manpage
