# Shared by fuzz/run and fuzz/smoke: where things live and how the targets
# are built. Sourced, not run.
fuzz_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo_dir=$(dirname "$fuzz_dir")
build_dir=${QUIDDOC_FUZZ_BUILD:-$repo_dir/build-fuzz}
fuzz_cxx=${QUIDDOC_FUZZ_CXX:-clang++}

# All target names, without the fuzz_ prefix.
fuzz_target_names() {
  local src
  for src in "$fuzz_dir"/fuzz_*.cpp; do
    src=${src##*/fuzz_}
    echo "${src%.cpp}"
  done
}

# Succeeds when clang++ can link a libFuzzer program with both sanitizers.
fuzz_toolchain_available() {
  command -v "$fuzz_cxx" >/dev/null 2>&1 || return 1
  local probe
  probe=$(mktemp -d) || return 1
  printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' >"$probe/probe.cpp"
  "$fuzz_cxx" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1
  local status=$?
  rm -rf "$probe"
  return $status
}

# Configures the fuzz project (picking up new targets) and builds the named
# targets and the seed generator.
fuzz_build() {
  cmake -S "$fuzz_dir" -B "$build_dir" -DCMAKE_CXX_COMPILER="$fuzz_cxx" >/dev/null || return 1
  local targets=(--target seed_generator) name
  for name in "$@"; do targets+=(--target "fuzz_$name"); done
  nice cmake --build "$build_dir" -j "${QUIDDOC_FUZZ_JOBS:-2}" "${targets[@]}"
}

# Generated seeds of realistic size, up to MAXBYTES each, in
# $build_dir/seeds/LABEL/TARGET (after fuzz_build): made by seed_generator
# when missing or older than the generator. Prints the folder.
fuzz_generated_seeds() {
  local label=$1 max_bytes=$2
  local dir="$build_dir/seeds/$label"
  if [ ! -f "$dir/.complete" ] || [ "$build_dir/seed_generator" -nt "$dir/.complete" ]; then
    rm -rf "$dir"
    ASAN_OPTIONS=detect_leaks=0 "$build_dir/seed_generator" "$dir" "$max_bytes" >&2 || return 1
    touch "$dir/.complete"
  fi
  echo "$dir"
}

# libFuzzer options every run uses: dictionary when the target has one,
# bounded time (QUIDDOC_FUZZ_TIMEOUT seconds, 10 by default) and memory per input.
fuzz_options() {
  local name=$1
  local opts=(-timeout="${QUIDDOC_FUZZ_TIMEOUT:-10}" -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1)
  [ -f "$fuzz_dir/dict/$name.dict" ] && opts+=("-dict=$fuzz_dir/dict/$name.dict")
  printf '%s\n' "${opts[@]}"
}
