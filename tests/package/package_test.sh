#!/usr/bin/env bash
# package_test.sh BUILD_DIR SOURCE_DIR SYSTEM_FOLDER
# Builds the Debian package, checks its contents and lintian's verdict, installs it,
# converts a sample workbook with the installed program, purges it and checks that
# nothing it wrote is left. Needs root; the machine is left as it was found, the
# driver configuration in SYSTEM_FOLDER included.
set -euo pipefail
build=$1
source=$2
system_folder=$3
readonly skip=77
system_folder=$(realpath -m -- "$system_folder")
case $system_folder in
  /?*/?*) ;;
  *) echo "the driver folder must be an absolute path below a top folder, not '$system_folder'" >&2; exit 2 ;;
esac

if [ "$(id -u)" != 0 ]; then
  echo "SKIP: installing a package needs root"
  exit $skip
fi
if dpkg-query -W -f='${Status}' gridscribe 2>/dev/null | grep -q 'ok installed'; then
  echo "SKIP: a gridscribe package is installed already; this test would replace it"
  exit $skip
fi

work=$(mktemp -d /tmp/gridscribe-package-test.XXXXXX)
chmod 755 "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# dpkg, waiting a bounded time while another package manager holds its lock.
dpkg_waiting() {
  local attempt
  for attempt in $(seq 60); do
    if dpkg "$@" >"$work/dpkg.log" 2>&1; then return 0; fi
    grep -q 'lock' "$work/dpkg.log" || break
    [ "$attempt" = 1 ] && echo "waiting for the package manager's lock"
    sleep 5
  done
  cat "$work/dpkg.log"
  return 1
}

# Whatever happens: the package goes, the driver configuration comes back as it was.
had_system_folder=no
if [ -e "$system_folder" ]; then
  had_system_folder=yes
  cp -a "$system_folder" "$work/system-backup"
fi
restore() {
  if dpkg-query -W -f='${Status}' gridscribe 2>/dev/null | grep -qv 'not-installed'; then
    dpkg_waiting -P gridscribe || echo "could not purge the gridscribe package"
  fi
  rm -rf "$system_folder"
  if [ $had_system_folder = yes ]; then cp -a "$work/system-backup" "$system_folder"; fi
  rm -rf "$work"
}
trap restore EXIT

echo "== building the package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; exit 1; }
deb=$(ls "$work"/deb/gridscribe_*.deb)

echo "== contents"
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
expected=(
  /usr/bin/gridscribe
  /usr/bin/gridscribe-window
  /usr/lib/gridscribe/jobcatch
  /usr/lib/gridscribe/gridscribe-distil
  /usr/lib/gridscribe/write-driver-config
  /usr/share/gridscribe/help/install.html
  /usr/share/applications/gridscribe.desktop
  /usr/share/icons/hicolor/scalable/apps/gridscribe.svg
  /usr/share/icons/hicolor/48x48/apps/gridscribe.png
  /usr/share/man/man1/gridscribe.1.gz
  /usr/share/doc/gridscribe/copyright
  /usr/share/doc/gridscribe/changelog.Debian.gz
)
for file in "${expected[@]}"; do
  grep -qx "$file" "$work/contents" || fail "the package lacks $file"
done
for dependency in libreoffice-calc libgs10 libqt6widgets6 libsodium23 fonts-crosextra-carlito; do
  dpkg-deb -f "$deb" Depends | grep -qw "$dependency" || fail "the package does not depend on $dependency"
done

echo "== lintian"
lintian "$deb" 2>&1 | grep -v 'root privileges' | tee "$work/lintian.log" || true
if grep -q '^E:' "$work/lintian.log"; then fail "lintian reports errors"; fi

echo "== installing"
dpkg_waiting -i "$deb" || { fail "dpkg -i failed"; exit 1; }
[ "$(command -v gridscribe)" = /usr/bin/gridscribe ] || fail "gridscribe is not on the PATH"
[ "$(stat -c %U /usr/lib/gridscribe/jobcatch)" = root ] || fail "jobcatch is not owned by root"
grep -qx 'Command="/usr/lib/gridscribe/jobcatch" -rtof' "$system_folder/psprint/psprint.conf" ||
  fail "the virtual printer does not run the installed jobcatch"
