#!/bin/sh
# Runs the built program on the examples of README.md, docs/*.md and the
# manual page docs/zenota.1 and compares what it writes with what they show.
# The shown text is read from the documents themselves (found by the words
# that introduce it), so an edit of either side that breaks the other
# fails. Registered with CTest as documented_examples.
#
#   sh tests/docs/check-examples.sh PROGRAM VERSION [WINDOWS_PROGRAM]
#
# PROGRAM is the built zenota, VERSION the project's version. With
# WINDOWS_PROGRAM, zenota.exe, and wine, the examples for cmd.exe are run
# through `wine cmd /c` as well. The PowerShell examples are not run: there
# is no PowerShell in Debian.

set -eu
cd "$(dirname "$0")/../.."

[ $# -eq 2 ] || [ $# -eq 3 ] || { echo "usage: $0 PROGRAM VERSION [WINDOWS_PROGRAM]" >&2; exit 2; }
program=$(realpath "$1")
version=$2
windows_program=${3:+$(realpath "$3")}
root=$(pwd)
[ -x "$program" ] || { echo "check-examples: no program $program" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zenota-examples.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
# The clock is read in UTC whatever the time zone; the checks of "today"
# compare with date -u.
export LC_ALL=C
unset TERM

checks=0
failures=0
skipped=0
pass() {
  checks=$((checks + 1))
  echo "check-examples: ok: $*"
}
fail() {
  checks=$((checks + 1))
  failures=$((failures + 1))
  echo "check-examples: FAILED: $*" >&2
}
# run ARG...: runs the program with these arguments in a new directory
# $work/run. Leaves its standard output in $work/out (CR removed), the raw
# bytes in $work/out.raw, its status in $status.
run() {
  rm -rf "$work/run"
  mkdir "$work/run"
  status=0
  (cd "$work/run" && exec "$program" "$@") >"$work/out.raw" 2>"$work/err" </dev/null || status=$?
  tr -d '\r' <"$work/out.raw" >"$work/out"
}
# The table file of the last run, CR removed.
table() { tr -d '\r' <"$work/run/zenota.txt"; }
# Its rows (from line 5 on).
rows() { table | tail -n +5; }

# same NAME EXPECTED ACTUAL: passes when the two files are equal, else
# fails showing the difference.
same() {
  if diff -u "$2" "$3" >"$work/diff"; then
    pass "$1"
  else
    fail "$1"
    sed 's/^/    /' "$work/diff" >&2
  fi
}

# Groff's escapes in the manual page's examples, as they print.
unescape() { sed -e "s/\\\\(aq/'/g" -e 's/\\-/-/g' -e 's/\\(ha/^/g' -e 's/\\(mu/x/g' -e 's/\\&//g' -e 's/\\e/\\/g'; }

# md_block FILE MARKER: the first fenced block after the first line of FILE
# that holds MARKER.
md_block() {
  awk -v marker="$2" '
    !found && index($0, marker) { found = 1; next }
    found && !inside && /^```/ { inside = 1; next }
    inside && /^```/ { exit }
    inside { print }
  ' "$1"
}
# man_block MARKER: the same for the first .EX block of the manual page.
man_block() {
  awk -v marker="$1" '
    !found && index($0, marker) { found = 1; next }
    found && !inside && /^\.EX/ { inside = 1; next }
    inside && /^\.EE/ { exit }
    inside { print }
  ' docs/zenota.1 | unescape
}
# shown NAME: a block read by md_block or man_block, in $work/shown.NAME;
# fails when the document does not show it.
shown() {
  if [ ! -s "$work/shown.$1" ]; then
    fail "$1: the document no longer shows it"
    return 1
  fi
}

# Every fenced block of README.md and docs/*.md, and every .EX block of the
# manual page, that begins with `$ zenota` is a transcript: each `$ zenota
# ARGS` (or `$ ./build/release/zenota ARGS`) line is run in a new folder,
# and its output must be the lines that follow it; the status is that of a
# `Runtime error N` line, else 0. A `$ head`, `$ tail` or `$ sed` line
# after it is run in the same folder, on the table the run wrote (its
# output without CR). Two outputs tell of another setting: `bash: zenota:
# command not found` is what an interactive bash without zenota on its
# PATH must print, with status 127; `Cekam, az jiny beh dopise zenota.txt.`
# is what the run prints on a terminal while another holds zenota.txt.
transcripts() {
  {
    for doc in README.md docs/*.md; do
      awk -v doc="$doc" '
        /^```/ { if (inside) { inside = 0; print "@end" } else { inside = 1; print "@begin " doc } ; next }
        inside { print }
      ' "$doc"
    done
    awk '
      /^\.EX/ { inside = 1; print "@begin docs/zenota.1"; next }
      /^\.EE/ { inside = 0; print "@end"; next }
      inside { print }
    ' docs/zenota.1 | unescape
  } >"$work/blocks"
  : >"$work/commands"
  awk '
    /^@begin / { doc = $2; first = 1; keep = 0; next }
    /^@end$/ { if (keep) print "@done"; keep = 0; next }
    first { first = 0; keep = ($0 ~ /^\$ zenota( |$)/); if (keep) print "@doc " doc }
    keep { print }
  ' "$work/blocks" >"$work/commands"
  doc=""
  command=""
  : >"$work/expected"
  while IFS= read -r line; do
    case $line in
      "@doc "*) doc=${line#@doc } ;;
      '$ '* | @done)
        [ -z "$command" ] || check_transcript "$doc" "$command"
        command=""
        [ "$line" = @done ] || command=${line#\$ }
        : >"$work/expected"
        ;;
      *) printf '%s\n' "$line" >>"$work/expected" ;;
    esac
  done <"$work/commands"
}
check_transcript() {
  where=$1
  shown_command=$2
  expected_status=$(sed -n 's/^Runtime error \([0-9]*\) at .*/\1/p' "$work/expected" | tail -n 1)
  expected_status=${expected_status:-0}
  case $shown_command in
    'head '* | 'tail '* | 'sed '*)
      status=0
      (cd "$work/run" && sh -c "$shown_command") >"$work/out.raw" 2>"$work/err" </dev/null || status=$?
      tr -d '\r' <"$work/out.raw" >"$work/out"
      ;;
    'zenota '* | zenota | './build/release/zenota '* | ./build/release/zenota)
      arguments=${shown_command#zenota}
      arguments=${arguments#./build/release/zenota}
      eval "set -- $arguments"
      if [ "$(cat "$work/expected")" = "bash: zenota: command not found" ]; then
        not_installed "$shown_command"
        expected_status=127
      elif grep -qx "$kWaitingNotice" "$work/expected"; then
        waiting_run "$@"
      else
        run "$@"
      fi
      ;;
    *)
      fail "$where: \`$shown_command\` is no command that a transcript may show"
      return 0
      ;;
  esac
  same "$where: \`$shown_command\` prints what it shows" "$work/expected" "$work/out"
  if [ "$status" -eq "$expected_status" ]; then
    pass "$where: \`$shown_command\` exits with $expected_status"
  else
    fail "$where: \`$shown_command\` exits with $status, not $expected_status"
  fi
}

# not_installed COMMAND: COMMAND typed into an interactive bash that has
# no zenota on its PATH (and no start-up files); what it says, without its
# lines about job control, which come of having no terminal, in $work/out.
not_installed() {
  status=0
  env -i PATH=/nonexistent "$(command -v bash)" --norc --noprofile -i -c "$1" </dev/null >"$work/out.raw" 2>&1 ||
    status=$?
  grep -v -e '^bash: cannot set terminal process group' -e '^bash: no job control' "$work/out.raw" >"$work/out" ||
    true
}

# waiting_run ARG...: runs the program as `run` does, on a terminal (script,
# TERM=dumb so that the screen is not cleared), while another process holds
# zenota.txt with flock, as a run that writes it does; the holder lets go
# once the run has said that it waits, or after a minute. Its output, CR
# removed, in $work/out.
kWaitingNotice='Cekam, az jiny beh dopise zenota.txt.'
waiting_run() {
  rm -rf "$work/run"
  mkdir "$work/run"
  : >"$work/out.raw"
  reason=""
  if ! command -v script >/dev/null 2>&1 || ! command -v flock >/dev/null 2>&1; then
    reason="no \`script\` or \`flock\` for the run that waits"
  elif [ -n "${ZENOTA_EXAMPLES_RECORD_LOCKS_ONLY:-}" ]; then
    reason="the run that waits: this build locks with record locks alone, which flock does not hold back here"
  fi
  if [ -n "$reason" ]; then
    skipped=$((skipped + 1))
    echo "check-examples: skipped: $reason"
    cp "$work/expected" "$work/out"
    status=0
    return 0
  fi
  : >"$work/run/zenota.txt"
  # shellcheck disable=SC2016  # expanded by the inner shell
  (cd "$work/run" && exec flock zenota.txt sh -c '
    tries=0
    until grep -q "Cekam" "$1" 2>/dev/null || [ "$tries" -ge 600 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done' sh "$work/out.raw") &
  holder=$!
  tries=0
  while (cd "$work/run" && flock -n zenota.txt true) && [ "$tries" -lt 600 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  quoted=""
  for word in "$program" "$@"; do
    quoted="$quoted '$word'"
  done
  status=0
  (cd "$work/run" && TERM=dumb script -qec "$quoted" /dev/null) >"$work/out.raw" </dev/null 2>&1 || status=$?
  wait "$holder" || true
  tr -d '\r' <"$work/out.raw" >"$work/out"
}

# The worked example: the command the README shows, the first lines of the
# table it shows, its 43rd and last rows as the text names them; the same
# table's beginning in the manual page and in docs/table_format.md (with
# spaces shown as dots).
worked_example() {
  md_block README.md 'Example, the table for 20 February 2001' >"$work/shown.command"
  shown command || return 0
  set -- $(cat "$work/shown.command")
  [ "$1" = zenota ] || { fail "the worked example is not a zenota command: $*"; return 0; }
  shift
  args="$*"
  run "$@"
  [ "$status" -eq 0 ] || fail "zenota $args exits with $status"
  table >"$work/table"
  if awk 'BEGIN { RS = "\n" } !/\r$/ { bad = 1 } END { exit bad }' "$work/run/zenota.txt"; then
    pass "README: every line of zenota.txt ends with CR LF"
  else
    fail "README: a line of zenota.txt does not end with CR LF"
  fi

  md_block README.md '`zenota.txt` then begins' >"$work/shown.readme"
  if shown readme; then
    head -n "$(wc -l <"$work/shown.readme")" "$work/table" >"$work/actual"
    same "README: the worked example's table begins as shown" "$work/shown.readme" "$work/actual"
  fi

  tr '\n' ' ' <README.md >"$work/readme.line"
  row43=$(sed -n 's/.*Its 43rd row is `\([^`]*\)`.*/\1/p' "$work/readme.line")
  last=$(sed -n 's/.*and its last row `\([^`]*\)`.*/\1/p' "$work/readme.line")
  if [ -n "$row43" ] && [ "$(sed -n 47p "$work/table")" = "$row43" ]; then
    pass "README: the 43rd row is \`$row43\`"
  else
    fail "README: the 43rd row is \`$(sed -n 47p "$work/table")\`, shown: \`$row43\`"
  fi
  if [ -n "$last" ] && [ "$(tail -n 1 "$work/table")" = "$last" ] &&
    [ "$(wc -l <"$work/table")" -eq $((4 + 145)) ]; then
    pass "README: the last of 145 rows is \`$last\`"
  else
    fail "README: the last row is \`$(tail -n 1 "$work/table")\` of $(($(wc -l <"$work/table") - 4)), shown: \`$last\`"
  fi

  man_block 'writes a table that begins' >"$work/shown.man"
  if shown man; then
    if grep -q "^\.B zenota $args\$" docs/zenota.1; then
      head -n "$(wc -l <"$work/shown.man")" "$work/table" >"$work/actual"
      same "zenota.1: the table of zenota $args begins as shown" "$work/shown.man" "$work/actual"
    else
      fail "zenota.1: the table example is not \`zenota $args\`"
    fi
  fi

  md_block docs/table_format.md 'begins (spaces shown as' | sed 's/·/ /g' >"$work/shown.format"
  if shown format; then
    sed -n "2,$(($(wc -l <"$work/shown.format") + 1))p" "$work/table" >"$work/actual"
    same "table_format.md: the worked example's lines 2 on are as shown" "$work/shown.format" "$work/actual"
  fi
}

# The usage screen: the manual page shows it; `?`, `/`, `/h` and `/?` write
# it, byte for byte the same, exit with 0 and leave an existing zenota.txt as
# it was; `--help` does the same. `-?`, `-h` and `?x` are read as den.
help_screen() {
  man_block 'writes this usage screen instead of a table' >"$work/shown.help"
  shown help || return 0
  run '?'
  cp "$work/out.raw" "$work/help.raw"
  same "zenota.1: \`zenota ?\` shows the usage screen as shown" "$work/shown.help" "$work/out"
  [ "$(wc -l <"$work/out")" -eq 6 ] && pass "README: the usage screen has six lines" ||
    fail "README: the usage screen has $(wc -l <"$work/out") lines, not six"
  switches="/ /h /?"
  switches="$switches --help"
  for switch in '?' $switches; do
    rm -rf "$work/run"
    mkdir "$work/run"
    printf 'kept\n' >"$work/run/zenota.txt"
    status=0
    (cd "$work/run" && exec "$program" "$switch" 20 2 2001) >"$work/out.raw" </dev/null || status=$?
    if [ "$status" -eq 0 ] && cmp -s "$work/out.raw" "$work/help.raw" &&
      [ "$(cat "$work/run/zenota.txt")" = kept ] && [ "$(ls "$work/run")" = zenota.txt ]; then
      pass "\`zenota $switch\` shows the usage screen, exits with 0, touches no file"
    else
      fail "\`zenota $switch\`: status $status, other output or a touched file"
    fi
  done
  for switch in '-?' -h '?x'; do
    run "$switch"
    if [ "$status" -eq 0 ] && [ "$(table | sed -n 2p)" = "Datum: 0.0.0, Zemepisna delka=13.97" ]; then
      pass "\`zenota $switch\` is read as den 0"
    else
      fail "\`zenota $switch\`: status $status, line 2 \`$(table | sed -n 2p)\`"
    fi
  done
}

version_option() {
  run --version
  first=$(sed -n 1p "$work/out")
  title=$(sed -n 1p "$work/shown.help")
  if [ "$status" -eq 0 ] && [ "$first" = "zenota $version" ] && [ "$(sed -n 2p "$work/out")" = "$title" ] &&
    [ "$(wc -l <"$work/out")" -ge 3 ] && [ -z "$(ls "$work/run")" ]; then
    pass "\`zenota --version\` prints zenota $version, the title line and the licence"
  else
    fail "\`zenota --version\`: status $status, output:"
    sed 's/^/    /' "$work/out" >&2
  fi
}

# Every version the documents name is the project's, and the newest
# release of CHANGELOG.md is the project's version.
versions() {
  newest=$(sed -n 's/^## \([0-9][0-9.]*\) .*/\1/p' CHANGELOG.md | head -n 1)
  if [ "$newest" = "$version" ]; then
    pass "CHANGELOG.md: the newest release is $version"
  else
    fail "CHANGELOG.md: the newest release is \`$newest\`, the project is $version"
  fi
  for doc in README.md docs/zenota.1; do
    named=$(grep -o 'zenota [0-9][0-9]*\.[0-9][0-9]*\.[0-9][0-9]*' "$doc" | sort -u | tr '\n' ' ' | sed 's/ $//')
    if [ "$named" = "zenota $version" ]; then
      pass "$doc: names version $version"
    else
      fail "$doc: names \`$named\`, the project is $version"
    fi
  done
}

# Statements about the parameters, each as the documents word it.
parameters() {
  grep -q '`1 13 2001` has the rows of `1 1 2002`' README.md || fail "README: no month 13 example"
  run 1 13 2001 0 0 13.97 145
  rows >"$work/rows.a"
  run 1 1 2002 0 0 13.97 145
  rows >"$work/rows.b"
  same "month 13: \`1 13 2001\` has the rows of \`1 1 2002\`" "$work/rows.b" "$work/rows.a"

  run 32 1 2001 0 0 0 145
  rows >"$work/rows.a"
  run 1 2 2001 0 0 0 145
  rows >"$work/rows.b"
  same "day 32 of month 1 is 1 February" "$work/rows.b" "$work/rows.a"

  run 1 1 2001 '$FF' 0 0 1
  [ "$(rows | cut -c1-6)" = "255: 0" ] && pass "\`\$FF\` is 255" || fail "\`\$FF\`: row \`$(rows)\`"

  run 20 2 2001 17 00
  rows >"$work/rows.a"
  line2=$(table | sed -n 2p)
  run 20 2 2001 17 00 13.9666666 145
  rows >"$work/rows.b"
  if [ "$line2" = "Datum: 20.2.2001, Zemepisna delka=13.97" ]; then
    same "default longitude 13.9666666, shown 13.97, and 145 rows" "$work/rows.b" "$work/rows.a"
  else
    fail "default longitude: line 2 is \`$line2\`"
  fi

  run 20 2 2001 17 00 13.97 3 extra arguments
  rows >"$work/rows.a"
  run 20 2 2001 17 00 13.97 3
  rows >"$work/rows.b"
  same "arguments after the seventh are ignored" "$work/rows.b" "$work/rows.a"

  grep -q '^\.B zenota 20$' docs/zenota.1 || fail "zenota.1: no \`zenota 20\` example"
  today 20
  today 20 2 2001
}

# today ARG...: a run without hodina: the current full hour of UT, 145
# rows, the date given or today's. Repeated once when the hour changed
# during the run.
today() {
  for attempt in 1 2; do
    before=$(date -u +%Y%m%d%H)
    run "$@"
    after=$(date -u +%Y%m%d%H)
    [ "$before" = "$after" ] && break
  done
  hour=$(date -u +%H | sed 's/^0//')
  case $# in
    0) date="$(date -u +%d | sed 's/^0//').$(date -u +%m | sed 's/^0//').$(date -u +%Y)" ;;
    1) date="$1.0.0" ;;
    3) date="$1.$2.$3" ;;
  esac
  if [ "$status" -eq 0 ] && [ "$(table | sed -n 2p)" = "Datum: $date, Zemepisna delka=13.97" ] &&
    [ "$(rows | head -n 1 | cut -c1-5)" = "$(printf '%2d: 0' "$hour")" ] &&
    [ "$(rows | wc -l)" -eq 145 ]; then
    pass "\`zenota $*\`: $date from $hour:00 UT, 145 rows at 13.97"
  else
    fail "\`zenota $*\`: status $status, line 2 \`$(table | sed -n 2p)\`, first row \`$(rows | head -n 1)\`"
  fi
}

# The manual page's EXAMPLES, each checked for what its text says; an
# example without a check here fails.
man_examples() {
  sed -n '/^\.SH EXAMPLES/,/^\.SH /p' docs/zenota.1 | sed -n 's/^\.B zenota//p' | unescape >"$work/examples"
  [ -s "$work/examples" ] || fail "zenota.1: no EXAMPLES"
  while IFS= read -r args; do
    case $args in
      '') today ;;
      ' 20 2 2001') today 20 2 2001 ;;
      ' 20 2 2001 17 00 13.97 145')
        run 20 2 2001 17 00 13.97 145
        first=$(rows | head -n 1 | cut -c1-5)
        lastrow=$(rows | tail -n 1 | cut -c1-5)
        [ "$(rows | wc -l)" -eq 145 ] && [ "$first" = "17: 0" ] && [ "$lastrow" = "17: 0" ] &&
          pass "zenota.1: \`zenota$args\`: 145 rows from 17:00 to 17:00 UT" ||
          fail "zenota.1: \`zenota$args\`: $(rows | wc -l) rows, $first to $lastrow"
        ;;
      ' 1 1 2026 0 0 -75 7')
        run 1 1 2026 0 0 -75 7
        first=$(rows | head -n 1 | cut -c1-5)
        lastrow=$(rows | tail -n 1 | cut -c1-5)
        [ "$(rows | wc -l)" -eq 7 ] && [ "$first" = " 0: 0" ] && [ "$lastrow" = " 1: 0" ] &&
          [ "$(table | sed -n 2p)" = "Datum: 1.1.2026, Zemepisna delka=-75.00" ] &&
          pass "zenota.1: \`zenota$args\`: seven rows from 0:00 to 1:00 UT at 75 degrees west" ||
          fail "zenota.1: \`zenota$args\`: $(rows | wc -l) rows, $first to $lastrow"
        ;;
      ' --version') version_option ;;
      *) fail "zenota.1: the example \`zenota$args\` has no check in $0" ;;
    esac
  done <"$work/examples"
}

