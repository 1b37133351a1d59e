#!/usr/bin/env bash
# bench/big_file.sh [SIZE_MIB] [WORK_DIR]
# Generates an XML file of SIZE_MIB mebibytes (3072 by default: 3 GiB) in
# WORK_DIR (default: build-bigfile in the repository), loads and dumps it
# with TAVO (release build, as ./run makes it), checks the number of dump
# lines, and reports time and peak memory. The file is removed afterwards
# unless KEEP=1. Needs SIZE_MIB plus 10% free on WORK_DIR's disk, and
# memory for the whole tree: MEMORY_FACTOR bytes per input byte, checked
# against MemAvailable unless FORCE=1.
# KIND=book (default): records of a distinct 4 KiB paragraph each, about
# 1.2 bytes of memory per input byte (MEMORY_FACTOR default 2).
# KIND=log: one short record per line, element, attribute and text all
# small, about 7.3 bytes per input byte (MEMORY_FACTOR default 8).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
size_mib=${1:-3072}
kind=${KIND:-book}
case "$kind" in
  book) default_factor=2 ;;
  log) default_factor=8 ;;
  *) echo "big_file: KIND is book or log" >&2; exit 2 ;;
esac
work=${2:-$repo/build-bigfile}
mkdir -p "$work"
file="$work/big-$kind-$size_mib.xml"

free_mib=$(df -Pm "$work" | awk 'NR == 2 { print $4 }')
need_mib=$((size_mib + size_mib / 10 + 64))
if [ "$free_mib" -lt "$need_mib" ]; then
  echo "big_file: $need_mib MiB needed on $(df -P "$work" | awk 'NR == 2 { print $6 }'), $free_mib MiB free" >&2
  exit 2
fi

avail_mib=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
want_mib=$((size_mib * ${MEMORY_FACTOR:-$default_factor}))
if [ "${FORCE:-0}" != 1 ] && [ "$avail_mib" -lt "$want_mib" ]; then
  echo "big_file: about $want_mib MiB of memory needed, $avail_mib MiB available (FORCE=1 runs anyway)" >&2
  exit 2
fi

# Each record is an element with an attribute and a text that both change
# from record to record, so names repeat and values do not.
echo "== generating $file ($size_mib MiB, $kind)"
python3 - "$file" "$size_mib" "$kind" <<'PY'
import sys
path, size, kind = sys.argv[1], int(sys.argv[2]) * 1024 * 1024, sys.argv[3]
if kind == 'log':
    root, per_chunk = b'log', 64
    def record(n):
        return b'  <entry n="%d">value %d of the log</entry>\n' % (n, n)
else:
    root, per_chunk = b'book', 16
    words = b'lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor'.split()
    paragraph = b' '.join(words[i % len(words)] for i in range(700))[:4000]
    def record(n):
        return b'  <para n="%d">paragraph %d: %s</para>\n' % (n, n, paragraph)
records = 0
with open(path, 'wb', buffering=1 << 22) as out:
    out.write(b'<?xml version="1.0" encoding="utf-8"?>\n<' + root + b'>\n')
    written, tail = 0, b'</' + root + b'>\n'
    while written + per_chunk * 4200 + len(tail) < size:
        chunk = b''.join(record(records + i) for i in range(per_chunk))
        out.write(chunk)
        written += len(chunk)
        records += per_chunk
    out.write(tail)
print(records, file=open(path + '.records', 'w'))
PY
records=$(cat "$file.records")
rm -f "$file.records"
bytes=$(stat -c %s "$file")

echo "== building TAVO (release)"
"$repo/run" >/dev/null 2>"$work/build.log" || { cat "$work/build.log" >&2; exit 1; }

echo "== loading and dumping with TAVO"
stats="$work/time.txt"
lines=$(/usr/bin/time -f '%M %e' -o "$stats" "$repo/run" "$file" | wc -l)
read -r peak_kib seconds <"$stats"
expected=$((1 + 2 * records))  # the root line, then one element and one attribute line per record
[ "${KEEP:-0}" = 1 ] || rm -f "$file"

echo "file:          $bytes bytes, $records records"
echo "dump lines:    $lines (expected $expected)"
echo "time:          $seconds s"
echo "peak memory:   $((peak_kib / 1024)) MiB ($(awk -v m="$peak_kib" -v b="$bytes" 'BEGIN { printf "%.2f", m * 1024 / b }') bytes per input byte)"
[ "$lines" -eq "$expected" ] || { echo "big_file: dump line count differs" >&2; exit 1; }
