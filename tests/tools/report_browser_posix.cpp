/*
 * Passes questions to the browser helper through files: askBrowser writes one question per line,
 * runs the Node script on the page and reads one answer per line back. afterRedraw and choose
 * build JavaScript text for such questions, so what they return has to stay on a single line.
 */
#include "tests/tools/report_browser.h"

#include <fstream>
#include <sstream>

namespace velstrom::testing {

namespace fs = std::filesystem;

std::vector<std::string> askBrowser(const fs::path& page, const std::vector<std::string>& questions,
                                    const fs::path& work) {
    const fs::path profile = work / "browser-profile";
    // Starts from an empty profile, so nothing stored by an earlier call can affect the answers.
    fs::remove_all(profile);
    fs::create_directory(profile);
    const fs::path questionFile = work / "questions.txt";
    const fs::path answerFile = work / "answers.txt";
    {
        // The inner scope closes the stream, which flushes the questions to disk before the
        // command reads them.
        std::ofstream out(questionFile);
        for (const std::string& question : questions) {
            out << question << "\n";
        }
    }
    // The single quotes let paths contain spaces or a "#view"; a path must not contain a single
    // quote itself. After 180 seconds timeout ends the run with a nonzero status.
    const std::string command = std::string("timeout 180 '") + VELSTROM_NODE + "' '" +
                                VELSTROM_REPORT_BROWSER + "' chromium '" + page.string() + "' '" +
                                profile.string() + "' < '" + questionFile.string() + "' > '" +
                                answerFile.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::string> answers;
    std::istringstream lines(readFileBytes(answerFile));
    for (std::string line; std::getline(lines, line);) {
        answers.push_back(line);
    }
    EXPECT_EQ(answers.size(), questions.size());
    // Callers index the answers by question, so a run that broke off is filled up with empty
    // strings and fails their checks instead of reading past the end.
    answers.resize(questions.size());
    return answers;
}

// The count is read before `change` acts; a redraw then has to raise it and reach 'drawn'.
// `change` is pasted as statements, `answer` as an expression.
std::string afterRedraw(const std::string& change, const std::string& answer) {
    // A drawing still under way from the question before would count as the redraw.
    return "(async () => { await until(() => document.body.dataset.chart !== 'drawing'); "
           "const before = Number(document.body.dataset.draws); " +
           change +
           "; await until(() => Number(document.body.dataset.draws) > before && "
           "document.body.dataset.chart === 'drawn'); return " +
           answer + "; })()";
}

// The braces keep `c` local, so several choices can stand in one script. Setting a value from a
// script fires no event, hence the dispatch. Neither argument may contain a single quote.
std::string choose(const std::string& id, const std::string& value) {
    return "{ const c = document.getElementById('" + id + "'); c.value = '" + value +
           "'; c.dispatchEvent(new Event('change')); }";
}

} // namespace velstrom::testing
