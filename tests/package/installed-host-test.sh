#!/usr/bin/env bash
# Builds the Debian package from the build in $BUILD_DIR, checks what it holds,
# extracts it into a read-only tree and runs the extracted host there as
# another user (nobody, with a home of its own): the demo database and the
# settings must land in that user's data and configuration folders.
# Switching users needs root (or sudo without a password); without it the test
# is skipped (exit 77), or fails when CI is set.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
: "${BUILD_DIR:?the build folder to package}"

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(runuser -u nobody --)
  as_root=()
elif sudo -n true 2>/dev/null; then
  as_user=(sudo -n -u nobody --)
  as_root=(sudo -n)
elif [ -n "${CI:-}" ]; then
  echo "FAILED: cannot run as another user (neither root nor sudo without a password)" >&2
  exit 1
else
  echo "skipped: cannot run as another user (neither root nor sudo without a password)"
  exit 77
fi

work=$(mktemp -d /tmp/budget-package-test.XXXXXX)
trap '"${as_root[@]}" rm -rf "$work"' EXIT
chmod 755 "$work"

if ! BUILD_DIR="$BUILD_DIR" "$root/scripts/package" "$work/out" >"$work/package.log" 2>&1; then
  cat "$work/package.log" >&2
  echo "FAILED: scripts/package" >&2
  exit 1
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAILED: expected one package in $work/out" >&2; exit 1; }
deb=${debs[0]}

# What the package says and holds.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6printsupport6 \
              libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc qt6-translations-l10n; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "Depends lacks $needed: $depends"
done
listing=$(dpkg-deb -c "$deb")
for path in ./usr/lib/budget-host/budget-host ./usr/lib/budget-host/libBudgetConfirm.so \
            ./usr/lib/budget-host/libbudgetplatform.so ./usr/bin/budget-demo-db \
            "./usr/bin/budget-host -> ../lib/budget-host/budget-host" \
            ./usr/share/applications/budget-host.desktop \
            ./usr/share/icons/hicolor/scalable/apps/budget-host.svg \
            ./usr/share/man/man1/budget-host.1.gz ./usr/share/man/man1/budget-demo-db.1.gz; do
  grep -qF " $path" <<<"$listing" || fail "the package lacks $path"
done

tree="$work/tree"
dpkg -x "$deb" "$tree"
desktop="$tree/usr/share/applications/budget-host.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
for line in "Name[zh_CN]=预算指标确认" "Name=Budget Confirmation" "Categories=Office;Finance;" "Icon=budget-host"; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done
rsvg-convert -w 48 -h 48 "$tree/usr/share/icons/hicolor/scalable/apps/budget-host.svg" -o "$work/icon.png" ||
  fail "the icon does not render"
zcat "$tree/usr/share/man/man1/budget-host.1.gz" | grep -q -- 'script' || fail "the manual page lacks --script"
chmod -R a-w "$tree"

# The extracted host, run by a user who may write nowhere but in its home.
home="$work/home"
mkdir "$home"
cat >"$home/run.script" <<SCRIPT
open TbfrmBudgetConfirm
select-node top
write-tree $home/tree.txt
write-grid $home/grid.tsv
close
SCRIPT
"${as_root[@]}" chown -R nobody "$home"
# run_host PROGRAM [NAME=VALUE...]
run_host() {
  local program=$1
  shift
  "${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$@" \
    "$program" --script "$home/run.script" --log "$home/host.log"
}
if ! run_host "$tree/usr/bin/budget-host" >"$work/host.out" 2>&1; then
  cat "$work/host.out" >&2
  fail "the extracted host's script failed"
fi

database="$home/.local/share/budget-host/budget-demo.db"
[ -s "$database" ] || fail "no demo database at $database"
[ "$(stat -c %U "$database" 2>/dev/null)" = nobody ] || fail "the demo database is not the user's own"
grep -qF "the program's folder $tree/usr/lib/budget-host is read-only: the demo database is $database, the settings are in $home/.config/budget-host" \
  "$home/host.log" || { cat "$home/host.log" >&2; fail "the log does not say where the demo database is"; }
[ -s "$home/.config/BudgetConfirm/BudgetConfirm.ini" ] || fail "the window's settings are not in the user's configuration folder"
grep -qx '    320001 市财政局' "$home/tree.txt" 2>/dev/null || fail "the unit tree lacks 320001 市财政局"
rows=$(($(wc -l <"$home/grid.tsv" 2>/dev/null || echo 1) - 1))
[ "$rows" -gt 0 ] || fail "the list of the top node is empty"

# A data folder the user cannot write to is named in a clear error.
if run_host "$tree/usr/bin/budget-host" XDG_DATA_HOME="$tree/usr/share" >"$work/refused.out" 2>&1; then
  fail "the host ran without a folder for its demo database"
fi
grep -qF "cannot create the folder $tree/usr/share/budget-host" "$work/refused.out" ||
  { cat "$work/refused.out" >&2; fail "no message names the folder that cannot be created"; }

# A copy the user may write to keeps its demo database beside the program.
"${as_user[@]}" cp -r "$tree/usr/lib/budget-host" "$home/own-copy"
"${as_user[@]}" chmod u+w "$home/own-copy"
run_host "$home/own-copy/budget-host" >"$work/copy.out" 2>&1 || { cat "$work/copy.out" >&2; fail "the user's own copy failed"; }
[ -s "$home/own-copy/budget-demo.db" ] || fail "the user's own copy has no demo database beside it"

[ "$failures" -eq 0 ] || exit 1
echo "the package ran from a read-only tree as another user ($rows rows listed)"
