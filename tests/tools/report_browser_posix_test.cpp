#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/report_browser.h"
#include "tests/tools/tool_runner.h"

// The materials report as a student meets it: the page that velstrom-data writes, opened from
// disk in a real headless Chromium with a new empty profile and no network, and driven through
// its controls. tests/tools/report_browser.js does the driving.
namespace velstrom::testing {
namespace {

namespace fs = std::filesystem;

const std::string kRowCount = "document.querySelectorAll('#materials tbody tr.material').length";
const std::string kPointCount = "document.querySelectorAll('#chart .points_marks path').length";
const std::string kNotPlotted =
    "[...document.querySelectorAll('#not-plotted tbody tr')].map(r => [...r.cells].map(c => "
    "c.textContent).slice(0, 3).join('|'))";
const std::string kFirstRanked = "document.querySelector('#ranking li .name').textContent";
const std::string kFirstRowName =
    "document.querySelector('#materials tbody tr.material th').textContent";
// Every name that is shown: no two overlap, none leaves the plot.
const std::string kLabelsOverlapping =
    "(() => { const shown = [...document.querySelectorAll('#chart .labels_marks text')]"
    ".filter(t => t.getAttribute('opacity') !== '0').map(t => t.getBoundingClientRect());"
    " let overlaps = 0; for (let i = 0; i < shown.length; ++i) for (let j = i + 1; j < "
    "shown.length; ++j) { const a = shown[i], b = shown[j]; if (a.left < b.right - 0.5 && "
    "b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5) ++overlaps; }"
    " return [shown.length, overlaps]; })()";

TEST_F(ReportInBrowser, TheSampleGivesEveryMaterialARowAndAPointWithNamesThatDoNotOverlap) {
    const fs::path page = reportOf(VELSTROM_SAMPLE_DATA);
    const std::vector<std::string> answers =
        askBrowser(page,
                   {kRowCount, kPointCount, "document.getElementById('plotted-count').textContent",
                    kLabelsOverlapping, "document.querySelectorAll('#chart svg').length",
                    "[...document.querySelectorAll('#chart .role-axis-title text')].map(t => "
                    "t.textContent).sort()",
                    "!problems"},
                   folder.path());
    // Every sample material has a row; the 67 with a number for both density and Young's modulus
    // have a point.
    EXPECT_EQ(answers[0], "74");
    EXPECT_EQ(answers[1], "67");
    EXPECT_EQ(answers[2], "\"67 of 74 passing materials plotted\"");
    EXPECT_NE(answers[3].find(",0]"), std::string::npos)
        << "[names shown, overlaps] " << answers[3];
    EXPECT_NE(answers[3], "[0,0]");
    EXPECT_EQ(answers[4], "1");
    EXPECT_EQ(answers[5], R"x(["Density (kg/m³)","Young's modulus (GPa)"])x");
    EXPECT_EQ(answers[6], R"({"exceptions":[],"messages":[],"requests":[]})");
}

TEST_F(ReportInBrowser, OtherAxesRedrawTheChartAndListWhatCannotBePlotted) {
    const fs::path page = reportOf(fixtureData());
    const std::vector<std::string> answers = askBrowser(
        page,
        {kPointCount, kNotPlotted,
         afterRedraw(choose("y-property", "yieldStrength"),
                     "[document.getElementById('plotted-count').textContent, " + kPointCount +
                         ", document.querySelectorAll('#chart .yspans_marks line').length]"),
         kNotPlotted, "document.querySelector('#chart .role-title text').textContent",
         afterRedraw("document.getElementById('log-scales').click()", kPointCount), kNotPlotted,
         "!problems"},
        folder.path());
    // Density against Young's modulus, log scales.
    EXPECT_EQ(answers[0], "4");
    EXPECT_EQ(answers[1], R"(["Unknown stiffness|Young's modulus|n/a",)"
                          R"("Weightless foam|Density|0",)"
                          R"("Typed unit|Young's modulus|210 GPa"])");
    // Density against yield strength: "40-60" is drawn as its span, and listed.
    EXPECT_EQ(answers[2], R"(["5 of 7 passing materials plotted, 1 of them as a span",5,1])");
    EXPECT_EQ(answers[3], R"(["Açier spécial|Yield strength|n/a",)"
                          R"("Unknown stiffness|Yield strength|40-60",)"
                          R"("Weightless foam|Density|0"])");
    EXPECT_EQ(answers[4], "\"Yield strength against density\"");
    // A linear scale shows a density of 0.
    EXPECT_EQ(answers[5], "6");
    EXPECT_EQ(answers[6], R"(["Açier spécial|Yield strength|n/a",)"
                          R"("Unknown stiffness|Yield strength|40-60"])");
    EXPECT_EQ(answers[7], R"({"exceptions":[],"messages":[],"requests":[]})");
}

TEST_F(ReportInBrowser, TheMeritIndexRanksTheMaterialsAndDrawsItsLine) {
    const fs::path page = reportOf(fixtureData());
    const std::string options =
        "[...document.getElementById('merit-index').options].map(o => o.textContent)";
    const std::string lineDrawn = "document.querySelectorAll('#chart .merit_marks path').length";
    const std::vector<std::string> answers = askBrowser(
        page,
        {options, kFirstRanked, lineDrawn,
         afterRedraw(choose("merit-index", "2"),
                     "[document.getElementById('ranking-heading').textContent, " + kFirstRanked +
                         "]"),
         // An exponent of one's own: a = 1/3 by hand ranks as E^(1/3)/rho does.
         afterRedraw("document.getElementById('merit-exponent').value = '0.333333'; " +
                         choose("merit-index", "own"),
                     kFirstRanked),
         // Dragging the line up raises its index; the slider follows, the chart stays.
         "(async () => { const value = () => Number(document.getElementById('merit-value')."
         "value); const before = value(); const grip = document.querySelector('#chart "
         ".meritgrip_marks path'); const at = grip.getPointAtLength(grip.getTotalLength() / "
         "2).matrixTransform(grip.getScreenCTM()); const move = (type, target, dy) => "
         "target.dispatchEvent(new PointerEvent(type, {bubbles: true, clientX: at.x, clientY: "
         "at.y - dy})); move('pointerdown', grip, 0); move('pointermove', window, 80); "
         "move('pointerup', window, 80); await until(() => value() !== before); return [value() "
         "> before, Math.abs(Number(document.getElementById('merit-level').value) - "
         "Math.log10(value())) < 0.01, document.body.dataset.draws, " +
             kFirstRanked + "]; })()",
         // Moving the line changes no ranking and draws no new chart.
         "(async () => { const s = document.getElementById('merit-level'); s.value = s.min; "
         "s.dispatchEvent(new Event('input')); await new Promise(r => setTimeout(r, 200)); "
         "return [document.body.dataset.draws, " +
             lineDrawn + "]; })()",
         afterRedraw(choose("merit-index", "none"), "[" + lineDrawn + ", " +
                                                        "document.getElementById('ranking')."
                                                        "textContent]"),
         "!problems"},
        folder.path());
    // The common indices by name with their formulas; choosing one sets both axes.
    EXPECT_EQ(
        answers[0],
        R"x(["None","Tie, light and stiff: E/ρ","Beam or column, light and stiff: E½/ρ",)x"
        R"x("Plate or panel, light and stiff: E⅓/ρ","Tie, light and strong: σy/ρ",)x"
        R"x("Beam, light and strong: σy⅔/ρ","Plate, light and strong: σy½/ρ",)x"
        R"x("Spring, most elastic energy per volume: σy²/E",)x"
        R"x("Elastic hinge, bends far without yielding: σy/E","Tie, cheap and stiff: E/(Cρ)",)x"
        R"x("Beam or column, cheap and stiff: E½/(Cρ)","Plate, cheap and stiff: E⅓/(Cρ)",)x"
        R"x("Tie, cheap and strong: σy/(Cρ)","Beam, cheap and strong: σy⅔/(Cρ)",)x"
        R"x("Plate, cheap and strong: σy½/(Cρ)",)x"
        R"x("Tie, cost per unit strength, lowest best: Cρ/σy",)x"
        R"x("Tie, cost per unit stiffness, lowest best: Cρ/E","Heat spreader, cheap: λ/(Cρ)",)x"
        R"x("Electrical conductor, cheap: σe/(Cρ)",)x"
        R"x("Your own on the axes chosen: exponent a and best beside"])x");
    EXPECT_EQ(answers[1], "\"Mild steel\"");
    EXPECT_EQ(answers[2], "1");
    EXPECT_EQ(answers[3], R"(["Ranking by E⅓/ρ","Aluminium 6061"])");
    EXPECT_EQ(answers[4], "\"Aluminium 6061\"");
    EXPECT_EQ(answers[5], R"([true,true,"3","Aluminium 6061"])");
    EXPECT_EQ(answers[6], R"(["3",1])");
    EXPECT_EQ(answers[7], R"([0,"Choose a merit index to rank the materials."])");
    EXPECT_EQ(answers[8], R"({"exceptions":[],"messages":[],"requests":[]})");
}

TEST_F(ReportInBrowser, TheTableSortsFiltersAndOpensARecord) {
    const fs::path page = reportOf(fixtureData());
    const auto clickHeading = [](const std::string& start) {
        return "[...document.querySelectorAll('#materials thead button')].find(b => "
               "b.textContent.startsWith('" +
               start + "')).click()";
    };
    const std::string kLastRowName =
        "document.querySelector('#materials tbody tr.material:last-child th').textContent";
    const std::vector<std::string> answers = askBrowser(
        page,
        {kFirstRowName, clickHeading("Density") + ", " + kFirstRowName,
         clickHeading("Density") + ", " + kFirstRowName,
         // Texts that are no numbers sort last, in either direction.
         clickHeading("Young") + ", " + kLastRowName, clickHeading("Young") + ", " + kLastRowName,
         "{ const f = document.getElementById('filter'); f.value = 'STEEL'; f.dispatchEvent(new "
         "Event('input')); } [" +
             kRowCount + ", document.getElementById('row-count').textContent]",
         "document.getElementById('all-fields').click(), [" + kRowCount +
             ", document.getElementById('row-count').textContent]",
         "document.querySelector('#materials tbody tr.material').click(), "
         "document.querySelector('#materials .record-row dd.notes').textContent",
         "document.querySelector('#materials .record-row').textContent.includes('Beams')",
         "[...document.querySelectorAll('#materials thead th')].map(c => "
         "getComputedStyle(c).textAlign).join(' ')"},
        folder.path());
    EXPECT_EQ(answers[0], R"("</script><script>pwned=1</script><img src=x onerror=pwned=2>")");
    EXPECT_EQ(answers[1], "\"Weightless foam\"");
    EXPECT_EQ(answers[2], "\"Açier spécial\"");
    EXPECT_EQ(answers[3], "\"Typed unit\"");
    EXPECT_EQ(answers[4], "\"Typed unit\"");
    // The name and the composition match, in any case: Mild steel's name; with all fields,
    // Aluminium's "Also see" too.
    EXPECT_EQ(answers[5], R"([1,"1 of 7 materials"])");
    EXPECT_EQ(answers[6], R"([2,"2 of 7 materials"])");
    EXPECT_EQ(answers[7], R"("Plain carbon steel.\r\nProtect it from rust.")");
    EXPECT_EQ(answers[8], "true");
    EXPECT_EQ(answers[9], "\"left left left right right right right right right right right right "
                          "left\"");
}

TEST_F(ReportInBrowser, MarkupInATextIsShownAsTextAndNeverRuns) {
    const fs::path page = reportOf(fixtureData());
    const std::vector<std::string> answers = askBrowser(
        page,
        {"typeof window.pwned", "document.querySelectorAll('img, b, i').length",
         "[...document.querySelectorAll('#materials tbody td')].some(c => c.textContent === "
         "'<b>bold</b> & <i>more</i>')",
         "[...document.querySelectorAll('#chart .labels_marks text')].map(t => "
         "t.textContent).includes('</script><script>pwned=1</script><img src=x "
         "onerror=pwned=2>')",
         "document.querySelectorAll('script').length",
         // The tooltip of the point, as the pointer over it brings it up.
         "(async () => { const point = [...document.querySelectorAll('#chart .points_marks "
         "path')].find(p => p.getAttribute('aria-label').includes('pwned')); const at = "
         "point.getBoundingClientRect(); point.dispatchEvent(new PointerEvent('pointermove', "
         "{bubbles: true, clientX: at.x + at.width / 2, clientY: at.y + at.height / 2})); await "
         "until(() => document.querySelector('#vg-tooltip-element.visible')); const tip = "
         "document.getElementById('vg-tooltip-element'); return [tip.textContent, "
         "tip.querySelectorAll('*').length === tip.querySelectorAll('table, tbody, tr, td, "
         "h2').length]; })()",
         "typeof window.pwned", "!problems"},
        folder.path());
    EXPECT_EQ(answers[0], "\"undefined\"");
    EXPECT_EQ(answers[1], "0");
    EXPECT_EQ(answers[2], "true");
    EXPECT_EQ(answers[3], "true");
    // The data, three libraries and the page's own script.
    EXPECT_EQ(answers[4], "5");
    EXPECT_EQ(
        answers[5],
        R"x(["Material</script><script>pwned=1</script><img src=x )x"
        R"x(onerror=pwned=2>FamilyUnassignedDensity (kg/m³)1200Young's modulus (GPa)3E/ρ0.0025",)x"
        R"x(true])x");
    EXPECT_EQ(answers[6], "\"undefined\"");
    EXPECT_EQ(answers[7], R"({"exceptions":[],"messages":[],"requests":[]})");
}

TEST_F(ReportInBrowser, ThePageWorksAloneInAFolderWithNoNetwork) {
    const fs::path page = reportOf(VELSTROM_SAMPLE_DATA, "report.html");
    const fs::path alone = folder / "elsewhere";
    fs::create_directory(alone);
    fs::copy_file(page, alone / "materials report.html");
    fs::remove(page);
    const std::vector<std::string> answers = askBrowser(
        alone / "materials report.html",
        {kRowCount, kPointCount, "document.querySelectorAll('link, iframe, object, embed').length",
         "document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content.split('; "
         "').filter(d => /^(default-src|base-uri|form-action)/.test(d) || /unsafe/.test(d))",
         "!problems"},
        folder.path());
    EXPECT_EQ(answers[0], "74");
    EXPECT_EQ(answers[1], "67");
    EXPECT_EQ(answers[2], "0");
    EXPECT_EQ(answers[3], R"(["default-src 'none'","base-uri 'none'","form-action 'none'"])");
    EXPECT_EQ(answers[4], R"({"exceptions":[],"messages":[],"requests":[]})");
    EXPECT_EQ(std::distance(fs::directory_iterator(alone), {}), 1);
}

} // namespace
} // namespace velstrom::testing
