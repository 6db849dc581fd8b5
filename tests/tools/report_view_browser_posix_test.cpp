#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/report_browser.h"
#include "tests/tools/tool_runner.h"

// The report page's view as a course sends it: every choice in the address and the same view
// after a reload, what the address holds that the page cannot use told on the page, indices
// ranked lowest first, limits told beside their boxes, the families' bubbles, and axe-core
// over the page. Expected values are worked out here from the page's raw data, never by the
// page's own script, so that they hold for whatever the sample holds.
namespace velstrom::testing {
namespace {

namespace fs = std::filesystem;

const std::string kRaw =
    "JSON.parse(document.getElementById('materials-data').textContent).materials";
const std::string kRowNames =
    "[...document.querySelectorAll('#materials tbody tr.material th')].map(c => c.textContent)";
const std::string kRankedNames =
    "[...document.querySelectorAll('#ranking li')].map(l => l.firstElementChild.textContent)";
const std::string kNoProblems = R"x({"exceptions":[],"messages":[],"requests":[]})x";
// A number as the page writes it, plain (0.0153) or with a power of ten (6.2×10⁻³), read back.
const std::string kShownNumber =
    "((t) => { const m = /^(-?[\\d.]+)(?:\\u00d710(\\u207b?)([\\u2070\\u00b9\\u00b2\\u00b3\\u2074-"
    "\\u2079]+))?$/.exec(t.trim()); if (!m) return NaN; const digits = '\\u2070\\u00b9\\u00b2"
    "\\u00b3\\u2074\\u2075\\u2076\\u2077\\u2078\\u2079'; const n = m[3] ? Number([...m[3]].map(c "
    "=> digits.indexOf(c)).join('')) : 0; return Number(m[1]) * Math.pow(10, m[2] ? -n : n); })";
const std::string kRankedValues = "[...document.querySelectorAll('#ranking li .value')].map(v => " +
                                  kShownNumber + "(v.textContent))";
// Everything the page shows of its view, to compare one opening with another.
const std::string kState =
    "JSON.stringify({ hash: location.hash, view: document.getElementById('view-text').textContent,"
    " screen: document.getElementById('screen-count').textContent,"
    " rows: [...document.querySelectorAll('#materials tbody tr.material')].map(r => "
    "r.textContent),"
    " ranking: document.getElementById('ranking').textContent,"
    " unit: document.getElementById('ranking-unit').textContent,"
    " controls: ['x-property', 'y-property', 'merit-index', 'merit-exponent', 'merit-best', "
    "'filter'].map(id => document.getElementById(id).value),"
    " checks: ['log-scales', 'all-fields', 'textbook-units'].map(id => "
    "document.getElementById(id).checked),"
    " limits: [...document.querySelectorAll('#limits input')].map(i => i.value),"
    " pressed: [...document.querySelectorAll('#families button')].map(b => "
    "b.getAttribute('aria-pressed')),"
    " compare: document.getElementById('compare').textContent,"
    " sorted: [...document.querySelectorAll('#materials thead th')].map(t => "
    "t.getAttribute('aria-sort')),"
    " axes: [...document.querySelectorAll('#chart .role-axis-title text')].map(t => "
    "t.textContent) })";

std::string atAddress(const std::string& view, const std::string& answer) {
    return afterRedraw("location.hash = '" + view + "'", answer);
}

// Types a text into a box as a person does: the box then tells the page of its new text.
std::string typeInto(const std::string& id, const std::string& text) {
    return "{ const f = document.getElementById('" + id + "'); f.value = '" + text +
           "'; f.dispatchEvent(new Event('input')); }";
}

// [aria-invalid, the message that aria-describedby names] of a limit's box.
std::string toldBeside(const std::string& id) {
    return "(() => { const f = document.getElementById('" + id +
           "'); const note = document.getElementById(f.getAttribute('aria-describedby') || '');"
           " return [f.getAttribute('aria-invalid'), note && !note.hidden ? note.textContent : "
           "null]; })()";
}

TEST_F(ReportInBrowser, EveryChoiceIsKeptInTheAddressAndAReloadShowsTheSameView) {
    const fs::path page = reportOf(VELSTROM_SAMPLE_DATA);
    // The keys in an order of the sender's own; the page writes them in its own order.
    const std::string sent = "#units=textbook&sort=-density&fields=all&q=al&best=low&index=1"
                             "&y=yieldStrength&x=costPerVolume&scale=log&max.specificModulus=0.03"
                             "&family=natural&family=metals&pin=Mild%20steel";
    const std::string inAll =
        kRaw + ".filter(m => m.fields.join('\\n').toLowerCase().includes('al'))";
    const std::string passing =
        inAll + ".filter(m => ['metals', 'natural'].includes(m.family) && m.numbers[1] !== null && "
                "m.numbers[2] !== null && m.numbers[1] / m.numbers[2] <= 0.03)";
    // Descending density; texts that are no numbers last.
    const std::string byDensity =
        passing + ".map((m, i) => [m.fields[0], m.numbers[2], i]).sort((a, b) => (a[1] === null) "
                  "- (b[1] === null) || b[1] - a[1] || a[2] - b[2]).map(e => e[0])";
    const std::vector<std::string> first = askBrowser(
        page.string() + sent,
        {kState, "JSON.stringify(" + kRowNames + ") === JSON.stringify(" + byDensity + ")",
         // In all fields: more pass than in name and composition alone, as the raw data says.
         "[" + inAll + ".length > " + kRaw +
             ".filter(m => (m.fields[0] + '\\n' + m.fields[1]).toLowerCase().includes('al'))"
             ".length, document.getElementById('all-fields').checked]",
         "[document.getElementById('merit-best').value, "
         "document.getElementById('textbook-units').checked, "
         "document.querySelector('#materials thead th[data-key=\"density\"]').getAttribute("
         "'aria-sort'), document.getElementById('max-specificModulus').value]",
         "document.getElementById('address-problems').hidden", "!problems"},
        folder.path());
    ASSERT_EQ(first.size(), 6u);
    EXPECT_NE(first[0].find(R"x(\"hash\":\"#x=costPerVolume&y=yieldStrength&scale=log&index=1)x"
                            R"x(&best=low&max.specificModulus=0.03&q=al&fields=all&units=textbook)x"
                            R"x(&sort=-density&family=metals&family=natural&pin=Mild%20steel\")x"),
              std::string::npos)
        << first[0];
    EXPECT_EQ(first[1], "true");
    EXPECT_EQ(first[2], "[true,true]");
    // The specific modulus's limit shown in textbook units, GPa/(Mg/m³): 1000 times larger.
    EXPECT_EQ(first[3], R"x(["low",true,"descending","30"])x");
    EXPECT_EQ(first[4], "true");
    EXPECT_EQ(first[5], kNoProblems);

    // The address the page wrote, opened anew: the same view in every part.
    const std::string hash = "#x=costPerVolume&y=yieldStrength&scale=log&index=1&best=low"
                             "&max.specificModulus=0.03&q=al&fields=all&units=textbook"
                             "&sort=-density&family=metals&family=natural&pin=Mild%20steel";
    const std::vector<std::string> again =
        askBrowser(page.string() + hash, {kState}, folder.path());
    EXPECT_EQ(again[0], first[0]);

    // A heading clicked sorts the table and the address keeps it.
    const std::vector<std::string> sorted =
        askBrowser(page,
                   {"document.querySelector('#materials thead th[data-key=\"yieldStrength\"] "
                    "button').click(), document.querySelector('#materials thead "
                    "th[data-key=\"yieldStrength\"] "
                    "button').click(), location.hash"},
                   folder.path());
    EXPECT_EQ(sorted[0], "\"#x=density&y=youngsModulus&scale=log&index=1&sort=-yieldStrength\"");
}

TEST_F(ReportInBrowser, LowIsBestRanksTheCheapestStrongTieByItsCostPerUnitStrength) {
    const fs::path page = reportOf(VELSTROM_SAMPLE_DATA);
    // Cρ/σy from the raw numbers (0 cost factor, 2 density, 3 yield strength), lowest first.
    const std::string costPerStrength =
        kRaw + ".filter(m => m.numbers[0] !== null && m.numbers[2] !== null && m.numbers[3] > 0)"
               ".map((m, i) => [m.fields[0], m.numbers[0] * m.numbers[2] / m.numbers[3], i])"
               ".sort((a, b) => a[1] - b[1] || a[2] - b[2])";
    const std::string sameRanking = "((expected, factor) => { const names = " + kRankedNames +
                                    "; const values = " + kRankedValues +
                                    "; return names.length === expected.length && expected.every(("
                                    "[n, v], i) => names[i] === n && Math.abs(values[i] * factor "
                                    "- v) <= 0.0005 * v); })";
    // The spring's σy²/E (1 Young's modulus, 3 yield strength), highest first.
    const std::string spring =
        kRaw + ".filter(m => m.numbers[1] > 0 && m.numbers[3] !== null).map((m, i) => "
               "[m.fields[0], m.numbers[3] * m.numbers[3] / m.numbers[1], i]).sort((a, b) => b[1] "
               "- a[1] || a[2] - b[2])";
    // The cheap heat spreader above 300 °C: λ/(Cρ) (0 cost factor, 2 density, 6 thermal
    // conductivity) among the materials that melt at 300 °C or above (7 melting point).
    const std::string spreader =
        kRaw + ".filter(m => m.numbers[7] !== null && m.numbers[7] >= 300 && m.numbers[0] !== "
               "null && m.numbers[2] !== null && m.numbers[0] * m.numbers[2] > 0 && m.numbers[6] "
               "!== null).map((m, i) => [m.fields[0], m.numbers[6] / (m.numbers[0] * "
               "m.numbers[2]), i]).sort((a, b) => b[1] - a[1] || a[2] - b[2])";
    // An index of one's own, lowest best: ρ/E½ (2 density, 1 Young's modulus).
    const std::string own =
        kRaw + ".filter(m => m.numbers[2] > 0 && m.numbers[1] > 0).map((m, i) => [m.fields[0], "
               "m.numbers[2] / Math.sqrt(m.numbers[1]), i]).sort((a, b) => a[1] - b[1] || a[2] - "
               "b[2])";
    const std::vector<std::string> answers = askBrowser(
        page.string() + "#x=costPerVolume&y=yieldStrength&index=1&best=low",
        {sameRanking + "(" + costPerStrength + ", 1)",
         "[document.getElementById('ranking-heading').textContent, "
         "document.getElementById('ranking-unit').textContent.split(';')[0], "
         "document.getElementById('merit-index').selectedOptions[0].textContent]",
         // The line's index value is told as the ranking gives it, X/Y^a.
         "(() => { const v = " + kShownNumber +
             "(document.getElementById('merit-value').value); const all = " + costPerStrength +
             ".map(e => e[1]); return v >= all[0] && v <= all[all.length - 1]; })()",
         atAddress(
             "#x=costPerVolume&y=yieldStrength&index=1&best=low&units=textbook",
             "[" + sameRanking + "(" + costPerStrength +
                 ", 1000), document.getElementById('ranking-unit').textContent.split(';')[0]]"),
         atAddress("#x=youngsModulus&y=yieldStrength&index=2",
                   "[" + sameRanking + "(" + spring +
                       ", 1), document.getElementById('ranking-unit').textContent.split(';')[0]]"),
         atAddress("#x=costPerVolume&y=thermalConductivity&index=1&min.meltingPoint=300",
                   "[" + sameRanking + "(" + spreader +
                       ", 1), document.getElementById('ranking-unit').textContent.split(';')[0]]"),
         atAddress("#x=density&y=youngsModulus&index=0.5&best=low",
                   "[" + sameRanking + "(" + own +
                       ", 1), document.getElementById('ranking-heading').textContent, "
                       "document.getElementById('merit-index').value, "
                       "document.getElementById('ranking-unit').textContent.split(';')[0]]"),
         "!problems"},
        folder.path());
    EXPECT_EQ(answers[0], "true");
    EXPECT_EQ(answers[1],
              R"x(["Ranking by Cρ/σy","Cρ/σy (cost per unit strength) in kg/(m³·MPa), )x"
              R"x(lowest first","Tie, cost per unit strength, lowest best: Cρ/σy"])x");
    EXPECT_EQ(answers[2], "true");
    EXPECT_EQ(answers[3],
              R"x([true,"Cρ/σy (cost per unit strength) in (Mg/m³)/MPa, lowest first"])x");
    EXPECT_EQ(answers[4], R"x([true,"σy²/E in MPa²/GPa, highest first"])x");
    EXPECT_EQ(answers[5], R"x([true,"λ/(Cρ) in W·m²/(K·kg), highest first"])x");
    EXPECT_EQ(answers[6],
              R"x([true,"Ranking by ρ/E½","own","ρ/E½ in kg/(m³·GPa½), lowest first"])x");
    EXPECT_EQ(answers[7], kNoProblems);
}

