# Installs, from Debian's packages, whatever a build needs that the machine
# lacks. Sourced by ./run and tests/run-all:
#
#   need_compiler                   the C++ compiler: $CXX, or any if unset
#   need_build_tool                 make (ninja where CMAKE_GENERATOR is Ninja)
#   need_command COMMAND PACKAGE    PACKAGE, where COMMAND is missing
#   need_header HEADER PACKAGE WHAT PACKAGE, where no include folder has HEADER
#   need_library LIBRARY PACKAGE    PACKAGE, where the dynamic linker finds no
#                                   LIBRARY (a file name, libz.so.1)
#   install_needed                  installs what is missing, or stops
#
# When nothing is missing, nothing is installed and apt-get is not run. Where
# something is, it is installed as root or through sudo; without either, or
# without Debian's apt-get, the script stops with one message naming what to
# install.
#
# With INSTALL_NEEDS_TO naming a file, install_needed installs nothing: it
# adds the packages missing to that file, one a line, and ends the script
# with status 100. .ci/run asks each of its steps so, then installs what all
# of them lack in one transaction.

needed_packages=()
needed_things=()

# need "PACKAGE..." WHAT: WHAT is missing, and the packages named provide it.
need() {
    local package
    for package in $1; do needed_packages+=("$package"); done
    needed_things+=("$2")
}

need_command() {
    command -v "$1" > /dev/null 2>&1 || need "$2" "$1"
}

need_header() {
    local folder
    for folder in /usr/include /usr/local/include /opt/homebrew/include; do
        [ -f "$folder/$1" ] && return 0
    done
    need "$2" "$3"
}

need_library() {
    local known
    known=$(PATH=$PATH:/sbin:/usr/sbin ldconfig -p 2> /dev/null) || true
    case $known in
        *[[:space:]]"$1 ("*) ;;
        *) need "$2" "$1" ;;
    esac
}

need_compiler() {
    if [ -z "${CXX:-}" ]; then
        command -v c++ > /dev/null 2>&1 || command -v g++ > /dev/null 2>&1 ||
            command -v clang++ > /dev/null 2>&1 || need g++ "a C++ compiler"
        return 0
    fi
    local compiler=${CXX%% *}
    command -v "$compiler" > /dev/null 2>&1 && return 0
    local name=${compiler#/usr/bin/} package
    case $name in
        g++ | c++) package=g++ ;;
        g++-[0-9] | g++-[0-9][0-9]) package=$name ;;
        clang++) package=clang ;;
        clang++-[0-9] | clang++-[0-9][0-9]) package=clang-${name#clang++-} ;;
        *)
            echo "${0##*/}: the compiler CXX=$CXX is missing, and no package is known for it: install it, or choose g++ or clang++" >&2
            exit 1
            ;;
    esac
    need "$package" "$compiler"
}

need_build_tool() {
    case ${CMAKE_GENERATOR:-} in
        *Ninja*) need_command ninja ninja-build ;;
        *) need_command make make ;;
    esac
}

install_needed() {
    if [ -n "${INSTALL_NEEDS_TO:-}" ]; then
        [ ${#needed_packages[@]} -eq 0 ] || printf '%s\n' "${needed_packages[@]}" >> "$INSTALL_NEEDS_TO"
        exit 100
    fi
    [ ${#needed_packages[@]} -gt 0 ] || return 0
    local me=${0##*/} packages="${needed_packages[*]}" things thing
    # Termux has an apt-get of its own, for its own packages, without root.
    if ! command -v apt-get > /dev/null 2>&1 || [ -n "${TERMUX_VERSION:-}" ]; then
        things=${needed_things[0]}
        for thing in "${needed_things[@]:1}"; do things="$things, $thing"; done
        echo "$me: missing $things; this machine has no Debian apt-get to install them: install them with its own package manager (on macOS: the Xcode command-line tools with xcode-select --install, then brew install cmake; in Termux on Android: pkg install clang cmake make), then run this again" >&2
        exit 1
    fi
    local sudo=
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo > /dev/null 2>&1; then
            echo "$me: missing packages: $packages; this user is not root and has no sudo: install them as root with apt-get install $packages, then run this again" >&2
            exit 1
        fi
        sudo=sudo
    fi
    echo "$me: installing $packages"
    # Nothing of this may read the standard input, which belongs to the program.
    if ! $sudo env DEBIAN_FRONTEND=noninteractive sh -c \
        'apt-get update -qq && apt-get install -y -qq --no-install-recommends "$@"' \
        apt-get "${needed_packages[@]}" < /dev/null > /dev/null; then
        echo "$me: could not install $packages: install them as root with apt-get install $packages, then run this again" >&2
        exit 1
    fi
}
