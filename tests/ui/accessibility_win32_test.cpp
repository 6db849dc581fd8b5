// What a screen reader learns of the windows through Active Accessibility (oleacc), asked in
// the program's own process as a screen reader asks from outside: the names of the small
// windows' texts, the roles Wine gives, the events raised when the record on view changes, and
// the system's colours under a high-contrast scheme. Wine's oleacc proxies only part of what
// Windows' does (see the accessibility section of docs/user-guide.md).

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include <oleacc.h>

#include "platform/readable_colours.h"
#include "platform/win32/toolkit/win32_dialog_registry.h"
#include "platform/win32/toolkit/win32_high_contrast.h"
#include "tests/ui/main_window_session.h"

namespace velstrom::testing {
namespace {

using namespace mainWindowId;

HWND controlWindow(DialogHandle dialog, int id) {
    const win32kit::ControlRecord* control = win32kit::findLivingControl(dialog, id);
    return control ? control->window : nullptr;
}

std::string narrow(const wchar_t* wide) {
    if (!wide) {
        return {};
    }
    const int length = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), length, nullptr, nullptr);
    return text;
}

struct Accessible {
    std::string name;
    long role = 0;
};

// The client object of the window, as a screen reader gets it.
Accessible accessibleOf(HWND window, LONG object = OBJID_CLIENT) {
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(object), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))) ||
        !accessible) {
        return {};
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    Accessible found;
    BSTR name = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &name))) {
        found.name = narrow(name);
        SysFreeString(name);
    }
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4) {
        found.role = role.lVal;
    }
    accessible->Release();
    return found;
}

// The name and description changes raised in this process, as a screen reader hears them.
struct RaisedEvent {
    DWORD event;
    HWND window;
    LONG object;
};
std::vector<RaisedEvent>& raised() {
    static std::vector<RaisedEvent> events;
    return events;
}
void CALLBACK onWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD) {
    raised().push_back({event, window, object});
}

class WinEventListener {
  public:
    WinEventListener()
        : hook_(SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
                                onWinEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT)) {
        raised().clear();
    }
    ~WinEventListener() {
        if (hook_) {
            UnhookWinEvent(hook_);
        }
    }
    bool listening() const { return hook_ != nullptr; }

  private:
    HWINEVENTHOOK hook_;
};

bool wasRaised(DWORD event, HWND window) {
    for (const RaisedEvent& seen : raised()) {
        if (seen.event == event && seen.window == window && seen.object == OBJID_CLIENT) {
            return true;
        }
    }
    return false;
}

class AccessibilityWin32Test : public ::testing::Test {
  protected:
    TempFolder folder;
};

TEST_F(AccessibilityWin32Test, TheSmallWindowsTextsAreTheNamesOfTheirStatics) {
    writeDataFile(folder, dataFileBytes(namedRecords(2)));
    std::string questionClass;
    std::vector<Accessible> question;
    std::vector<Accessible> about;
    runProgramWith([&](DialogHandle window) {
        whenModalDialogAppears([&](DialogHandle shown) {
            char className[16] = {};
            GetClassNameA(win32kit::toWindow(shown), className, sizeof(className));
            questionClass = className;
            question.push_back(accessibleOf(controlWindow(shown, -1)));
            question.push_back(accessibleOf(controlWindow(shown, kOkCommand)));
            pressKey(shown, Key::escape);
            processEvents();
            endIfOpen(shown);
        });
        click(window, remove);
        whenModalDialogAppears([&](DialogHandle shown) {
            about.push_back(accessibleOf(controlWindow(shown, -1)));
            endIfOpen(shown);
        });
        chooseMenuItem(window, "&Help", "&About");
    });
    // The dialog class is what makes Windows' proxy call the window a dialog and a screen reader
    // read its statics as it opens; Wine's proxy gives every standard control the role "client".
    EXPECT_EQ(questionClass, "#32770");
    ASSERT_EQ(question.size(), 2u);
    EXPECT_EQ(question[0].name, "Are you sure you wish to\r\ndelete this record?");
    EXPECT_EQ(question[1].name, "Ok");
    ASSERT_EQ(about.size(), 1u);
    EXPECT_EQ(about[0].name.substr(0, 22), "Korvathen\r\nVersion 2.3");
}

TEST_F(AccessibilityWin32Test, EachCommandRaisesTheCounterNameChangeAndTheFocusedDescription) {
    writeDataFile(folder, dataFileBytes(namedRecords(3)));
    runProgramWith([&](DialogHandle window) {
        WinEventListener listener;
        ASSERT_TRUE(listener.listening());
        const HWND counter = controlWindow(window, mainWindowId::counter);
        // Its one line centred top to bottom in the sunken box, clear of the bottom edge.
        EXPECT_NE(GetWindowLongA(counter, GWL_STYLE) & SS_CENTERIMAGE, 0);
        for (const int button : {next, prior, next}) {
            SCOPED_TRACE(button);
            raised().clear();
            click(window, button);
            processEvents(100);
            EXPECT_TRUE(wasRaised(EVENT_OBJECT_NAMECHANGE, counter));
            EXPECT_TRUE(wasRaised(EVENT_OBJECT_DESCRIPTIONCHANGE, GetFocus()));
        }
        // Without the annotation service (Wine's is a stub) the counter is named by its text.
        const std::string name = accessibleOf(counter).name;
        EXPECT_TRUE(name == "2 / 3" || name == "Record 2 of 3: Material 2") << name;
    });
}