TEST_F(ReportInBrowser, WhatTheAddressHoldsThatThePageCannotUseIsToldOnThePage) {
    const fs::path page = reportOf(VELSTROM_SAMPLE_DATA);
    const std::string told =
        "[...document.querySelectorAll('#address-problems li')].map(l => l.textContent)";
    const std::vector<std::string> answers = askBrowser(
        page.string() + "#x=nothing&scale=cubic&index=0&best=middle&fields=every&units=imperial"
                        "&sort=colour&family=metals&family=plastics&pin=No%20such%20material"
                        "&min.hardness=3&max.density=abc&min.yieldStrength=500"
                        "&max.yieldStrength=100&foo=1&x=density",
        {"[document.getElementById('address-problems').hidden, "
         "document.getElementById('address-problems').getAttribute('role')]",
         told + ".map(t => t.split(':')[0])", "location.hash",
         told + ".find(t => t.startsWith('foo=1'))",
         // An address the page can use takes the message away.
         atAddress("#x=density&y=yieldStrength",
                   "document.getElementById('address-problems').hidden"),
         "!problems"},
        folder.path());
    EXPECT_EQ(answers[0], R"x([false,"alert"])x");
    EXPECT_EQ(answers[1], R"x(["x=nothing","scale=cubic","index=0","best=middle","fields=every",)x"
                          R"x("units=imperial","sort=colour","family=plastics",)x"
                          R"x("pin=No such material","min.hardness=3","max.density=abc",)x"
                          R"x("foo=1","x=density","min.yieldStrength=500 lies above )x"
                          R"x(max.yieldStrength=100"])x");
    // What could be used is shown: the one family; the rest as the page opens.
    EXPECT_EQ(answers[2], "\"#x=density&y=youngsModulus&scale=log&index=1&family=metals\"");
    EXPECT_NE(answers[3].find("the page knows no key \\\"foo\\\""), std::string::npos)
        << answers[3];
    EXPECT_EQ(answers[4], "true");
    EXPECT_EQ(answers[5], kNoProblems);
}

