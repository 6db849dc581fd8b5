#!/bin/sh
# Runs a command against a CUPS server of its own: a cupsd started from a configuration in a
# fresh temporary folder (never the machine's), reached through a socket in that folder.
# The command sees CUPS_SERVER (the socket), VELSTROM_CUPS_DIR (the folder: spool/ keeps the
# submitted documents, logs/page_log the printed pages) and, when cups-pdf could be made to
# write into the folder, VELSTROM_CUPS_PDF_DIR (where it writes).
# cupsd is stopped by its PID and the folder removed when the command ends.
set -eu

if [ $# -eq 0 ]; then
    echo "usage: $0 command [arguments]" >&2
    exit 2
fi
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
if [ ! -x "$cupsd" ] || [ ! -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ]; then
    # 77: ctest reports the test as skipped, not passed.
    echo "cupsd or the cups-pdf driver is missing: install cups and printer-driver-cups-pdf" >&2
    exit 77
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/velstrom-cups-XXXXXX")
pid=
child=
stop() {
    if [ -n "$child" ]; then
        kill "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    fi
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

# The filters run as user lp and must reach the spooled files.
chmod 755 "$dir"
mkdir -p "$dir/root/ppd" "$dir/spool" "$dir/cache" "$dir/state" "$dir/tmp" "$dir/logs" \
    "$dir/pdf" "$dir/cups-pdf-spool"
chmod 1777 "$dir/tmp"

cat >"$dir/root/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
PreserveJobHistory Yes
PreserveJobFiles Yes
MaxJobs 0
Browsing No
WebInterface No
DefaultAuthType None
PageLogFormat %p %j %u %T %P %C %{job-name}
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cat >"$dir/root/cups-files.conf" <<CONF
ServerRoot $dir/root
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/logs/error_log
AccessLog $dir/logs/access_log
PageLog $dir/logs/page_log
SystemGroup root
FileDevice No
CONF

# cups-pdf reads its settings from a fixed path; in a mount namespace of cupsd's own that path
# shows this folder's settings, so that its PDFs land here too.
cat >"$dir/cups-pdf.conf" <<CONF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups-pdf-spool
Log $dir/logs
Grp root
UserUMask 0022
CONF

if unshare -m true 2>/dev/null && [ -f /etc/cups/cups-pdf.conf ]; then
    unshare -m sh -c 'mount --bind "$1" /etc/cups/cups-pdf.conf && exec "$2" -f -c "$3" -s "$4"' \
        sh "$dir/cups-pdf.conf" "$cupsd" "$dir/root/cupsd.conf" "$dir/root/cups-files.conf" &
    pid=$!
    VELSTROM_CUPS_PDF_DIR="$dir/pdf"
    export VELSTROM_CUPS_PDF_DIR
else
    echo "note: no private mount namespace; cups-pdf writes where its system settings say" >&2
    "$cupsd" -f -c "$dir/root/cupsd.conf" -s "$dir/root/cups-files.conf" &
    pid=$!
fi

CUPS_SERVER="$dir/cups.sock"
VELSTROM_CUPS_DIR="$dir"
export CUPS_SERVER VELSTROM_CUPS_DIR

tries=0
until [ -S "$dir/cups.sock" ] && lpstat -r 2>/dev/null | grep -q "is running"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "the private cupsd did not start:" >&2
        cat "$dir/logs/error_log" >&2 2>/dev/null || true
        exit 1
    fi
    sleep 0.1
done

# In the background, so that a TERM or INT reaches the trap at once and ends the command too.
status=0
"$@" &
child=$!
wait "$child" || status=$?
child=
exit "$status"