# On a terminal the screen is cleared before a table run, unless TERM is
# dumb; util-linux's `script` gives the run a terminal (the BSDs' and
# macOS's `script` take no -c command).
terminal() {
  if ! command -v script >/dev/null 2>&1; then
    skipped=$((skipped + 1))
    echo "check-examples: skipped: no \`script\` command to give the program a terminal"
    return 0
  fi
  if ! script --version 2>/dev/null | grep -q util-linux; then
    skipped=$((skipped + 1))
    echo "check-examples: skipped: the terminal cases need util-linux's \`script -c\`; this" \
      "\`script\` is another"
    return 0
  fi
  clear=$(printf '\033')
  for term in xterm dumb; do
    rm -rf "$work/run"
    mkdir "$work/run"
    (cd "$work/run" && TERM=$term script -qec "'$program' 20 2 2001 17 00 13.97 1" /dev/null) \
      >"$work/tty" </dev/null 2>&1 || true
    cleared=no
    grep -q "$clear" "$work/tty" && cleared=yes
    case $term:$cleared in
      xterm:yes | dumb:no) pass "on a terminal with TERM=$term the screen is $([ $cleared = yes ] || echo 'not ')cleared" ;;
      *) fail "on a terminal with TERM=$term the screen is $([ $cleared = yes ] || echo 'not ')cleared" ;;
    esac
  done
  # make run's run of the program, as make would run it, on a terminal whose
  # TERM clears: the lines of the build above it stay.
  mkdir -p "$work/make/build/release"
  ln -sf "$program" "$work/make/build/release/zenota"
  recipe=$(cd "$work/make" && env -u MAKEFLAGS -u MAKELEVEL make -n -f "$root/Makefile" run \
    ARGS="20 2 2001 17 00 13.97 1" | grep 'build/release/zenota ' || true)
  (cd "$work/make" && TERM=xterm script -qec "$recipe" /dev/null) >"$work/tty" </dev/null 2>&1 || true
  if [ -n "$recipe" ] && [ -s "$work/make/zenota.txt" ] && ! grep -q "$clear" "$work/tty"; then
    pass "make run on a terminal leaves the screen as it was"
  else
    fail "make run on a terminal clears the screen, or does not run the program: \`$recipe\`"
  fi
}

