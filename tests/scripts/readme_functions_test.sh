#!/usr/bin/env bash
# The README's table of the engine's functions is the engine's own registry as
# engine_print_functions_table prints it: a function added to the engine is a line added to the README.
#
#   readme_functions_test.sh README.md ENGINE_FUNCTION_TABLE
set -uo pipefail
readme=${1:?usage: readme_functions_test.sh README.md ENGINE_FUNCTION_TABLE}
table=${2:?usage: readme_functions_test.sh README.md ENGINE_FUNCTION_TABLE}
in_readme=$(sed -n '/^<!-- functions: /,/^<!-- end of functions -->/p' "$readme" | sed '1d;$d')
if ! diff <(printf '%s\n' "$in_readme") <("$table"); then
  echo "readme_functions_test: the table in $readme differs from $table's (above: < README," \
    "> the engine); put the engine's table between the README's two markers" >&2
  exit 1
fi
echo "readme_functions_test: the README's table is the engine's"
