#!/bin/sh
# scripts/fuzz-campaign.sh BUILD NAME RUNS: one campaign of BUILD/bin/<NAME>Fuzz on one core,
# RUNS inputs long, grown from fuzz/corpus/NAME; then the inputs it found that reach something
# new are merged, minimised, into fuzz/corpus/NAME. A failing input is kept in
# BUILD/fuzz-findings/NAME/ and stops the campaign.
set -eu
build="$1"
name="$2"
runs="$3"
cd "$(dirname "$0")/.."
work="$build/fuzz-work/$name"
findings="$build/fuzz-findings/$name"
mkdir -p "$work" "$findings"
# One input may take at most 64 MiB in one allocation and the process 1 GiB, 10 s an input.
limits="-rss_limit_mb=1024 -malloc_limit_mb=64 -timeout=10"
# A smaller quarantine of freed memory than AddressSanitizer's 256 MiB: the process stays small
# and each input touches fewer fresh pages (a quarter faster for the profile target).
ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
export ASAN_OPTIONS
# shellcheck disable=SC2086
nice -n 10 "$build/bin/${name}Fuzz" $limits -runs="$runs" -print_final_stats=1 \
  -artifact_prefix="$findings/" "$work" "fuzz/corpus/$name"
# shellcheck disable=SC2086
nice -n 10 "$build/bin/${name}Fuzz" $limits -merge=1 "fuzz/corpus/$name" "$work"
