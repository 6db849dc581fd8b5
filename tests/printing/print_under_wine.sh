#!/bin/sh
# The Windows print test under Wine, run inside with_private_cups.sh: makes the cups-pdf queue
# (Wine lists the queues of the server that CUPS_SERVER names), runs the test program, then
# reads back the text of every datasheet the program handed to the spooler. Wine's PostScript
# driver wrote them; Ghostscript turns each into a PDF whose text poppler can read.
# Usage: print_under_wine.sh <command that runs the Windows test program...>
set -eu

if ! command -v ps2pdf >/dev/null || ! command -v pdftotext >/dev/null; then
    echo "ps2pdf (ghostscript) or pdftotext (poppler-utils) is missing" >&2
    exit 77
fi
: "${VELSTROM_CUPS_DIR:?run inside with_private_cups.sh}"

queue=velstrom-test
# lpadmin warns on stderr that PPD drivers are deprecated; the queue works all the same.
lpadmin -p "$queue" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
lpadmin -d "$queue"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/documents"

status=0
"$@" || status=$?
# The cases of a job that the spooler refuses, with the queue refusing jobs.
cupsreject "$queue"
VELSTROM_QUEUE_REFUSES=1 "$@" --gtest_filter='*Refuse*' || status=$?
cupsaccept "$queue"
# The documents handed over, kept for reading back: removing the queue removes its jobs' files.
cp "$VELSTROM_CUPS_DIR"/spool/d*-001 "$work/documents/" 2>/dev/null || true
# And with no queue at all.
lpadmin -x "$queue"
VELSTROM_NO_QUEUE=1 "$@" --gtest_filter='*NoPrinterToChoose*' || status=$?
# And with only a queue whose name is longer than the layer keeps.
long_queue=velstrom-$(printf '%054d' 0 | tr 0 q)-cut-off
lpadmin -p "$long_queue" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
lpadmin -d "$long_queue"
VELSTROM_LONG_QUEUE=$long_queue "$@" --gtest_filter='*63Characters*' || status=$?
lpadmin -x "$long_queue"

fail() {
    echo "FAIL: $*" >&2
    status=1
}

documents=0
for document in "$work"/documents/d*-001; do
    [ -f "$document" ] || continue
    # The printer layer's own cases print other documents.
    grep -q "^%%Title: Velstrom Datasheet" "$document" || continue
    documents=$((documents + 1))
    name=$(basename "$document")
    if ! ps2pdf "$document" "$work/$name.pdf" 2>"$work/$name.log"; then
        fail "$name is not PostScript that Ghostscript can read: $(cat "$work/$name.log")"
        continue
    fi
    pages=$(pdfinfo "$work/$name.pdf" | sed -n 's/^Pages: *//p')
    [ "$pages" = 1 ] || fail "$name has $pages pages, not one"
    pdftotext -layout "$work/$name.pdf" "$work/$name.txt"
    # The fixture record's texts (tests/output/fixtures/printed_record.dat).
    for text in "Velstrom - Korvathen" "Datasheet for:" "Stainless Steel 316" \
        "Molybdenum improves pitting resistance." "Datasheet printed at: "; do
        grep -qF -- "$text" "$work/$name.txt" || fail "\"$text\" is not on the page of $name"
    done
    if grep -qF "(unsaved)" "$work/$name.txt"; then
        fail "$name shows text that was typed but never stored"
    fi
    # The footer: the time and date in their fixed formats.
    grep -qE "Datasheet printed at: [0-2][0-9]:[0-5][0-9]:[0-5][0-9] on: [01][0-9]-[0-3][0-9]-[0-9]{4}" \
        "$work/$name.txt" || fail "the footer of $name is not \"hh:mm:ss on: mm-dd-yyyy\""
done
echo "$documents printed datasheet(s) read back"
# The program's cases print the datasheet; finding none means the files were looked for in
# the wrong place, not that the pages are right.
[ "$documents" -gt 0 ] || fail "no printed datasheet was found to read back"
exit "$status"
