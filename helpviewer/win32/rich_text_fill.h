#pragma once
// Puts a help document into a rich edit control: one paragraph per block, with the blocks'
// fonts, indents and tab stops, and the places of its headings and links.

#include <windows.h>

#include <string>
#include <vector>

#include "helpviewer/help_document.h"

namespace velstrom::help {

struct HeadingPlace {
    long position = 0; // character index of the heading's first character
    int level = 1;
    std::string title; // UTF-8
};

struct LinkPlace {
    long start = 0;
    long end = 0;       // one past the last character
    std::string target; // as written in the file
};

struct FilledText {
    std::vector<HeadingPlace> headings;
    std::vector<LinkPlace> links;
};

// Replaces the control's text with the document.
FilledText fillRichText(HWND edit, const HelpDocument& document);

} // namespace velstrom::help