TEST_F(ReportInBrowser, ALimitAppliesAsItIsTypedAndOneThatCannotBeUsedIsToldBesideItsBox) {
    const fs::path page = reportOf(VELSTROM_SAMPLE_DATA);
    const std::string rows = kRowNames + ".length";
    const std::string denseUpTo = [](const std::string& most) {
        return kRaw + ".filter(m => m.numbers[2] !== null && m.numbers[2] <= " + most + ").length";
    }("2000");
    const std::vector<std::string> answers = askBrowser(
        page,
        {afterRedraw(typeInto("max-density", "2000"), "[location.hash, " + rows +
                                                          " === " + denseUpTo + ", " +
                                                          toldBeside("max-density") + "]"),
         // A comma, a word: told beside the box, and the view stays as it was.
         typeInto("max-density", "3,5") + "; [" + toldBeside("max-density") + ", location.hash, " +
             rows + " === " + denseUpTo + "]",
         typeInto("max-density", "abc") + "; " + toldBeside("max-density"),
         // A minimum above the maximum: told, and not applied.
         typeInto("max-density", "2000") + "; " + typeInto("min-density", "5000") + "; [" +
             toldBeside("min-density") + ", location.hash]",
         // The maximum raised past it: both apply.
         afterRedraw(typeInto("max-density", "9000"), "[location.hash, " +
                                                          toldBeside("min-density") + ", " +
                                                          toldBeside("max-density") + "]"),
         // A derived property, in textbook units: typed as shown, kept in the data's units.
         afterRedraw("document.getElementById('clear-limits').click()", "location.hash"),
         afterRedraw("document.getElementById('textbook-units').click()",
                     "document.querySelector('#limits tbody tr:nth-child(3) th').textContent"),
         afterRedraw(typeInto("max-density", "2"), "location.hash"),
         afterRedraw(typeInto("min-specificModulus", "20"), "location.hash"), "!problems"},
        folder.path());
    EXPECT_EQ(
        answers[0],
        R"x(["#x=density&y=youngsModulus&scale=log&index=1&max.density=2000",true,[null,null]])x");
    EXPECT_EQ(answers[1], R"x([["true","\"3,5\" is no number (write 3.5, not 3,5); the maximum )x"
                          R"x(stays 2000."],"#x=density&y=youngsModulus&scale=log&index=1&max.)x"
                          R"x(density=2000",true])x");
    EXPECT_EQ(answers[2], R"x(["true","\"abc\" is no number (write 3.5, not 3,5); the maximum )x"
                          R"x(stays 2000."])x");
    EXPECT_EQ(answers[3],
              R"x([["true","The minimum lies above the maximum (5000 > 2000); the )x"
              R"x(minimum stays unset."],"#x=density&y=youngsModulus&scale=log&index=1)x"
              R"x(&max.density=2000"])x");
    EXPECT_EQ(answers[4], R"x(["#x=density&y=youngsModulus&scale=log&index=1&min.density=5000)x"
                          R"x(&max.density=9000",[null,null],[null,null]])x");
    EXPECT_EQ(answers[5], "\"#x=density&y=youngsModulus&scale=log&index=1\"");
    EXPECT_EQ(answers[6], "\"Density (Mg/m³)\"");
    EXPECT_EQ(answers[7],
              "\"#x=density&y=youngsModulus&scale=log&index=1&max.density=2000&units=textbook\"");
    EXPECT_EQ(answers[8], "\"#x=density&y=youngsModulus&scale=log&index=1&max.density=2000&min."
                          "specificModulus=0.02&units=textbook\"");
    EXPECT_EQ(answers[9], kNoProblems);
}

