#!/bin/bash
# Compiler launcher: runs the compiler through ccache (the first argument), and first leaves a checksum
# beside every precompiled header the command includes. ccache hashes that small file instead of the
# header itself, which with debug information is 160 MB and more and would be read in full for every
# file compiled. The checksum is written again whenever the header is newer than it.
set -e
ccache=$1
shift
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
    if [[ ${args[i]} == -include && ${args[i + 1]} == */cmake_pch.hxx ]]; then
        gch=${args[i + 1]}.gch
        if [[ -f $gch && ! ($gch.sum -nt $gch) ]]; then
            tmp=$(mktemp "$gch.sum.XXXXXX")
            sha256sum "$gch" | cut -d' ' -f1 >"$tmp"
            mv -f "$tmp" "$gch.sum"
        fi
    fi
done
export CCACHE_PCH_EXTSUM=true
exec "$ccache" "$@"
