#!/usr/bin/env bash
# Runs ./scripts/install-deps, as the README's commands do, for a user who is not root and has
# no sudo, on a machine that lacks a package: it must install nothing and say what is missing
# and what the administrator can run, not fail on a missing sudo. The user, the package list
# and the locales are stand-ins on a PATH that holds nothing else.
# Usage: install_deps_without_root_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; echo "--- output of ./scripts/install-deps:"; cat "$work/out"; exit 1; }

mkdir "$work/bin"
for tool in bash grep; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
# A user of id 1000; every package installed but lmodern; the comma locale generated.
printf '#!/bin/sh\n[ "$1" = "-u" ] && echo 1000 && exit 0\nexit 1\n' >"$work/bin/id"
printf '#!/bin/sh\nfor last; do :; done\n[ "$last" = lmodern ] && exit 1\nprintf "install ok installed"\n' \
  >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho de_DE.utf8\n' >"$work/bin/locale"
chmod +x "$work/bin/id" "$work/bin/dpkg-query" "$work/bin/locale"

PATH="$work/bin" "$source_dir/scripts/install-deps" >"$work/out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "it ended with status $status, not 1"
grep -q "command not found" "$work/out" && fail "it ran a command the machine does not have"
grep -q "not root and has no sudo" "$work/out" || fail "it does not say why it installs nothing"
grep -q "Missing packages: lmodern$" "$work/out" || fail "it does not name the missing package"
grep -q "apt-get install --no-install-recommends lmodern" "$work/out" || fail "it does not give the command to run"
grep -q "localedef" "$work/out" && fail "it asks for a locale that is there"
echo "./scripts/install-deps said what it needs and installed nothing."