TEST_F(ReportInBrowser, AxeFindsNoViolationInTheDefaultViewOneFamilyOrMaterialsCompared) {
    const fs::path page = reportOf(VELSTROM_SAMPLE_DATA);
    const std::string axe = std::string("!axe ") + VELSTROM_AXE_SCRIPT;
    const std::string pinTwo = "location.hash = '#pin=' + encodeURIComponent(" + kRaw +
                               "[0].fields[0]) + '&pin=' + encodeURIComponent(" + kRaw +
                               "[1].fields[0])";
    const std::vector<std::string> answers = askBrowser(
        page,
        {axe, atAddress("#family=metals", "1"), axe, afterRedraw(pinTwo, "1"), axe,
         // A record opened, a limit told beside its box, an address told: still none.
         "document.querySelector('#materials tbody tr.material th button').click(), " +
             typeInto("max-density", "3,5") + ", 1",
         atAddress("#foo=1&pin="
                   "Mild%20steel",
                   "1"),
         axe, "document.getElementById('keyboard-hint').textContent.includes('through the table')",
         "[document.getElementById('ranking').tabIndex, "
         "document.querySelector('#materials tbody tr.material').hasAttribute('aria-expanded')]",
         "!problems"},
        folder.path());
    EXPECT_EQ(answers[0], "[]");
    EXPECT_EQ(answers[2], "[]");
    EXPECT_EQ(answers[4], "[]");
    EXPECT_EQ(answers[7], "[]");
    EXPECT_EQ(answers[8], "true");
    EXPECT_EQ(answers[9], "[0,false]");
    EXPECT_EQ(answers[10], kNoProblems);
}

