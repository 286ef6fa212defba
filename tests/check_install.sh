#!/usr/bin/env bash
# Installs the build into a folder of its own, as `cmake --install` does for
# a user, checks that the program and its manual page are all it installs,
# and runs the installed program on the worked example.
#
#   check_install.sh CMAKE BUILD_DIR
set -u
cmake=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" > "$prefix/.log" 2>&1 || { cat "$prefix/.log"; exit 1; }
rm "$prefix/.log"

failed=0
expected='bin/tallimark
share/man/man1/tallimark.1'
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$expected" ]; then
    echo "installed files differ; expected, then installed:"
    echo "$expected"; echo "--"; echo "$installed"
    failed=1
fi
[ -x "$prefix/bin/tallimark" ] || { echo "bin/tallimark is not executable"; failed=1; }
cmp "$build/man/tallimark.1" "$prefix/share/man/man1/tallimark.1" || failed=1
bash "$here/check_transcript.sh" "$here/transcripts" worked_example 0 "$prefix/bin/tallimark" || failed=1
exit $failed
