#!/usr/bin/env bash
# scripts/windows-deps against a stand-in apt: an index that lists versions the archive does not
# serve. The script must fall back to a version that downloads, say which and why on the
# console and in SOURCES.txt, and name what it tried when nothing downloads.
#   windows_deps_test.sh SCRIPTS/windows-deps
set -euo pipefail
script=$(realpath "$1")
# shellcheck source=tests/scripts/script_test_support.sh
. "$(dirname "$0")/script_test_support.sh"

# The stand-in apt-cache lists $OFFERED_<package> (spaces between versions); the stand-in
# apt-get serves only $SERVED_<package>, and answers anything else as the archive answers a
# file it lacks. Every download asked for is logged.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/apt-cache" <<'FAKE'
#!/usr/bin/env bash
[ "$1" = showsrc ] || exit 100
var="OFFERED_${2//-/_}"
for v in ${!var:-}; do printf 'Package: %s\nVersion: %s\n\n' "$2" "$v"; done
FAKE
cat >"$scratch/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
for arg; do case $arg in *=*) request=$arg ;; esac; done
package=${request%%=*} version=${request#*=}
echo "$package $version" >>"$APT_LOG"
var="SERVED_${package//-/_}"
for v in ${!var:-}; do
  if [ "$v" = "$version" ]; then
    plain=${version#*:}
    echo "Format: 3.0 (quilt)" >"${package}_${plain}.dsc"
    echo tarball >"${package}_${plain%-*}.orig.tar.xz"
    exit 0
  fi
done
# A tarball 404 after the .dsc came: a half download that must not count.
echo "Format: 3.0 (quilt)" >"${package}_${version#*:}.dsc"
echo "E: Failed to fetch http://deb.debian.org/debian/pool/main/x/$package/${package}_${version#*:}.orig.tar.xz  404  Not Found [IP: 151.101.2.132 80]" >&2
exit 100
FAKE
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH" APT_LOG="$scratch/apt.log"

run() { capture "$script" --fetch-only --only "$2" "$1"; }  # DEPS PACKAGES

# tzdata follows the release: the newest listed is not served, the one before is taken.
export OFFERED_tzdata="2025c-0+deb12u1 2026f-0+deb12u1 2026b-0+deb12u1"
export SERVED_tzdata="2026b-0+deb12u1 2025c-0+deb12u1"
# A pinned revision listed but not served, a newer revision of the same upstream served, and a
# newer upstream version that must not be taken.
export OFFERED_libzip="1.7.3-1 1.7.3-1+deb12u1 1.9.2-1"
export SERVED_libzip="1.7.3-1+deb12u1 1.9.2-1"
# An epoch, and a pinned version that downloads.
export OFFERED_zlib="1:1.2.13.dfsg-1 1:1.2.13.dfsg-1+deb12u1"
export SERVED_zlib="1:1.2.13.dfsg-1 1:1.2.13.dfsg-1+deb12u1"
deps=$scratch/deps
run "$deps" tzdata,libzip,zlib
[ $status -eq 0 ] || fail "the fallbacks ended with $status: $out"
sources=$deps/prefix/SOURCES.txt
grep -q '^tzdata 2026b-0+deb12u1 .*newest listed version that downloads; not served: 2026f-0+deb12u1$' "$sources" ||
  fail "tzdata: $(cat "$sources")"
grep -q '^libzip 1.7.3-1+deb12u1 .*newest revision of the pinned upstream version that downloads; not served: 1.7.3-1$' "$sources" ||
  fail "libzip: $(cat "$sources")"
grep -q '^zlib 1:1.2.13.dfsg-1 .*: the pinned version$' "$sources" || fail "zlib: $(cat "$sources")"
grep -q 'tzdata 2026f-0+deb12u1 is listed but could not be downloaded (E: Failed to fetch .*404  Not Found' <<<"$out" ||
  fail "the console does not say what was not served: $out"
grep -q 'tzdata 2026b-0+deb12u1: the newest listed version that downloads' <<<"$out" ||
  fail "the console does not say what was taken: $out"
ls "$deps/sources" | grep -q '2026f' && fail "a half download was kept: $(ls "$deps/sources")"
[ -f "$deps/sources/tzdata_2026b-0+deb12u1.dsc" ] || fail "tzdata 2026b was not kept"

# A second run downloads nothing it has; the newest is asked for again (it may be served now).
: >"$APT_LOG"
run "$deps" tzdata,libzip
[ $status -eq 0 ] || fail "the second run ended with $status: $out"
[ "$(sort "$APT_LOG" | tr '\n' ';')" = "libzip 1.7.3-1;tzdata 2026f-0+deb12u1;" ] ||
  fail "the second run asked for: $(tr '\n' ';' <"$APT_LOG")"
grep -q '^zlib 1:1.2.13.dfsg-1 ' "$sources" || fail "--only dropped another package's line"

# Nothing served: the failure names the package, the versions tried and what the index lists.
export SERVED_libzip="1.9.2-1"
run "$scratch/none" libzip
[ $status -ne 0 ] || fail "a package with nothing served succeeded"
grep -q 'cannot download the source of libzip: tried the pinned 1.7.3-1 and every other revision of its upstream version: 1.7.3-1 1.7.3-1+deb12u1; the index lists only: 1.7.3-1 1.7.3-1+deb12u1 1.9.2-1' <<<"$out" ||
  fail "the failure does not name what was tried: $out"
export SERVED_tzdata=""
run "$scratch/none" tzdata
[ $status -ne 0 ] || fail "tzdata with nothing served succeeded"
grep -q 'tried every listed version, newest first: 2026f-0+deb12u1 2026b-0+deb12u1 2025c-0+deb12u1' <<<"$out" ||
  fail "the tzdata failure does not name what was tried: $out"

finish "windows-deps: every fallback as expected"
