#!/usr/bin/env bash
# Checks an installed tree the way its users meet it:
#   tests/install_check.sh PREFIX WORK_DIR REFERENCE_TAVO
# - include/ holds only the project's own folder, every header included by an
#   installed header is installed too, and no other (the library's own
#   headers stay home);
# - the license is installed where the pkg-config module says;
# - a shared library carries a versioned soname that names an installed file;
# - the example consumer builds and runs through the CMake package and through
#   pkg-config (warnings as errors);
# - the installed TAVO and quiddoc run without LD_LIBRARY_PATH and dump the
#   sample as REFERENCE_TAVO does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(cd "$1" && pwd)
work=$2
reference_tavo=$3
sample="$root/examples/catalog.xml"
mkdir -p "$work"

fail() {
  echo "install check ($prefix): $*" >&2
  exit 1
}

# ---- headers
[ "$(ls "$prefix/include")" = Quiddoc ] || fail "include/ holds more than the project's folder: $(ls "$prefix/include" | tr '\n' ' ')"
include_root="$prefix/include/Quiddoc"
[ -f "$include_root/quiddoc/Quiddoc.h" ] || fail "quiddoc/Quiddoc.h is not below include/Quiddoc"
while IFS= read -r header; do
  while IFS= read -r included; do
    [ -f "$include_root/$included" ] || [ -f "$(dirname "$header")/$included" ] ||
      fail "${header#"$include_root"/} includes \"$included\", which is not installed"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$header")
done < <(find "$include_root" -type f)
# Only what a program sees is installed: the headers that the chief header
# (and the lint entry point and the zlib coder's header) include, directly or through others.
declare -A reached=()
pending=(quiddoc/Quiddoc.h quiddoc/lint/Lint.h binxml/zlib/ZlibCoder.h)
while ((${#pending[@]})); do
  header=${pending[-1]}
  unset 'pending[-1]'
  [ -z "${reached[$header]:-}" ] && [ -f "$include_root/$header" ] || continue
  reached[$header]=1
  while IFS= read -r included; do pending+=("$included"); done < <(
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$include_root/$header")
done
while IFS= read -r header; do
  [ -n "${reached[${header#"$include_root"/}]:-}" ] || fail "${header#"$include_root"/} is installed, but no public header includes it"
done < <(find "$include_root" -type f)

# ---- pkg-config modules, license, library
pc=$(find "$prefix" -name quiddoc.pc -path '*/pkgconfig/*' | head -n 1)
[ -n "$pc" ] || fail "quiddoc.pc is not installed"
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$pc")
pkg-config --exists quiddoc-zlib || fail "the quiddoc-zlib module is not usable: $(pkg-config --print-errors --exists quiddoc-zlib 2>&1)"
docdir=$(pkg-config --variable=docdir quiddoc)
[ -f "$docdir/LICENSE" ] || fail "no LICENSE in $docdir"
libdir=$(pkg-config --variable=libdir quiddoc)
if [ -e "$libdir/libquiddoc.so" ]; then
  for lib in libquiddoc libquiddoc_zlib; do
    soname=$(readelf -d "$libdir/$lib.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    case "$soname" in
      "$lib".so.[0-9]*) ;;
      *) fail "$lib.so has no versioned soname (\"$soname\")" ;;
    esac
    [ -e "$libdir/$soname" ] || fail "$lib.so names $soname, which is not installed"
  done
else
  [ -f "$libdir/libquiddoc.a" ] || fail "neither libquiddoc.so nor libquiddoc.a in $libdir"
fi

# ---- consumers
cmake -S "$root/examples/consumer" -B "$work/cmake-consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-consumer" >/dev/null
"$work/cmake-consumer/consumer"
mkdir -p "$work/pkg-config-consumer"
make -s -C "$work/pkg-config-consumer" -f "$root/examples/consumer/Makefile" CXXFLAGS="-Wall -Wextra -Werror"
LD_LIBRARY_PATH="$libdir" "$work/pkg-config-consumer/consumer"

# ---- installed tools
"$reference_tavo" "$sample" >"$work/expected.txt"
env -u LD_LIBRARY_PATH "$prefix/bin/TAVO" "$sample" >"$work/tavo.txt" || fail "the installed TAVO does not run"
env -u LD_LIBRARY_PATH "$prefix/bin/quiddoc" dump "$sample" >"$work/quiddoc.txt" || fail "the installed quiddoc does not run"
cmp -s "$work/expected.txt" "$work/tavo.txt" || fail "the installed TAVO dumps the sample differently"
cmp -s "$work/expected.txt" "$work/quiddoc.txt" || fail "the installed quiddoc dumps the sample differently"
echo "install check ($prefix): headers, license, library, CMake and pkg-config consumers, TAVO and quiddoc fine"
