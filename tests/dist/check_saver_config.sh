#!/bin/bash
# The screen-saver entry: valid against the entry schema (which refuses arguments that do not
# start with "-"), its ranges hold their defaults, and the program takes every argument it can
# pass, at the low end, the default and the high end of every number.
# usage: check_saver_config.sh PATH_TO_OrvelBS ENTRY.xml SCHEMA.xsd
set -u
PROGRAM=$1 XML=$2 XSD=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
TMP=$(mktemp -d) || fail mktemp
trap 'rm -rf "$TMP"' EXIT

xmllint --noout --schema "$XSD" "$XML" || fail "$XML does not match the schema"
# The schema does catch what hosts cannot use.
sed 's|<command arg="-root"/>|<command arg="/s"/>|' "$XML" >"$TMP/slash.xml"
sed 's|arg="-count %"|arg="-count"|' "$XML" >"$TMP/nopercent.xml"
for bad in slash nopercent; do
    ! cmp -s "$XML" "$TMP/$bad.xml" || fail "$bad: the entry changed its form; update this test"
    ! xmllint --noout --schema "$XSD" "$TMP/$bad.xml" 2>/dev/null || fail "the schema takes $bad.xml"
done

# One line per argument set the settings tool can produce, the command's first.
python3 - "$XML" >"$TMP/args" <<'PY' || fail "entry ranges"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
command = root.find("command").get("arg")
ids = [e.get("id") for e in root.iter() if e.get("id")]
assert len(ids) == len(set(ids)), "ids repeat"
sets = []
for n in root.iter("number"):
    low, high, default = (float(n.get(k)) for k in ("low", "high", "default"))
    assert low <= default <= high, (n.get("id"), low, default, high)
    for v in (n.get("low"), n.get("default"), n.get("high")):
        sets.append(n.get("arg").replace("%", v))
    if n.get("id") == "count":
        assert (low, high) == (1, 32767), (low, high)
for b in root.iter("boolean"):
    sets += [b.get(k) for k in ("arg-set", "arg-unset") if b.get(k)]
for o in root.iter("option"):
    if o.get("arg-set"):
        sets.append(o.get("arg-set"))
print(command)
for s in sets:
    print(command + " " + s)
PY
[ "$(wc -l <"$TMP/args")" -gt 10 ] || fail "the entry offers almost nothing: $(cat "$TMP/args")"

# "--help" last: the program reads every option before it and ends with 0 only when all of
# them were taken; it opens nothing.
"$PROGRAM" -root -bogus --help >/dev/null 2>&1 && fail "the check cannot tell a bad option"
while read -r line; do
    # shellcheck disable=SC2086
    env -u DISPLAY "$PROGRAM" $line --help >/dev/null 2>"$TMP/err" ||
        fail "the program refuses '$line': $(cat "$TMP/err")"
done <"$TMP/args"
echo "saver entry: ok ($(wc -l <"$TMP/args") argument sets)"
