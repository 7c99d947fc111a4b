#!/usr/bin/env bash
# The translators' PO files as kept: each is what po update writes for it
# (so that a change of the English or of the tool's comments shows in the
# files, not only at the next translator's update), and each comes back byte
# for byte from gettext's own tools followed by po update. Runs the tool of
# build/default, which ./dev test builds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

tool=build/default/bin/ombrel-report
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
shopt -s nullglob
for po in po/*/*.po; do
  catalog=$(basename "$(dirname "$po")")
  if ! "$tool" po update --catalog "$catalog" "$po" -o - 2>/dev/null | cmp -s - "$po"; then
    echo "$po: not as po update writes it; run: $tool po update --catalog $catalog $po" >&2
    status=1
    continue
  fi
  for step in "msgcat" "msgattrib" "msgcat --width=60"; do
    $step -o "$work/round.po" "$po"
    "$tool" po update --catalog "$catalog" "$work/round.po" 2>/dev/null
    if ! cmp -s "$work/round.po" "$po"; then
      echo "$po: $step and po update do not give it back byte for byte" >&2
      diff "$po" "$work/round.po" >&2 || true
      status=1
    fi
  done
done
exit $status
