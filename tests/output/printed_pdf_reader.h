#pragma once
// Reads back what the printer layer put into a PDF file, with poppler's command-line tools.

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace velstrom::testing {

// The standard output of a shell command (the tools' own names, fixed arguments, a quoted
// file name from a temporary folder).
inline std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            output.append(buffer, got);
        }
        pclose(pipe);
    }
    return output;
}

inline std::string quoted(const std::filesystem::path& file) {
    return "'" + file.string() + "'";
}

// The text in layout, one character per 6 points across: a 10-point fixed-pitch face keeps its
// columns. Lines without their trailing spaces; pages separated by a form feed.
inline std::vector<std::string> pdfTextLines(const std::filesystem::path& pdf) {
    std::istringstream text(commandOutput("pdftotext -layout -fixed 6 " + quoted(pdf) + " -"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

inline int pdfPageCount(const std::filesystem::path& pdf) {
    const std::string info = commandOutput("pdfinfo " + quoted(pdf));
    std::smatch match;
    if (std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))"))) {
        return std::stoi(match[1].str());
    }
    return -1;
}

// A word with its box in points from the paper's top-left corner.
struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

inline std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf) {
    const std::string html = commandOutput("pdftotext -bbox " + quoted(pdf) + " -");
    const std::regex token(
        R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), token);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            ++page;
            continue;
        }
        words.push_back({page, std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str()),
                         std::stod(m[4].str()), m[5].str()});
    }
    return words;
}

// The words with this text, top to bottom as pdftotext lists them.
inline std::vector<PdfWord> wordsNamed(const std::vector<PdfWord>& words, const std::string& text) {
    std::vector<PdfWord> found;
    for (const PdfWord& word : words) {
        if (word.text == text) {
            found.push_back(word);
        }
    }
    return found;
}

} // namespace velstrom::testing
