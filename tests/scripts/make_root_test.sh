#!/usr/bin/env bash
# scripts/make-root against a stand-in mmdebstrap whose archive refuses a listed version: the
# root must be made with that version set aside (a preference inside the root, written by the
# setup hook mmdebstrap is given), and the console must say so; a refusal with nothing left to
# set aside, or a failure that is not a refused file, must fail naming it and leave no root.
#   make_root_test.sh SCRIPTS/make-root
set -euo pipefail
script=$(realpath "$1")
# shellcheck source=tests/scripts/script_test_support.sh
. "$(dirname "$0")/script_test_support.sh"

mkdir -p "$scratch/bin"
# mmdebstrap runs its setup hooks on the root, then refuses ca-certificates 20230311+deb12u1
# unless a preference there sets it aside; with $REFUSE_ALWAYS it refuses whatever is set
# aside; with $BROKEN it fails on a dependency.
cat >"$scratch/bin/mmdebstrap" <<'FAKE'
#!/usr/bin/env bash
echo "mmdebstrap $*" >>"$MM_LOG"
hooks=() target=""
for arg in "$@"; do
  case $arg in
    --setup-hook=*) hooks+=("${arg#--setup-hook=}") ;;
    -*) ;;
    *) [ -n "$target" ] || { [ "$arg" = bookworm ] && target=next; continue; }
       [ "$target" = next ] && target=$arg ;;
  esac
done
mkdir -p "$target/usr/bin"
for hook in "${hooks[@]}"; do sh -c "$hook" hook "$target"; done
if [ -n "${BROKEN:-}" ]; then
  echo "E: Unable to correct problems, you have held broken packages."
  exit 1
fi
pins="$target/etc/apt/preferences.d/corvatel-not-served"
if [ -n "${REFUSE_ALWAYS:-}" ] || ! grep -qx 'Pin: version 20230311+deb12u1' "$pins" 2>/dev/null; then
  echo "E: Failed to fetch http://deb.debian.org/debian/pool/main/c/ca-certificates/ca-certificates_20230311%2bdeb12u1_all.deb  404  Not Found [IP: 151.101.2.132 80]"
  echo "E: mmdebstrap failed to run"
  exit 1
fi
touch "$target/usr/bin/apt-get"
FAKE
# unshare runs the command it is given, without a namespace.
cat >"$scratch/bin/unshare" <<'FAKE'
#!/usr/bin/env bash
while [[ $1 == --* ]]; do shift; [[ $1 == private ]] && shift; done
exec "$@"
FAKE
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH" MM_LOG="$scratch/mm.log"

capture "$script" bookworm "$scratch/root" ca-certificates,passwd
[ $status -eq 0 ] || fail "the fallback ended with $status: $out"
grep -q 'make-root: ca-certificates 20230311+deb12u1 is listed but the archive does not serve it; setting it aside' <<<"$out" ||
  fail "the console does not say what was set aside: $out"
[ -f "$scratch/root/usr/bin/apt-get" ] || fail "no root made"
[ "$(cat "$scratch/root/etc/apt/preferences.d/corvatel-not-served")" = "Package: ca-certificates
Pin: version 20230311+deb12u1
Pin-Priority: -1

Package: ca-certificates
Pin: version *:20230311+deb12u1
Pin-Priority: -1" ] || fail "the preference in the root: $(cat "$scratch/root/etc/apt/preferences.d/corvatel-not-served")"
[ "$(grep -c 'mmdebstrap' "$MM_LOG")" = 2 ] || fail "mmdebstrap ran: $(cat "$MM_LOG")"
grep -q -- '--include=ca-certificates,passwd' "$MM_LOG" || fail "the packages were not asked for: $(cat "$MM_LOG")"

for case in REFUSE_ALWAYS BROKEN; do
  rm -rf "$scratch/failed"
  capture env "$case=1" "$script" bookworm "$scratch/failed"
  [ $status -ne 0 ] || fail "$case passed"
  [ ! -e "$scratch/failed" ] && [ ! -e "$scratch/failed.new" ] || fail "$case left a root behind"
done
REFUSE_ALWAYS=1 capture "$script" bookworm "$scratch/failed"
grep -q 'the archive refused ca-certificates_20230311%2bdeb12u1_all.deb, and no earlier version is left to take' <<<"$out" ||
  fail "the refusal is not named: $out"
BROKEN=1 capture "$script" bookworm "$scratch/failed"
grep -q 'failed, and not for a file the archive refused' <<<"$out" || fail "the other failure: $out"

finish "make-root: every fallback as expected"
