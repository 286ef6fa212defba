#!/usr/bin/env bash
# Runs the program with a transcript's answers as standard input and compares
# its whole standard output, byte for byte, and its exit status with the
# expected ones. Nothing may be written to standard error.
#
#   check_transcript.sh DIR NAME STATUS PROGRAM [ARG...]
#
# With LINE_END=crlf every line feed of the expected output is expected as a
# carriage return and a line feed, as a Windows console program writes it.
set -u
dir=$1 name=$2 expected_status=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "${LINE_END:-lf}" = crlf ]; then
    sed 's/$/\r/' "$dir/$name.out" > "$work/expected"
else
    cp "$dir/$name.out" "$work/expected"
fi

"$@" < "$dir/$name.in" > "$work/actual" 2> "$work/errors"
status=$?

failed=0
if ! cmp -s "$work/expected" "$work/actual"; then
    echo "$name: standard output differs from $name.out (expected first, as cat -A shows it):"
    diff <(cat -A "$work/expected") <(cat -A "$work/actual")
    failed=1
fi
if [ "$status" != "$expected_status" ]; then
    echo "$name: exit status $status, expected $expected_status"
    failed=1
fi
if [ -s "$work/errors" ]; then
    echo "$name: wrote to standard error:"
    head -c 2000 "$work/errors"
    failed=1
fi
exit $failed
