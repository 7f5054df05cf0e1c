#!/usr/bin/env bash
# Runs a test program whole under a locale (LC_ALL), as a user of that locale runs the
# application. Exits 77, which CTest reports as skipped, when the machine lacks the locale
# (scripts/install-deps generates de_DE.UTF-8).
# Usage: run_under_locale.sh LOCALE PROGRAM [ARGUMENTS...]
set -uo pipefail
wanted=$1
shift
normalised=$(echo "$wanted" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
if ! locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/' | grep -qx "$normalised"; then
  echo "SKIPPED: no locale $wanted on this machine (scripts/install-deps generates it)"
  exit 77
fi
LC_ALL=$wanted LANG=$wanted exec "$@"
