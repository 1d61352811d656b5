# Sourced by the reproducibility checks (package-reproducible.sh,
# windows-reproducible.sh), which define fail MESSAGE first.
#
# build_two_exports TOP COMMAND: exports the last commit twice with
# `git archive` into TOP/first and TOP/second (no .git, every file dated by
# the commit) and runs COMMAND with sh in each, the second time in another
# time zone and locale, without the caller's SOURCE_DATE_EPOCH or make's
# variables: the date comes from the export. The log of each build is
# TOP/<copy>/build.log. Sets commit. Uncommitted changes are not part of it.
build_two_exports() {
  top=$1
  command=$2
  commit=$(git rev-parse --verify HEAD 2>/dev/null) || fail "not a git checkout with a commit"
  rm -rf "$top"
  for copy in first second; do
    mkdir -p "$top/$copy"
    git archive --format=tar "$commit" | tar -x -C "$top/$copy"
    case $copy in
      first) environment="TZ=UTC LC_ALL=C" ;;
      second) environment="TZ=Pacific/Kiritimati LC_ALL=C.UTF-8" ;;
    esac
    echo "building $commit in $top/$copy ($environment)"
    # shellcheck disable=SC2086  # the environment is meant to split into words
    (cd "$top/$copy" && env -u SOURCE_DATE_EPOCH -u MAKEFLAGS -u MAKELEVEL $environment \
      sh -c "$command" >build.log 2>&1) ||
      { tail -n 30 "$top/$copy/build.log" >&2; fail "the build in $top/$copy"; }
  done
}

# same_bytes_or_fail FIRST SECOND LIST WHAT: fails, after listing each file
# with the command LIST, unless the two builds' files are the same bytes.
same_bytes_or_fail() {
  if ! cmp "$1" "$2"; then
    for built in "$1" "$2"; do
      echo "$built:" >&2
      # shellcheck disable=SC2086  # the command is meant to split into words
      $3 "$built" >&2
    done
    fail "two builds of $commit gave different $4"
  fi
}

# the_one PATTERN: the one file that the pattern names; fails for none or
# several.
the_one() {
  # shellcheck disable=SC2086  # the pattern is meant to expand
  set -- $1
  [ $# -eq 1 ] && [ -f "$1" ] || fail "not exactly one file: $*"
  printf '%s\n' "$1"
}
