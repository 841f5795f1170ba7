#!/bin/bash
# The bootstrap of a user who is not root: with sudo it installs what is missing through sudo;
# without sudo it says in one line what to run as root and ends non-zero, installing nothing.
# Without options it asks for the program's packages only (the run command's), with --tests
# also for the tests' (the test command's).
source "${ORVEL_E2E_LIB:-$(dirname "$0")/lib.sh}"
e2e_init
REPO=$(cd "$(dirname "$ORVEL_E2E_LIB")/../.." && pwd)
FAKE="$E2E_DIR/bin"
mkdir -p "$FAKE"
for tool in bash env grep dirname locale cat; do ln -s "$(command -v "$tool")" "$FAKE/$tool"; done
# Every package is missing, the user is not root, and apt-get and sudo only record their calls.
printf '#!%s\nexit 1\n' "$(command -v bash)" >"$FAKE/dpkg-query"
printf '#!%s\necho 1000\n' "$(command -v bash)" >"$FAKE/id"
printf '#!%s\necho "apt-get $*" >>"%s"\n' "$(command -v bash)" "$E2E_DIR/calls" >"$FAKE/apt-get"
chmod +x "$FAKE"/dpkg-query "$FAKE"/id "$FAKE"/apt-get

: >"$E2E_DIR/calls"
PATH="$FAKE" bash "$REPO/scripts/bootstrap.sh" >"$E2E_DIR/out" 2>"$E2E_DIR/err"
status=$?
[ "$status" -ne 0 ] || e2e_fail "without sudo the bootstrap ended with 0"
[ ! -s "$E2E_DIR/out" ] || e2e_fail "without sudo: output $(cat "$E2E_DIR/out")"
[ "$(wc -l <"$E2E_DIR/err")" = 1 ] || e2e_fail "without sudo, not one line: $(cat "$E2E_DIR/err")"
grep -q 'as root run: apt-get update && apt-get install .*qt6-base-dev' "$E2E_DIR/err" ||
    e2e_fail "the line does not say what to run: $(cat "$E2E_DIR/err")"
[ ! -s "$E2E_DIR/calls" ] || e2e_fail "something was installed: $(cat "$E2E_DIR/calls")"

printf '#!%s\necho "sudo $*" >>"%s"\n' "$(command -v bash)" "$E2E_DIR/calls" >"$FAKE/sudo"
chmod +x "$FAKE/sudo"
PATH="$FAKE" bash "$REPO/scripts/bootstrap.sh" >"$E2E_DIR/out" 2>"$E2E_DIR/err" ||
    e2e_fail "with sudo the bootstrap failed: $(cat "$E2E_DIR/err")"
grep -Eq '^sudo env DEBIAN_FRONTEND=noninteractive apt-get( -o [^ ]+)* install .*qt6-base-dev' "$E2E_DIR/calls" ||
    e2e_fail "with sudo nothing was installed through it: $(cat "$E2E_DIR/calls")"
grep -Eq ' (xvfb|wine|weston|libgtest-dev|xscreensaver)( |$)' "$E2E_DIR/calls" &&
    e2e_fail "the program's bootstrap installs the tests' packages: $(cat "$E2E_DIR/calls")"
: >"$E2E_DIR/calls"
PATH="$FAKE" bash "$REPO/scripts/bootstrap.sh" --tests >"$E2E_DIR/out" 2>"$E2E_DIR/err" ||
    e2e_fail "with --tests the bootstrap failed: $(cat "$E2E_DIR/err")"
for p in qt6-base-dev xvfb wine libgtest-dev sway; do
    grep -q "install .* $p\( \|$\)" "$E2E_DIR/calls" || e2e_fail "--tests does not install $p: $(cat "$E2E_DIR/calls")"
done
echo "e2e_bootstrap: ok"