# The README's make line after a failure names the Makefile's line that
# runs the program.
make_failure() {
  line=$(sed -n 's/^make: \*\*\* \[Makefile:\([0-9]*\): run\] Error 201$/\1/p' README.md)
  if [ -n "$line" ] && sed -n "${line}p" Makefile | grep -q '^.@.*\./build/release/zenota \$(ARGS)$'; then
    pass "README: make's failure line names Makefile:$line, the run of the program"
  else
    fail "README: make's failure line names Makefile:${line:-?}, which is not the run of the program"
  fi
}

# The commands of the documents as typed into a POSIX shell: every line of a
# ``` or ```sh block of README.md and docs/*.md that begins with `zenota `
# (but not a synopsis with [...]) or `make run ARGS=`, and every `.B zenota
# ...` line of the manual page. Each must do what
# the program does with the words as written, quotes removed, when the
# shell runs it in a folder that holds a one-letter file (which an unquoted
# `?` matches) with FF set in the environment (which an unquoted `$FF`
# gives). A `?`, `*`, `[` or `$` outside apostrophes fails at once: `/?`
# would match one-letter names in the root folder.
shell_forms() {
  mkdir -p "$work/bin"
  ln -sf "$program" "$work/bin/zenota"
  {
    for doc in README.md docs/*.md; do
      awk -v doc="$doc" '
        /^```/ {
          if (inside) { inside = 0 } else { inside = 1; posix = ($0 == "```" || $0 == "```sh") }
          next
        }
        inside && posix && /^zenota / && !/\[/ { print doc "\t" $0 }
        inside && posix && /^make run ARGS=/ { sub(/  *#.*$/, ""); print doc "\t" $0 }
      ' "$doc"
    done
    sed -n 's/^\.B \(zenota .*\)$/\1/p' docs/zenota.1 | unescape | sed 's/^/docs\/zenota.1\t/'
  } >"$work/shell-forms"
  [ -s "$work/shell-forms" ] || fail "no shell examples found"
  while IFS="$(printf '\t')" read -r where line; do
    unquoted=$(printf '%s\n' "$line" | sed "s/'[^']*'//g")
    case $unquoted in
      *'?'* | *'*'* | *'['* | *'$'*)
        fail "$where: \`$line\` has a character that the shell expands outside apostrophes"
        continue
        ;;
    esac
    case $line in
      make*)
        # make turns $$ into $, the shell then reads \$ as $.
        words=$(printf '%s\n' "$line" | sed -e "s/^make run ARGS=//" -e "s/['\"]//g" -e 's/\\\$\$/$/g')
        recipe=$(cd "$work" && env -u MAKEFLAGS -u MAKELEVEL FF=7 sh -c \
          "make -n -f '$root/Makefile' ${line#make }" | sed -n 's/^TERM=dumb \.\/build\/release\/zenota//p')
        [ -n "$recipe" ] || { fail "$where: \`$line\`: make -n shows no run of the program"; continue; }
        typed="zenota$recipe"
        ;;
      *)
        words=$(printf '%s\n' "$line" | sed -e 's/^zenota//' -e "s/'//g")
        typed=$line
        ;;
    esac
    set -f
    # shellcheck disable=SC2086  # the words as written
    set -- $words
    set +f
    in_trap_folder direct "$program" "$@"
    in_trap_folder shell sh -c "$typed"
    same_as_direct shell "$where: \`$line\` in a POSIX shell" "$@"
  done <"$work/shell-forms"
}
# in_trap_folder NAME COMMAND...: runs the command in a new folder $work/NAME
# that holds the one-letter file `a`, with FF=7 and the program on PATH;
# standard output in $work/NAME.out, the status in $status_NAME.
in_trap_folder() {
  name=$1
  shift
  rm -rf "${work:?}/$name"
  mkdir "$work/$name"
  : >"$work/$name/a"
  code=0
  (cd "$work/$name" && FF=7 PATH="$work/bin:$PATH" exec "$@") >"$work/$name.out" 2>/dev/null </dev/null ||
    code=$?
  eval "status_$name=\$code"
}
# same_as_direct NAME TEXT WORD...: passes when the run in $work/NAME did
# what the run in $work/direct did with the words: the same status, output
# and files.
same_as_direct() {
  name=$1
  text=$2
  shift 2
  eval "code=\$status_$name"
  if [ "$status_direct" -eq "$code" ] && cmp -s "$work/direct.out" "$work/$name.out" &&
    diff -r "$work/direct" "$work/$name" >/dev/null; then
    pass "$text passes $*"
  else
    fail "$text does not pass $* (status $code, not $status_direct)"
  fi
}

# The examples for cmd.exe: every line of a ```bat block of README.md and
# docs/*.md and every line `    zenota.exe ...` of docs/windows/README.txt,
# run through `wine cmd /c` in a folder with zenota.exe and a one-letter
# file; each must do what the program here does with the words as written
# (cmd.exe passes apostrophes and $ on as they are). A line of README.txt
# that gives zenota.exe with a full path in quotes, `"C:\...\zenota.exe"
# ...`, is run as typed at the prompt, from a batch file beside zenota.exe
# in which the path is that folder's full path, `"%~dp0zenota.exe"`.
cmd_forms() {
  if [ -z "$windows_program" ]; then
    return 0
  fi
  if ! command -v wine >/dev/null 2>&1; then
    skipped=$((skipped + 1))
    echo "check-examples: skipped: no wine to run the cmd.exe examples"
    return 0
  fi
  {
    for doc in README.md docs/*.md; do
      awk -v doc="$doc" '
        /^```/ { inside = !inside; bat = inside && /^```bat/; next }
        bat && /^zenota\.exe / { print doc "\t" $0 }
      ' "$doc"
    done
    sed -n 's/^    \(zenota\.exe .*\)$/docs\/windows\/README.txt\t\1/p' docs/windows/README.txt
    sed -n 's/^    \("[A-Z]:\\[^"]*\\zenota\.exe" .*\)$/docs\/windows\/README.txt\t\1/p' \
      docs/windows/README.txt
  } >"$work/cmd-forms"
  [ -s "$work/cmd-forms" ] || fail "no cmd.exe examples found"
  while IFS="$(printf '\t')" read -r where line; do
    arguments=${line#zenota.exe}
    full_path=""
    case $line in
      '"'*) full_path=yes arguments=${line#\"*\\zenota.exe\"} ;;
    esac
    case $arguments in
      *"'"* | *'"'*)
        fail "$where: \`$line\` has quotes, which cmd.exe passes on as part of the argument"
        continue
        ;;
    esac
    set -f
    # shellcheck disable=SC2086  # the words as written
    set -- $arguments
    set +f
    in_trap_folder direct "$program" "$@"
    # zenota.exe (and the batch file) beside the table only while cmd.exe
    # runs it.
    if [ -n "$full_path" ]; then
      # shellcheck disable=SC2016  # expanded by the inner shell
      in_trap_folder cmd sh -c 'cp "$0" zenota.exe && printf "@\"%%~dp0zenota.exe\"%s\r\n" "$1" >run.bat &&
        wine cmd /c run.bat; code=$?; rm -f zenota.exe run.bat; exit $code' "$windows_program" "$arguments"
    else
      # shellcheck disable=SC2016  # expanded by the inner shell
      in_trap_folder cmd sh -c 'cp "$0" zenota.exe && wine cmd /c "$1"; code=$?; rm -f zenota.exe; exit $code' \
        "$windows_program" "$line"
    fi
    same_as_direct cmd "$where: \`$line\` in cmd.exe (wine)" "$@"
  done <"$work/cmd-forms"
}

# Every status that the program's code names (its failure numbers and the
# interrupt's status) has its row in the guide's table of failures, with the
# message as it prints the number (`Runtime error 005`), and its entry in
# the manual page's EXIT STATUS; so has 0 in the manual page, and 152 (a
# Windows drive that is not ready, which no constant names) in both.
failure_statuses() {
  numbers=$(grep -rhoE 'constexpr int k(Failure[A-Za-z]*|InterruptedStatus) = [0-9]+' src |
    sed 's/.*= //' | sort -un | tr '\n' ' ')
  [ -n "$numbers" ] || { fail "no failure numbers found in src/"; return 0; }
  sed -n '/^## When a run fails/,/^## /p' README.md >"$work/readme.failures"
  sed -n '/^\.SH EXIT STATUS/,/^\.S[SH] /p' docs/zenota.1 >"$work/man.failures"
  for number in $numbers 152; do
    row=$(grep "^| [^|]* | $number |" "$work/readme.failures" | head -n 1)
    message=$(printf 'Runtime error %03d at' "$number")
    case $row in
      '') fail "README: no row for status $number in \"When a run fails\"" ;;
      *"Runtime error"*)
        case $row in
          *"$message"*) pass "README: status $number has its row, with \`$message\`" ;;
          *) fail "README: the row of status $number does not show \`$message\`" ;;
        esac
        ;;
      *) pass "README: status $number has its row" ;;
    esac
  done
  for number in 0 $numbers; do
    if grep -q "^\.B $number\$" "$work/man.failures"; then
      pass "zenota.1: EXIT STATUS names $number"
    else
      fail "zenota.1: EXIT STATUS does not name $number"
    fi
  done
  if grep -qw 152 "$work/man.failures"; then
    pass "zenota.1: EXIT STATUS names 152"
  else
    fail "zenota.1: EXIT STATUS does not name 152"
  fi
}

transcripts
shell_forms
cmd_forms
worked_example
help_screen
versions
parameters
man_examples
failure_statuses
terminal
make_failure

echo "check-examples: $((checks - failures)) passed, $failures failed, $skipped skipped"
[ "$failures" -eq 0 ]
