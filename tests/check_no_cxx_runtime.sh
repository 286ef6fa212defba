#!/usr/bin/env bash
# Links the program from its compiled objects with the C library alone, with
# no C++ runtime library (neither libstdc++ nor libc++ and its ABI library),
# and runs the worked example with what it linked. The program uses no heap,
# exceptions, RTTI or guarded statics, so that it links as it is against any
# C library.
#
#   check_no_cxx_runtime.sh TRANSCRIPTS PROGRAM LINK_COMMAND... -- [EMULATOR...]
#
# LINK_COMMAND is the compiler driver that links no C++ runtime library, its
# flags and the objects and libraries; PROGRAM is where it writes the program.
set -u
transcripts=$1 program=$2
shift 2
link=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    link+=("$1")
    shift
done
[ $# -gt 0 ] && shift  # the --
if ! "${link[@]}" -o "$program"; then
    echo "The program's objects do not link without the C++ runtime library (above: what they need of it)."
    exit 1
fi
exec bash "$(dirname "$0")/check_transcript.sh" "$transcripts" worked_example 0 "$@" "$program"
