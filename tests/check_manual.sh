#!/usr/bin/env bash
# Renders the manual page for a terminal, as man does; any warning of groff's
# fails the test, and so does any of mandoc's lint where mandoc is installed.
# Skipped (status 77) where groff is not installed.
#
#   check_manual.sh PAGE
set -u
if ! command -v groff > /dev/null; then
    echo "groff is not installed (apt-get install groff-base): the manual page is not checked"
    exit 77
fi
warnings=$(groff -man -Tutf8 -ww -z "$1" 2>&1)
status=$?
if [ $status -ne 0 ] || [ -n "$warnings" ]; then
    echo "groff (status $status) on $1:"
    echo "$warnings"
    exit 1
fi
if command -v mandoc > /dev/null; then
    lint=$(mandoc -T lint -W warning "$1" 2>&1)
    status=$?
    if [ $status -ne 0 ] || [ -n "$lint" ]; then
        echo "mandoc -T lint (status $status) on $1:"
        echo "$lint"
        exit 1
    fi
fi
