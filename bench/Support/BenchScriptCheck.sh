#!/bin/sh
# Run by CTest: scripts/bench over stand-in benchmark programs (no build)
# fails and names each that crashed after printing its figures, each that
# failed otherwise, and each pair that skipped; and passes a clean run.
#   BenchScriptCheck.sh <source folder> <scratch folder>
set -e
source=$1
work=$2
rm -rf "$work"
mkdir -p "$work/bench"
fail() { echo "BenchScriptCheck: $1"; cat "$work/out"; exit 1; }

cat > "$work/bench/FineBench" <<'PROGRAM'
#!/bin/sh
echo "ratio Fine: 1.000 [1.000-1.000]"
PROGRAM
chmod +x "$work/bench/FineBench"
BUILD_DIR="$work" "$source/scripts/bench" --no-build >"$work/out" 2>&1 || fail "a clean run failed"
grep -q "^ratio Fine: " "$work/out" || fail "the figures were not shown"

cat > "$work/bench/CrashAtExitBench" <<'PROGRAM'
#!/bin/sh
echo "ratio Crash: 1.000 [1.000-1.000]"
kill -SEGV $$
PROGRAM
cat > "$work/bench/SkipBench" <<'PROGRAM'
#!/bin/sh
echo "ratio Kept: 1.000 [1.000-1.000]"
echo "skipped Start/64: the first pass did not arrive"
exit 1
PROGRAM
chmod +x "$work/bench/CrashAtExitBench" "$work/bench/SkipBench"
status=0
BUILD_DIR="$work" "$source/scripts/bench" --no-build >"$work/out" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "a crash and a skipped pair passed"
grep -q "^  CrashAtExitBench crashed (signal 11)" "$work/out" || fail "the crash at exit was not named"
grep -q "^  SkipBench failed (exit status 1)" "$work/out" || fail "the skipping program was not named"
grep -q "^  SkipBench: Start/64: the first pass did not arrive" "$work/out" || fail "the skipped pair was not listed"
grep -q "FineBench" "$work/out" && grep -q "^  FineBench" "$work/out" && fail "the clean program was named"
rm -rf "$work"