grep -qx 'PDFDevice=1' "$system_folder/psprint/psprint.conf" || fail "the virtual printer is no PDF device"
grep -qx 'Printer=TARNWICK/TarnwickPS' "$system_folder/psprint/psprint.conf" &&
  grep -q '^\*PageSize Letter.Transverse:' "$system_folder/psprint/driver/TARNWICK.PS" ||
  fail "the virtual printer has no paper of its own for each orientation"
grep -q '^DLL=/usr/lib/.*/libgs.so.10$' "$system_folder/prnconf.ini" || fail "prnconf.ini names no engine"
desktop-file-validate /usr/share/applications/gridscribe.desktop || fail "the desktop entry is not valid"
man -l /usr/share/man/man1/gridscribe.1.gz >/dev/null 2>&1 || fail "the manual page does not format"
grep -qx 'Exec=gridscribe-window %F' /usr/share/applications/gridscribe.desktop ||
  fail "the desktop entry does not start the window program"
ldd /usr/bin/gridscribe | grep -q 'libQt6Widgets' && fail "the command line links the widget library"
version=$(gridscribe --version) || fail "gridscribe --version failed"
[[ $version =~ ^gridscribe\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "unexpected version line: $version"

# A user converts, as anyone would: the program has no business writing where it is
# installed, and root could.
user=nobody
user_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u GRIDSCRIBE_SYSTEM_FOLDER
  -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR HOME="$work/home" TMPDIR="$work/tmp")
as_user() { runuser -u "$user" -- "${user_env[@]}" "$@"; }
mkdir -p "$work/home" "$work/tmp" "$work/books"
cp "$source/examples/sales.xlsx" "$work/books/"
chown -R "$user" "$work/home" "$work/tmp" "$work/books"
# The user's programs start in a folder the user may enter: the test's own may be private to
# root (a checkout in a private temporary folder), and the office does not start from there.
cd "$work"

echo "== converting with the installed program"
status=0
as_user timeout -k 10 600 gridscribe "$work/books/sales.xlsx" || status=$?
[ $status = 0 ] || fail "gridscribe book.xlsx ended with $status"
pages=$(pdfinfo "$work/books/sales.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
[ "$pages" = 7 ] || fail "sales.pdf has ${pages:-no} pages, not 7"
text=$(pdftotext "$work/books/sales.pdf" - 2>/dev/null || true)
for word in "Quarterly sales" "Müller, Zürich" "Revenue"; do
  grep -qF "$word" <<<"$text" || fail "the PDF's text lacks \"$word\""
done
if pgrep -f "soffice.*$work" >/dev/null; then fail "an office process outlived the conversion"; fi
if pgrep -f /usr/lib/gridscribe/gridscribe-distil >/dev/null; then fail "the engine program outlived the conversion"; fi
leftovers=$(find "$work/tmp" \( -name 'gs_*' -o -name 'distil-*' \) 2>/dev/null)
[ -z "$leftovers" ] || fail "the engine left temporary files: $leftovers"

# A job sent to the printer itself goes through its command: the installed jobcatch
# captures it. The office runs in a session of its own, ended as a whole afterwards.
echo "== printing through the installed virtual printer"
capture="$work/tmp/gridscribe-$(id -u "$user")/spoolcap.tmp"
for attempt in 1 2; do  # a fresh office profile may end its first start early
  setsid timeout -k 10 300 runuser -u "$user" -- "${user_env[@]}" SAL_PSPRINT="$system_folder/psprint" \
    soffice --headless --invisible --nologo --norestore --nolockcheck \
    "-env:UserInstallation=file://$work/home/print-profile" --pt TarnwickPS "$work/books/sales.xlsx" \
    >/dev/null 2>&1 &
  session=$!
  wait $session || true
  pkill -KILL -s "$session" 2>/dev/null || true  # whatever of the office is left in its session
  [ -s "$capture" ] && break
  echo "attempt $attempt captured nothing"
done
[ "$(head -c 5 "$capture" 2>/dev/null)" = "%PDF-" ] || fail "jobcatch captured no PDF print job"

echo "== purging"
dpkg_waiting -P gridscribe || fail "dpkg -P failed"
while read -r path; do
  if [ -f "$path" ]; then fail "$path is left after purging"; fi
done <"$work/contents"
for path in /usr/lib/gridscribe /usr/share/gridscribe /var/lib/gridscribe "$system_folder/prnconf.ini" \
    "$system_folder/psprint/psprint.conf" "$system_folder/psprint/driver"; do
  if [ -e "$path" ]; then fail "$path is left after purging"; fi
done

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package test passed"
