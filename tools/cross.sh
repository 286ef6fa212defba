# Builds for another processor with Debian's cross compilers, and runs what
# is built there under Debian's qemu-user-static (no binfmt registration is
# needed: CMake and CTest put the emulator in front). Sourced by scripts:
#
#   . tools/cross.sh
#   need_cross ARCH                 registers with tools/install-missing.sh's
#                                   need what building for ARCH lacks; then
#                                   call install_needed
#   cross_cmake_arguments ARCH      prints the cmake arguments for ARCH, one
#                                   a line
#   need_musl ARCH                  registers musl for ARCH (Debian's
#                                   musl-dev of ARCH's Debian architecture,
#                                   which dpkg is given where it lacks it),
#                                   for a build with -DSTATIC_MUSL=ON
#
# ARCH is one of x86_64 aarch64 armhf i686 s390x. For the machine's own
# processor both do nothing: its build is the native one. need_cross stops
# the script for any other ARCH. For example:
#
#   need_cross s390x; install_needed
#   mapfile -t arguments < <(cross_cmake_arguments s390x)
#   cmake -S . -B build-s390x "${arguments[@]}"
#
# The program is linked statically on Linux, so it runs under
# qemu-ARCH-static as it is; the emulator is given the target's own library
# folder, so that dynamically linked test programs run too.

declare -F need > /dev/null || . "$(dirname "${BASH_SOURCE[0]}")/install-missing.sh"

cross_architectures="x86_64 aarch64 armhf i686 s390x"

# cross_target ARCH: sets cross_triplet, cross_package (Debian's cross
# compiler), cross_processor (CMAKE_SYSTEM_PROCESSOR), cross_qemu (the
# emulator's name), cross_debian (Debian's architecture) and cross_musl
# (musl's folders' name, as in /usr/lib/x86_64-linux-musl); returns 1 for an
# unknown ARCH.
cross_target() {
    case $1 in
        x86_64) cross_triplet=x86_64-linux-gnu cross_package=g++-x86-64-linux-gnu
                cross_processor=x86_64 cross_qemu=qemu-x86_64-static
                cross_debian=amd64 cross_musl=x86_64-linux-musl ;;
        aarch64) cross_triplet=aarch64-linux-gnu cross_package=g++-aarch64-linux-gnu
                 cross_processor=aarch64 cross_qemu=qemu-aarch64-static
                 cross_debian=arm64 cross_musl=aarch64-linux-musl ;;
        armhf) cross_triplet=arm-linux-gnueabihf cross_package=g++-arm-linux-gnueabihf
               cross_processor=armv7l cross_qemu=qemu-arm-static
               cross_debian=armhf cross_musl=arm-linux-musleabihf ;;
        i686) cross_triplet=i686-linux-gnu cross_package=g++-i686-linux-gnu
              cross_processor=i686 cross_qemu=qemu-i386-static
              cross_debian=i386 cross_musl=i386-linux-musl ;;
        s390x) cross_triplet=s390x-linux-gnu cross_package=g++-s390x-linux-gnu
               cross_processor=s390x cross_qemu=qemu-s390x-static
               cross_debian=s390x cross_musl=s390x-linux-musl ;;
        *) echo "${0##*/}: unknown architecture '$1'; known: $cross_architectures" >&2
           return 1 ;;
    esac
}

# cross_native ARCH: whether ARCH is this machine's own processor.
cross_native() {
    local machine
    machine=$(uname -m)
    case $machine in
        armv7* | armv8l) machine=armhf ;;
        i?86) machine=i686 ;;
    esac
    [ "$(uname -s)" = Linux ] && [ "$machine" = "$1" ]
}

need_cross() {
    cross_target "$1" || exit 1
    cross_native "$1" && return 0
    need_command "$cross_triplet-g++" "$cross_package"
    need_command "$cross_qemu" qemu-user-static
}

# need_debian_architecture ARCH: dpkg is given the Debian architecture ARCH
# where it has it not, so that packages of it can be installed (an apt-get
# update, which install_needed runs, then fetches their lists).
need_debian_architecture() {
    command -v dpkg > /dev/null 2>&1 || return 0  # install_needed says what to do
    [ "$(dpkg --print-architecture)" = "$1" ] && return 0
    dpkg --print-foreign-architectures | grep -qx "$1" && return 0
    echo "${0##*/}: adding the $1 architecture to dpkg"
    local sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo dpkg --add-architecture "$1"
}

need_musl() {
    cross_target "$1" || exit 1
    [ -f "/usr/lib/$cross_musl/musl-gcc.specs" ] && return 0
    need_debian_architecture "$cross_debian"
    need "musl-dev:$cross_debian" "musl for $1 (/usr/lib/$cross_musl)"
}

cross_cmake_arguments() {
    cross_target "$1" || return 1
    cross_native "$1" && return 0
    # The target's libraries, where the dynamically linked tests find them.
    local sysroot=/usr/$cross_triplet
    # The C compiler is named for GoogleTest, which enables C; a build
    # without it need not hear that it went unused.
    printf '%s\n' \
        --no-warn-unused-cli \
        -DCMAKE_SYSTEM_NAME=Linux \
        -DCMAKE_SYSTEM_PROCESSOR="$cross_processor" \
        -DCMAKE_CXX_COMPILER="$cross_triplet-g++" \
        -DCMAKE_C_COMPILER="$cross_triplet-gcc" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$cross_qemu;-L;$sysroot"
}
