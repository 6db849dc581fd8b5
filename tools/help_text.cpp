#include "tools/help_text.h"

namespace velstrom::datatool {
namespace {

const std::string_view kOverallHelp =
    R"(Usage: velstrom-data COMMAND ARGUMENTS...

Converts a Velstrom data file (VELSTROM.DAT) to and from CSV, the text that
spreadsheets read and write, checks a data file, and makes a report page that
compares all its materials.

Commands:
  export DATAFILE CSVFILE   write the records of a data file as CSV
  import CSVFILE DATAFILE   make a new data file from a CSV file
  check DATAFILE            report what a data file holds
  report DATAFILE -o PAGE   write an HTML page with a table and property
                            charts of all materials
  help [COMMAND]            show this text, or the details of one command

Run 'velstrom-data COMMAND --help' for the details of one command.

Exit status: 0 on success; 1 when input is refused or a file cannot be read or
written; 2 when the command line is wrong.
)";

const std::string_view kCsvRules = R"(
CSV rules, the same both ways, so that export then import gives back the data
file byte for byte:
  - The first row names the eighteen fields, in record order:
      materialName,composition,costFactor,youngsModulus,density,yieldStrength,
      tensileStrength,electricalConductivity,thermalConductivity,meltingPoint,
      naturalForm,appearance,everydayExamples,notableProperties,
      engineeringApplications,processesAndTechniques,alsoSee,notes
    Every other row is one record: eighteen cells separated by commas.
  - A cell holding a comma, a quote or a line break, or starting or ending
    with a space or tab, is put in double quotes; a quote inside it is
    written twice ("").
  - A field is written without its trailing spaces; import fills the field up
    with spaces again.
  - A line break in a field (CR LF in the record) is a line break inside the
    cell. On import every line break in a cell, CR LF, LF or CR, becomes CR LF.
  - Bytes that a spreadsheet would lose are written as escapes:
      \\     a backslash           \0     a NUL byte
      \r     a CR not before LF    \n     an LF not after CR
      \xHH   any byte, in hex (used for the other control bytes)
      \z     at the end of a cell: the rest of the field is NUL bytes
    A field that ends in NUL bytes is written in full, spaces included, up to
    that run, followed by \z (a blank record shows \z in every cell).
  - Text is UTF-8 unless --encoding windows-1252 is given. The five bytes that
    Windows-1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D) are written as the
    control characters U+0081 and so on, and read back as those bytes.
)";

const std::string_view kExportHelp =
    R"(Usage: velstrom-data export DATAFILE CSVFILE [--encoding utf-8|windows-1252] [--force]

Writes every record of DATAFILE, in the file's order, as one row of CSVFILE,
after a header row of the field names. Rows end in CR LF.

  CSVFILE          "-" writes to standard output
  --encoding NAME  utf-8 (the default) or windows-1252
  --force          replace CSVFILE if it exists; it is replaced whole, so a
                   failed export leaves it as it was

A trailing partial record of DATAFILE (fewer than 1664 bytes), which makes no
record, is left out, with a warning. The records are read a few megabytes at a
time; a CSVFILE is written only once it is whole, so its text is held in memory
until then (about a third of DATAFILE's size), and where it would not fit the
export is refused: export to standard output instead.
)";

const std::string_view kImportHelp =
    R"(Usage: velstrom-data import CSVFILE DATAFILE [--encoding utf-8|windows-1252] [--force]

Makes the data file DATAFILE from the rows of CSVFILE, one record a row, in
the order of the rows (the program sorts the table when it saves it).

  CSVFILE          "-" reads standard input; a UTF-8 byte order mark is skipped
  --encoding NAME  utf-8 (the default) or windows-1252
  --force          replace DATAFILE if it exists; the new file is written
                   beside it and renamed over it, so a failure leaves it whole

Import refuses the whole file, writes nothing and exits with status 1 when:
  - a value is longer than its field, counted in Windows-1252 bytes
    (trailing spaces past the field's end are not counted);
  - a character cannot be held in Windows-1252;
  - the header is not the eighteen field names in order;
  - a row has another number of cells than eighteen;
  - the CSV is malformed: a quoted cell never closed, a quote out of place,
    an unknown escape, or (in UTF-8) bytes that are not UTF-8.
  - there are more rows than records fit in the memory free now (or in a
    data file, at most 2147483647): the first row past them is named, with
    the limit.
Each refusal is reported as FILE:LINE:COLUMN: why, where LINE and COLUMN
(counted in characters) point at the fault. CSVFILE is read as it goes: the
tool keeps the records (1664 bytes each) and none of the text, so a faulty
file of any size is refused in the same small memory.
)";

const std::string_view kCheckHelp =
    R"(Usage: velstrom-data check DATAFILE

