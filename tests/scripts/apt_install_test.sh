#!/usr/bin/env bash
# scripts/apt-install against a stand-in apt: the index lists a version whose files the archive
# refuses. The install must set that version of the whole source aside, take the one before
# it, and say so; a failure that is not a refused file, or a refusal with nothing left to set
# aside, must fail naming it.
#   apt_install_test.sh SCRIPTS/apt-install
set -euo pipefail
script=$(realpath "$1")
# shellcheck source=tests/scripts/script_test_support.sh
. "$(dirname "$0")/script_test_support.sh"

mkdir -p "$scratch/bin" "$scratch/preferences.d"
# apt-get install refuses the newest LibreOffice until a preference sets it aside; with
# $REFUSE_ALWAYS it refuses whatever is asked; with $BROKEN it fails on a dependency.
cat >"$scratch/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "apt-get $*" >>"$APT_LOG"
if [ -n "${BROKEN:-}" ]; then
  echo "E: Unable to correct problems, you have held broken packages."
  exit 100
fi
if [ -n "${REFUSE_ALWAYS:-}" ] || ! grep -qx 'Pin: version 4:26.8.3.1-0+deb13u1' "$APT_PREFERENCES_DIR/corvatel-not-served" 2>/dev/null; then
  echo "Err:1 http://deb.debian.org/debian-security trixie-security/main amd64 libreoffice-core amd64 4:26.8.3.1-0+deb13u1"
  echo "  404  Not Found [IP: 151.101.2.132 80]"
  echo "E: Failed to fetch http://deb.debian.org/debian-security/pool/updates/main/libr/libreoffice/libreoffice-core_26.8.3.1-0%2bdeb13u1_amd64.deb  404  Not Found [IP: 151.101.2.132 80]"
  echo "E: Unable to fetch some archives, maybe run apt-get update or try with --fix-missing?"
  exit 100
fi
echo "Setting up libreoffice-calc-nogui (4:25.2.3-2+deb13u9) ..."
FAKE
cat >"$scratch/bin/apt-cache" <<'FAKE'
#!/usr/bin/env bash
case $1 in
  madison) echo " libreoffice-core | 4:26.8.3.1-0+deb13u1 | http://deb.debian.org/debian-security trixie-security/main amd64 Packages"
           echo " libreoffice-core | 4:25.2.3-2+deb13u9 | http://deb.debian.org/debian trixie/main amd64 Packages" ;;
  show) printf 'Package: libreoffice-core\nSource: libreoffice (4:26.8.3.1-0+deb13u1)\nVersion: 4:26.8.3.1-0+deb13u1\n' ;;
esac
FAKE
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH" APT_LOG="$scratch/apt.log" APT_PREFERENCES_DIR="$scratch/preferences.d"

run() { capture "$script" "$@"; }

run libreoffice-calc-nogui
[ $status -eq 0 ] || fail "the fallback ended with $status: $out"
grep -q 'apt-install: libreoffice-core 4:26.8.3.1-0+deb13u1 is listed but the archive does not serve it; setting aside libreoffice 4:26.8.3.1-0+deb13u1' <<<"$out" ||
  fail "the console does not say what was set aside: $out"
[ "$(cat "$scratch/preferences.d/corvatel-not-served")" = "Package: src:libreoffice
Pin: version 4:26.8.3.1-0+deb13u1
Pin-Priority: -1" ] || fail "the preference: $(cat "$scratch/preferences.d/corvatel-not-served")"
[ "$(grep -c 'install' "$APT_LOG")" = 2 ] || fail "apt-get install ran: $(cat "$APT_LOG")"

REFUSE_ALWAYS=1 run libreoffice-calc-nogui
[ $status -ne 0 ] || fail "a file refused with nothing left to set aside passed"
grep -q 'the archive refused libreoffice-core_26.8.3.1-0%2bdeb13u1_amd64.deb, and no earlier version is left to take' <<<"$out" ||
  fail "the refusal is not named: $out"

BROKEN=1 run libreoffice-calc-nogui
[ $status -ne 0 ] || fail "a broken dependency passed"
grep -q 'failed, and not for a file the archive refused' <<<"$out" || fail "the other failure: $out"

finish "apt-install: every fallback as expected"
