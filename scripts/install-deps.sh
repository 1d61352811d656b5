#!/bin/sh
# Makes sure that what the Debian/Ubuntu packages given as arguments provide
# is there.
#
# With dpkg and apt-get: installs those of the packages that are missing,
# through sudo when not root.
#
# Without them (another system, or a PATH without Debian's tools): checks
# for the commands those packages bring instead, and fails only for what is
# really missing, naming it. Libraries are not looked for here: the
# configure step finds them or stops, naming the one it did not find.
#
#   sh scripts/install-deps.sh PACKAGE...
set -eu

have() { command -v "$1" >/dev/null 2>&1; }

# The commands a package provides that the build uses; nothing for a
# library (found by CMake) or for the locale data (the locale test makes its
# own when it can).
commands_of() {
  case $1 in
    g++) echo "c++|g++|clang++" ;;
    make | cmake | git | file | lintian) echo "$1" ;;
    clang-14) echo clang++-14 ;;
    clang-16) echo clang++-16 ;;
    clang-tidy-14) echo "clang-tidy-14 run-clang-tidy-14" ;;
    dpkg-dev) echo "dpkg-buildflags dpkg-shlibdeps" ;;
    g++-aarch64-linux-gnu | g++-arm-linux-gnueabihf | g++-s390x-linux-gnu) echo "${1#g++-}-g++" ;;
    qemu-user-static) echo "qemu-aarch64-static qemu-arm-static qemu-s390x-static" ;;
    man-db) echo man ;;
    npm) echo npm ;;
    emscripten) echo "emcc emcmake" ;;
    chromium) echo chromium ;;
    firefox-esr) echo "firefox-esr|firefox" ;;
    webkit2gtk-driver) echo WebKitWebDriver ;;
    xvfb) echo Xvfb ;;
    poppler-utils) echo pdftotext ;;
    groff-base) echo groff ;;
    *) echo "" ;;
  esac
}

if ! have dpkg-query || ! have apt-get; then
  missing=""
  for pkg in "$@"; do
    for alternatives in $(commands_of "$pkg"); do
      found=""
      for command in $(echo "$alternatives" | tr '|' ' '); do
        if have "$command"; then
          found=yes
          break
        fi
      done
      if [ -z "$found" ]; then
        case $alternatives in
          *'|'*) what="a C++ compiler: $(echo "$alternatives" | sed 's/|/, /g')" ;;
          *) what=$alternatives ;;
        esac
        missing="$missing
  $what (Debian package $pkg)"
      fi
    done
  done
  if [ -n "$missing" ]; then
    echo "Missing (no dpkg and apt-get here to install them):$missing" >&2
    echo "Install them with your system's package manager, then run make again." >&2
    exit 1
  fi
  exit 0
fi

# npm comes with node from other sources (NodeSource's nodejs package brings
# its own npm and conflicts with Debian's): Debian's npm only where there is
# no npm at all.
missing=""
for pkg in "$@"; do
  if [ "$pkg" = npm ] && have npm; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $pkg"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif have sudo; then
  as_root="sudo"
else
  echo "Missing packages:$missing; run as root: apt-get install$missing" >&2
  exit 1
fi

# A package of another architecture (libc6:arm64, for dpkg-shlibdeps on a
# cross-built program) needs that architecture known to dpkg first.
for pkg in $missing; do
  case $pkg in
    *:*)
      arch=${pkg#*:}
      if [ "$arch" != "$(dpkg --print-architecture)" ] &&
        ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        echo "Adding the architecture $arch to dpkg"
        $as_root dpkg --add-architecture "$arch"
      fi
      ;;
  esac
done

# Another package manager may be at work (an unattended upgrade on a fresh
# machine, another make): it holds dpkg's lock and apt's lists lock, and a
# plain apt-get fails at once. apt-get install waits for dpkg's lock itself
# for up to LOCK_WAIT_SECONDS (DPkg::Lock::Timeout); apt-get update has no
# such wait for the lists lock, so it is tried again every few seconds for
# as long. Either way the wait is said once.
LOCK_WAIT_SECONDS=300
LOCK_RETRY_SECONDS=5
said_waiting=""
say_waiting() {
  if [ -z "$said_waiting" ]; then
    echo "Waiting for another package manager to finish ($1), at most $LOCK_WAIT_SECONDS s" >&2
    said_waiting=yes
  fi
}

# True while another process holds the lock file $1 (apt and dpkg lock
# theirs with fcntl, which a non-blocking flock of the same file does not
# see, so the holder is asked for with fuser where there is one).
lock_held() {
  [ -e "$1" ] && have fuser && $as_root fuser "$1" >/dev/null 2>&1
}

update_package_lists() {
  waited=0
  while :; do
    if errors=$($as_root apt-get update -qq 2>&1 >/dev/null); then
      [ -z "$errors" ] || printf '%s\n' "$errors" >&2  # warnings
      return 0
    fi
    case $errors in
      *"Could not get lock"*) ;;
      *)
        printf '%s\n' "$errors" >&2
        return 1
        ;;
    esac
    if [ "$waited" -ge "$LOCK_WAIT_SECONDS" ]; then
      printf '%s\n' "$errors" >&2
      return 1
    fi
    say_waiting "apt-get update"
    sleep "$LOCK_RETRY_SECONDS"
    waited=$((waited + LOCK_RETRY_SECONDS))
  done
}

echo "Installing:$missing"
update_package_lists
if lock_held /var/lib/dpkg/lock-frontend || lock_held /var/lib/dpkg/lock; then
  say_waiting "dpkg"
fi
# `env` sets the variable for apt-get itself, also behind sudo, which would
# otherwise drop it from the environment.
# shellcheck disable=SC2086  # the list is meant to split into words
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout="$LOCK_WAIT_SECONDS" $missing