// The brush the dialog hands to a control (or to its own background) in the scheme; BS_NULL
// style for a see-through one, and lbColor CLR_INVALID where the system's colours apply.
LOGBRUSH paintingBrush(DialogHandle window, UINT message, int id, bool highContrast) {
    const HWND dialog = win32kit::toWindow(window);
    const HWND control = id == kTheDialog ? dialog : controlWindow(window, id);
    win32kit::DialogRecord* record = win32kit::findLivingDialog(dialog);
    LOGBRUSH painted{};
    painted.lbColor = CLR_INVALID;
    if (!record) {
        return painted;
    }
    HDC dc = GetDC(dialog);
    const auto brush = reinterpret_cast<HBRUSH>(
        win32kit::colourReply(*record, message, dc, control, highContrast));
    ReleaseDC(dialog, dc);
    if (brush) {
        GetObjectA(brush, sizeof(painted), &painted);
    }
    return painted;
}

TEST_F(AccessibilityWin32Test, AHighContrastSchemeGivesTheFormAndTheNoticeTheSystemColours) {
    // Wine takes no SPI_SETHIGHCONTRAST (ERROR_INVALID_SPI_VALUE) and always reports the normal
    // scheme: the dialogs' answer is asked for each scheme directly.
    writeDataFile(folder, dataFileBytes(namedRecords(1)));
    LOGBRUSH notice[2] = {};
    runProgramWith([&](DialogHandle window) {
        const int label = mainWindowId::firstLabel + 1;
        EXPECT_EQ(paintingBrush(window, WM_CTLCOLORDLG, kTheDialog, false).lbColor,
                  RGB(216, 216, 255));
        EXPECT_EQ(paintingBrush(window, WM_CTLCOLORSTATIC, label, false).lbStyle, BS_NULL);
        EXPECT_EQ(paintingBrush(window, WM_CTLCOLORDLG, kTheDialog, true).lbColor, CLR_INVALID);
        EXPECT_EQ(paintingBrush(window, WM_CTLCOLORSTATIC, label, true).lbColor, CLR_INVALID);
        // The counter and the boxes keep the system's colours in either scheme.
        EXPECT_EQ(paintingBrush(window, WM_CTLCOLORSTATIC, mainWindowId::counter, false).lbColor,
                  CLR_INVALID);
        clearText(window, materialName);
        whenModalDialogAppears([&](DialogHandle shown) {
            notice[0] = paintingBrush(shown, WM_CTLCOLORDLG, kTheDialog, false);
            notice[1] = paintingBrush(shown, WM_CTLCOLORDLG, kTheDialog, true);
            endIfOpen(shown);
        });
        click(window, add);
    });
    // Red, deepened just enough that its white text reads at 4.5:1.
    EXPECT_EQ(notice[0].lbColor & 0xFFFF00, 0u);
    EXPECT_GE(notice[0].lbColor & 0xFF, 230u);
    EXPECT_GE(contrastRatio(rgb(255, 255, 255), static_cast<Colour>(notice[0].lbColor)),
              kTextContrast);
    EXPECT_EQ(notice[1].lbColor, CLR_INVALID);
}

// Wine never says high contrast is on, and a user may choose dark colours without it: the
// system's colours themselves decide. With white text on black the pale blue would leave the
// labels at 1.4:1, so the form takes the system's colours; measured from the screen's pixels.
TEST_F(AccessibilityWin32Test, DarkSystemColoursGiveTheFormTheSystemsColours) {
    writeDataFile(folder, dataFileBytes(namedRecords(1)));
    useDarkScheme(true);
    Colour formBackground = 0;
    double label = 0;
    runProgramWith([&](DialogHandle window) {
        formBackground = backgroundColour(window, kTheDialog);
        const Pixels pixels = clientPixels(window);
        const Rect rect = controlRect(window, mainWindowId::firstLabel + 4);
        std::map<Colour, int> counts;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            for (int x = rect.x; x < rect.x + rect.width; ++x) {
                ++counts[pixels.at(x, y)];
            }
        }
        Colour background = 0;
        int most = 0;
        for (const auto& [colour, count] : counts) {
            if (count > most) {
                most = count;
                background = colour;
            }
        }
        for (const auto& [colour, count] : counts) {
            label = std::max(label, contrastRatio(colour, background));
        }
    });
    useDarkScheme(false);
    EXPECT_EQ(formBackground, rgb(0, 0, 0));
    EXPECT_GE(label, kTextContrast);
}

} // namespace
} // namespace velstrom::testing
