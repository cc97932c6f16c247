# The checks the script tests share (sourced): each failed check is told and counted, and
# finish_checks ends the test with the count.
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

expect_eq() {  # what, expected, actual
  [ "$2" = "$3" ] || fail "$1: expected [$2], found [$3]"
}

expect_match() {  # what, extended regex, text
  grep -Eq -- "$2" <<<"$3" || fail "$1: no line matching [$2] in:
$3"
}

finish_checks() {  # name of the test
  if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "$1: all checks passed"
}
