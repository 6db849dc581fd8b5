#pragma once
// Running the whole program from a test: a data file to start from, the user's actions once the
// main window is up, and the data file as the program left it.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_program.h"
#include "data/material_record.h"
#include "data/material_table.h"
#include "platform/dialog_toolkit.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/ui_driver.h"
#include "ui/main_window.h"
#include "ui/program_state.h"

namespace velstrom::testing {

// A record whose eighteen fields all differ, so that a field shown in the wrong box shows up.
inline MaterialRecord sampleRecord(std::string_view name) {
    MaterialRecord record{};
    const std::string text(name);
    setField(record, 0, text);
    setField(record, 1, text + " composition");
    for (int field = 2; field < 10; ++field) {
        setField(record, field, std::to_string(field) + text.substr(0, 4));
    }
    for (int field = 10; field < 17; ++field) {
        setField(record, field, text + " field " + std::to_string(field));
    }
    setField(record, 17, text + " notes\r\nsecond line");
    return record;
}

inline std::vector<MaterialRecord> namedRecords(int count) {
    std::vector<MaterialRecord> records;
    for (int n = 1; n <= count; ++n) {
        records.push_back(sampleRecord("Material " + std::to_string(n)));
    }
    return records;
}

inline void writeDataFile(const TempFolder& folder, std::string_view bytes) {
    writeFileBytes(folder / kDataFileReadName, bytes);
}

// The data files in the folder, whatever the letter case of their names.
inline std::vector<std::filesystem::path> dataFilesIn(const TempFolder& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (name == kDataFileReadName) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// The one data file's bytes; fails the test if there is not exactly one.
inline std::string dataFileAfterRun(const TempFolder& folder) {
    const std::vector<std::filesystem::path> files = dataFilesIn(folder);
    EXPECT_EQ(files.size(), 1u) << "one data file in the working directory";
    return files.empty() ? std::string() : readFileBytes(files.front());
}

inline std::string fieldText(const MaterialRecord& record, int field) {
    return std::string(trimField(fieldBytes(record, field)));
}

// What a text box shows of the field: its text up to the first NUL byte.
inline std::string shownText(const MaterialRecord& record, int field) {
    const std::string text = fieldText(record, field);
    return text.substr(0, text.find('\0'));
}

// Ends a dialog a test left open, so that a failed check never leaves the run hanging.
inline void endIfOpen(DialogHandle dialog) {
    if (dialog != 0 && dialogSize(dialog).height != 0) {
        endDialog(dialog, 0);
    }
}

// Runs `body` as the user as soon as the main window is running modally (after any message box
// shown before it).
inline void whenMainWindowIsUp(std::function<void(DialogHandle)> body) {
    runInEventLoop([body] {
        const DialogHandle window = program().mainWindow;
        if (window == 0 || activeModalDialog() != window) {
            whenMainWindowIsUp(body);
            return;
        }
        body(window);
        // A body that stopped early (a failed check) may leave dialogs up.
        for (DialogHandle top = activeModalDialog(); top != 0 && top != window;
             top = activeModalDialog()) {
            endDialog(top, 0);
        }
        if (dialogSize(window).height != 0) {
            click(window, mainWindowId::close);
        }
        endIfOpen(window);
    });
}

// The whole program with `body` as the user; returns once the program has ended.
inline void runProgramWith(std::function<void(DialogHandle)> body) {
    auto ran = std::make_shared<bool>(false);
    whenMainWindowIsUp([ran, body = std::move(body)](DialogHandle window) {
        *ran = true;
        body(window);
    });
    runProgram();
    EXPECT_TRUE(*ran) << "the main window came up and ran modally";
    EXPECT_TRUE(allAnswersRan()) << "every modal dialog the test expected appeared";
}

} // namespace velstrom::testing