TEST_F(ReportInBrowser, FamiliesAreFilledBubblesAndNoNameCoversAnotherOrAPoint) {
    // A family of one, one of two, one of four; and a compared material among them.
    writeFileBytes(folder / "few.csv",
                   "materialName,composition,costFactor,youngsModulus,density,yieldStrength,"
                   "tensileStrength,electricalConductivity,thermalConductivity,meltingPoint,"
                   "naturalForm,appearance,everydayExamples,notableProperties,"
                   "engineeringApplications,processesAndTechniques,alsoSee,notes\n"
                   "Foam A,X,2,0.01,30,0.3,1,1,1,1,,,,,,,,\n"
                   "Glass A,X,2,70,2500,50,1,1,1,1,,,,,,,,\n"
                   "Glass B,X,2,65,2300,40,1,1,1,1,,,,,,,,\n"
                   "Steel A,X,1,200,7800,300,1,1,1,1,,,,,,,,\n"
                   "Steel B,X,1,210,7900,500,1,1,1,1,,,,,,,,\n"
                   "Lead A,X,1,16,11300,10,1,1,1,1,,,,,,,,\n"
                   "Alloy A,X,1,110,4500,800,1,1,1,1,,,,,,,,\n");
    writeFileBytes(folder / "VELSTROM-families.csv",
                   "materialName,family\nFoam A,foams\nGlass A,glasses\nGlass B,glasses\n"
                   "Steel A,metals\nSteel B,metals\nLead A,metals\nAlloy A,metals\n");
    const ToolRun imported = runTool({"import", "few.csv", "FEW.DAT"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    const fs::path page = reportOf(folder / "FEW.DAT");
    // Each bubble: [filled in its family's colour, translucent, smaller than 60 pixels].
    const std::string bubbles =
        "[...document.querySelectorAll('#chart .envelopes_marks path')].map(p => [p.getAttribute("
        "'stroke'), p.getAttribute('fill') === p.getAttribute('stroke'), "
        "Number(p.getAttribute('fill-opacity')) < 0.5, p.getBoundingClientRect().width < 60])";
    // Every point inside a bubble of its own family's colour.
    const std::string enclosed =
        "[...document.querySelectorAll('#chart .points_marks path')].every(q => { const c = "
        "q.getBoundingClientRect(); const x = c.x + c.width / 2, y = c.y + c.height / 2; return "
        "[...document.querySelectorAll('#chart .envelopes_marks path')].some(p => "
        "p.getAttribute('stroke') === q.getAttribute('fill') && p.isPointInFill(new "
        "DOMPoint(x - p.getBoundingClientRect().x + p.getBBox().x, y - "
        "p.getBoundingClientRect().y + p.getBBox().y))); })";
    // Every name shown (materials', compared ones', families'): none over another, none over a
    // point's middle.
    const std::string covering =
        "(() => { const names = [...document.querySelectorAll('#chart .labels_marks text, #chart "
        ".pinnedlabels_marks text, #chart .familylabels_marks text')].filter(t => "
        "t.getAttribute('opacity') !== '0' && t.textContent).map(t => t.getBoundingClientRect());"
        " const points = [...document.querySelectorAll('#chart .points_marks path')].map(p => { "
        "const b = p.getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2]; });"
        " let overlaps = 0; for (let i = 0; i < names.length; ++i) { for (let j = i + 1; j < "
        "names.length; ++j) { const a = names[i], b = names[j]; if (a.left < b.right - 0.5 && "
        "b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5) ++overlaps; }"
        " for (const [x, y] of points) if (x > names[i].left && x < names[i].right && y > "
        "names[i].top && y < names[i].bottom) ++overlaps; } return [names.length > 5, overlaps]; "
        "})()";
    const std::vector<std::string> answers = askBrowser(
        page.string() + "#pin=Steel%20A",
        {bubbles, enclosed, covering,
         "[...document.querySelectorAll('#chart .familylabels_marks text')].map(t => "
         "t.textContent).sort()",
         // The focus on a material's name in the table marks its point on the chart.
         "(async () => { [...document.querySelectorAll('#materials tbody th button')].find(b => "
         "b.textContent === 'Lead A').focus(); await until(() => [...document.querySelectorAll("
         "'#chart .markedlabel_marks text')].some(t => t.textContent === 'Lead A')); return "
         "document.querySelectorAll('#chart .marked_marks path').length; })()",
         "!problems"},
        folder.path());
    // Foams, glasses and metals, as the data names them first: the two small ones no larger
    // than a bubble of their own; the metals in one bubble, and lead, far below them, in one
    // of its own rather than a spike.
    EXPECT_EQ(answers[0], R"x([["#a59a00",true,true,true],["#0f9fb4",true,true,true],)x"
                          R"x(["#1f5fa8",true,true,false],["#1f5fa8",true,true,true]])x")
        << answers[0];
    EXPECT_EQ(answers[1], "true");
    EXPECT_EQ(answers[2], "[true,0]");
    EXPECT_EQ(answers[3], R"x(["Foams","Glasses","Metals"])x");
    EXPECT_EQ(answers[4], "1");
    EXPECT_EQ(answers[5], kNoProblems);
}

TEST_F(ReportInBrowser, EachColumnOfTheTableWritesItsNumbersInOneNotation) {
    const fs::path page = reportOf(VELSTROM_SAMPLE_DATA);
    // For each numeric column, the kinds of its numbers: plain, or m×10ⁿ.
    const std::string kinds =
        "(() => { const table = document.getElementById('materials'); const heads = "
        "[...table.tHead.rows[0].cells]; return heads.map((h, i) => [h, i]).filter(([h]) => "
        "h.classList.contains('number')).map(([h, i]) => [...new Set([...table.tBodies[0].rows]"
        ".filter(r => r.classList.contains('material')).map(r => r.cells[i]).filter(c => "
        "!c.classList.contains('not-a-number')).map(c => /^-?[\\d.]+$/.test(c.textContent) ? "
        "'plain' : /^-?[\\d.]+\\u00d710\\u207b?[\\u2070\\u00b9\\u00b2\\u00b3\\u2074-\\u2079]+$/"
        ".test(c.textContent) ? 'power' : c.textContent))]); })()";
    const std::vector<std::string> answers =
        askBrowser(page,
                   {kinds + ".every(k => k.length === 1)", kinds + ".some(k => k[0] === 'power')",
                    "/\\de[+-]?\\d|E\\d/.test([...document.querySelectorAll('#materials "
                    "td.number:not(.not-a-number)')]"
                    ".map(c => c.textContent).join(' '))",
                    "!problems"},
                   folder.path());
    // Each column one kind; the electrical conductivity's from 10⁻¹⁴ S/m up in powers of ten,
    // never as 6.2E6 or 1.77e+5.
    EXPECT_EQ(answers[0], "true");
    EXPECT_EQ(answers[1], "true");
    EXPECT_EQ(answers[2], "false");
    EXPECT_EQ(answers[3], kNoProblems);
}

} // namespace
} // namespace velstrom::testing
