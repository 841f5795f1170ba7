#!/usr/bin/env bash
# Usage: check_vector_moves.sh OBJDUMP FILE...
# Windows keeps the stack 16-byte aligned only, so a 32- or 64-byte vector moved with an
# instruction that demands alignment (vmovaps/vmovapd/vmovdqa*, the non-temporal vmovnt*)
# faults when the compiler spills it to the stack. Fails, naming the places, when any of the
# given executables holds such an instruction.
set -euo pipefail
objdump=$1
shift
status=0
for f in "$@"; do
  [ -n "$f" ] || continue # a program this build does not make
  found=$("$objdump" -d --no-show-raw-insn "$f" |
    grep -E '[[:space:]](vmova[a-z0-9]*|vmovnt[a-z0-9]*)[[:space:]].*%[yz]mm' || true)
  if [ -n "$found" ]; then
    echo "$f: $(printf '%s\n' "$found" | wc -l) aligned 32/64-byte vector moves, e.g.:"
    printf '%s\n' "$found" | head -n 5
    status=1
  fi
done
[ "$status" = 0 ] && echo "no aligned 32/64-byte vector moves in the executables"
exit "$status"
