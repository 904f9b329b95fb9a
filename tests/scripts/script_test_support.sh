# Sourced by the tests of the project's shell scripts: a scratch folder removed at exit, a
# failure count, a command's output and status captured, and the verdict.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# capture COMMAND...: sets `out` (standard output and error) and `status`.
capture() {
  set +e
  out=$("$@" 2>&1)
  status=$?
  set -e
}

# finish MESSAGE: prints MESSAGE when nothing failed; exits 1 when something did.
finish() {
  [ $failures -eq 0 ] && echo "$1"
  exit $((failures > 0))
}