Reads DATAFILE, changing nothing, and reports:
  - the number of records (1664 bytes each);
  - a trailing partial record and its byte count: the program says so at its
    start, and its next save keeps the file as it was beside it
    (DATAFILE.before-save-N);
  - the numbers of the blank records (all NUL bytes);
  - whether the records are in the program's sorted order (by material name,
    then composition, byte by byte, capital letters before small ones), and
    if not, the first record that is out of order.

Exit status 0 once the file was read, whatever it holds; 1 when it cannot be
read, or holds more records than the program can keep (2147483647). The file
is read a few megabytes at a time.
)";

const std::string_view kReportHelp =
    R"(Usage: velstrom-data report DATAFILE -o PAGE [--families FILE] [--filter TEXT]

Writes one HTML page that compares all materials of DATAFILE, to open in a web
browser. The page needs no other file and no network: the data, the page's
script and the charting library (Vega-Lite, with its licence) are inside it,
and it forbids itself any network access.

  -o PAGE, --output PAGE   the page to write, e.g. materials.html; it is
                           replaced if it exists, and a link of that name is
                           replaced by the page, never written through ("-"
                           writes to standard output)
  --families FILE          the families of the materials, instead of
                           VELSTROM-families.csv beside DATAFILE
  --filter TEXT            only the materials whose name or composition holds
                           TEXT (the letters a to z in either case, spaces
                           around TEXT ignored), e.g. --filter steel

Families: a CSV of two columns, materialName,family (a header row of these
names is optional; UTF-8, or Windows-1252 where it is no UTF-8), family one of
metals, polymers, ceramics, glasses, composites, natural, foams, elastomers.
The file beside DATAFILE is found in any letter case; a material it does not
name is "unassigned". A row with another family is left out with a warning;
a file named with --families that cannot be read stops the report.

The page holds:
  - limits: a minimum and a maximum for each property, and for cost per volume
    (cost factor x density), specific modulus and specific strength, applied as
    they are typed; the table, the chart and the ranking show only what passes,
    and the page says which limit removed how many;
  - the families in colour, each a filled bubble around its materials, and a
    legend that shows or hides them; a filter on name and composition (all
    fields on request);
  - a property chart (log scales, or linear), any property against any other,
    cost per volume and specific modulus and strength among them, with a line
    of constant merit index that you drag or set, and the materials ranked by
    it in its unit (textbook units: density in Mg/m3): Y^a/X highest first, or
    X/Y^a lowest first (a cost per unit strength); the textbook's common
    indices by name with their designs (ties, beams, columns, plates, springs,
    hinges, heat spreaders, conductors) or an index of your own;
  - up to five materials compared side by side, marked on the chart;
  - a table of the materials that pass, sorted by a click on a heading, 500
    rows at a time; a click on a row opens the record;
  - the materials that could not be plotted, with the text found: a property
    is plotted only when it is a plain number such as 7850, 0.3 or 5.8E7, so
    "n/a", "7,85" or "210 GPa" are listed for you to correct; a range such as
    "40-60" is drawn as its span, and listed too.
Every choice on the page is kept in its address after #, to bookmark or send:
  #x=costPerVolume&y=yieldStrength&index=1&best=low&max.density=3000
with x= and y= a property's field name (costFactor ... meltingPoint, or
costPerVolume, specificModulus, specificStrength), scale=log|linear,
index=a|none, best=high|low, min.FIELD= and max.FIELD= (in the data's units),
q=, fields=all, units=textbook, sort=KEY or sort=-KEY (the table's column:
name, composition, family or a property), family= and pin= (a material's
name), each of the last two repeatable. What the page cannot use is told on
the page.

A page holds at most 100,000 materials, which open and draw in a few seconds.
Of a larger data file (or where more materials match --filter) the page holds
every n-th of them in the file's order, n the least that fits, so that it
spans the whole file: every 10th of 1,000,000 materials. It says so, on
standard error and on the page; --filter chooses the materials instead. Texts
are converted from Windows-1252. Blank records are left out. The data file is
read as the page is made, a few megabytes at a time: the tool needs about the
page's own size in memory, whatever the size of the data file.
)";

} // namespace

std::string helpFor(std::string_view verb) {
    if (verb.empty()) {
        return std::string(kOverallHelp);
    }
    if (verb == "export") {
        return std::string(kExportHelp) + std::string(kCsvRules);
    }
    if (verb == "import") {
        return std::string(kImportHelp) + std::string(kCsvRules);
    }
    if (verb == "check") {
        return std::string(kCheckHelp);
    }
    if (verb == "report") {
        return std::string(kReportHelp);
    }
    return {};
}

} // namespace velstrom::datatool
