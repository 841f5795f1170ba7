#!/usr/bin/env bash
# Usage: win_installer.sh SETUP.EXE ZIP OrvelBS.scr WINE WINESERVER PREFIX
# The installer under Wine, silent (/S) both ways, in a prefix of its own made fresh: the
# install puts OrvelBS.scr into System32, registers the uninstaller and makes OrvelBS the
# user's screen saver; the uninstall leaves System32, the uninstall entries and the screen
# saver as they were before (of its type, and whole however long), also where the user's
# screen saver names OrvelBS in another of the forms Windows writes, and the user's settings
# and object file as they are. The zip holds the program, LICENSE and LIESMICH.txt.
set -euo pipefail
setup=$1 zip=$2 scr=$3 wine=$4 wineserver=$5
export WINEPREFIX=$6 WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
rm -rf "$WINEPREFIX"
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT

system32="$WINEPREFIX/drive_c/windows/system32"
desktop='HKCU\Control Panel\Desktop'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
settings='HKCU\Software\VB and VBA Program Settings\OrvelBS\Einstellungen'
reg() { "$wine" reg "$@" 2>/dev/null | tr -d '\r'; }
saver() { # the value, in lower case (Windows' paths are compared without case)
  reg query "$desktop" /v SCRNSAVE.EXE | awk -F'    ' '/SCRNSAVE.EXE/ {print tolower($NF)}'
}
snapshot() { # what install and uninstall may touch, and nothing of the prefix's own churn
  (cd "$system32" && find . | LC_ALL=C sort)
  reg query "$uninstall" /s
  reg query "$desktop"
  ls "$WINEPREFIX/drive_c/Program Files"
}
install_and_remove() { # NAME [COMMAND...]: one silent install and uninstall, checked; COMMAND
  # runs between the two (as the display settings write OrvelBS in a form of their own)
  local name=$1 before after
  shift
  before=$(snapshot)
  "$wine" "$setup" /S
  "$wineserver" -w
  [ -f "$system32/OrvelBS.scr" ] || fail "$name: OrvelBS.scr not in System32"
  cmp -s "$system32/OrvelBS.scr" "$scr" || fail "$name: System32 holds another OrvelBS.scr"
  reg query "$uninstall\\OrvelBS" /v UninstallString | grep -q 'Deinstallieren.exe' ||
    fail "$name: no uninstaller under Programs and Features"
  reg query "$uninstall\\OrvelBS" /v DisplayVersion | grep -q '1\.1\.0' ||
    fail "$name: not version 1.1.0 under Programs and Features"
  [ "$(saver)" = 'c:\windows\system32\orvelbs.scr' ] || fail "$name: screen saver is '$(saver)'"

  # What the user made meanwhile is the user's and stays.
  reg add "$settings" /v Objekte /d 1234 /f >/dev/null
  local data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/OrvelBS"
  mkdir -p "$data" && printf 'cloud' >"$data/OrvelBS.dat"
  "$@"

  "$wine" 'C:\Program Files\OrvelBS\Deinstallieren.exe' /S
  "$wineserver" -w
  after=$(snapshot)
  [ "$before" = "$after" ] || {
    diff <(echo "$before") <(echo "$after") >&2 || true
    fail "$name: the uninstall did not leave System32 and the registry as they were"
  }
  reg query "$settings" /v Objekte | grep -q 1234 || fail "$name: the user's settings went"
  [ "$(cat "$data/OrvelBS.dat")" = cloud ] || fail "$name: the object file went"
  reg delete "HKCU\\Software\\VB and VBA Program Settings" /f >/dev/null
  rm -rf "$data"
  echo "$name: installed and removed; System32 and the registry as before"
}

# With no screen saver set, and with another one set: each is what is left afterwards.
reg delete "$desktop" /v SCRNSAVE.EXE /f >/dev/null || true
install_and_remove no_saver_before
reg add "$desktop" /v SCRNSAVE.EXE /d 'C:\windows\system32\anderer.scr' /f >/dev/null
install_and_remove other_saver_before
[ "$(saver)" = 'c:\windows\system32\anderer.scr' ] || fail "the saver before is '$(saver)'"

# The saver before as REG_EXPAND_SZ, and one of 3000 characters: back of its type, and whole
# (the snapshot holds both).
reg add "$desktop" /v SCRNSAVE.EXE /t REG_EXPAND_SZ /d '%SystemRoot%\System32\Mystify.scr' /f >/dev/null
install_and_remove expand_sz_before
reg query "$desktop" /v SCRNSAVE.EXE | grep -q 'REG_EXPAND_SZ *%SystemRoot%\\System32\\Mystify.scr$' ||
  fail "the REG_EXPAND_SZ saver before came back as: $(reg query "$desktop" /v SCRNSAVE.EXE)"
long="C:\\$(printf 'x%.0s' $(seq 2980))\\lang.scr"
reg add "$desktop" /v SCRNSAVE.EXE /d "$long" /f >/dev/null
[ "$(saver | wc -c)" -ge 2990 ] || fail "reg did not store the long value"
install_and_remove long_before
[ "$(saver)" = "${long,,}" ] || fail "the long saver before came back with $(saver | wc -c) bytes"

# OrvelBS named as the display settings may write it meanwhile: as REG_EXPAND_SZ, in capitals
# (as the 8.3 name), through %windir%. It is still OrvelBS: the saver before comes back.
reg add "$desktop" /v SCRNSAVE.EXE /d 'C:\windows\system32\anderer.scr' /f >/dev/null
for form in 'REG_EXPAND_SZ %SystemRoot%\System32\OrvelBS.scr' 'REG_SZ C:\WINDOWS\SYSTEM32\ORVELBS.SCR' \
  'REG_EXPAND_SZ %windir%\system32\orvelbs.scr'; do
  install_and_remove "named ${form}" reg add "$desktop" /v SCRNSAVE.EXE /t "${form%% *}" /d "${form#* }" /f
done

# The zip: exactly the program, the licence and the German notes.
names=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
[ "$names" = "LICENSE LIESMICH.txt OrvelBS.scr " ] || fail "the zip holds: $names"
unzip -p "$zip" OrvelBS.scr | cmp -s - "$scr" || fail "the zip's OrvelBS.scr is another"
unzip -p "$zip" LIESMICH.txt | grep -q 'Installieren' || fail "LIESMICH.txt says nothing of installing"
echo "zip: $names"
