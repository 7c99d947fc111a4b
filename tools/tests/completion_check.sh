#!/usr/bin/env bash
# The bash completion of ombrel-report, sourced into bash and asked as bash
# asks it: a table of command lines and the words offered for the last one;
# then every command it offers must be one that the tool takes, and every
# option one that its help names.
#
#   completion_check.sh COMPLETION PROGRAM
set -euo pipefail
completion=$1 program=$2
# shellcheck source=/dev/null
source "$completion"
failures=0

# Sets COMPREPLY for the words of $1, the last one being completed.
complete_line() {
  read -r -a COMP_WORDS <<<"$1"
  [[ "$1" == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _ombrel_report
}

# line | the words offered, sorted
cases=(
  "ombrel-report |--help --version -h check compare demo get po preview pseudo render"
  "ombrel-report compare old.jsonl new.jsonl --f|--fail-on"
  "ombrel-report p|po preview pseudo"
  "ombrel-report po |--help -h export import template update"
  "ombrel-report po export --|--catalog --catalog-dir --help --lang --output --po-dir"
  "ombrel-report demo --lang |"
  "ombrel-report demo --lang fr --h|--help --html"
  "ombrel-report check --strict --s|--statistics --strict"
)
for entry in "${cases[@]}"; do
  line=${entry%%|*} expected=${entry#*|}
  complete_line "$line"
  actual=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ *$//')
  if [ "$actual" != "$expected" ]; then
    echo "completion of '$line': offered '$actual', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
done

# Every command path and option offered, against the tool's own parser.
check_level() {
  local path=$1 word
  complete_line "ombrel-report $path "
  local offered=("${COMPREPLY[@]}")
  for word in "${offered[@]}"; do
    if [[ "$word" == -* ]]; then
      # Options that want a value are checked by their value: the help names
      # each option the command takes.
      "$program" $path --help 2>/dev/null | grep -qE -- "(^|[ ,])$word([ ,=]|$)" || {
        echo "the help of 'ombrel-report $path' names no option $word" >&2
        failures=$((failures + 1))
      }
    else
      "$program" $path "$word" --help >/dev/null 2>&1 || {
        echo "the tool refuses the offered command: ombrel-report $path $word" >&2
        failures=$((failures + 1))
      }
      check_level "${path:+$path }$word"
    fi
  done
}
check_level ""
[ "$failures" -eq 0 ] || exit 1
echo "completion: every case offers what it should, and the tool takes every word offered"
