#!/usr/bin/env bash
# An installed copy run by a user who owns neither the installation nor its content pack:
# setup saves the settings into the user's own folder (and keeps them when a second save fails
# halfway), show86 reads them from any folder, the magma part finds its ten frames in the
# read-only pack and plays them, and the pack is the same afterwards. As root (where file modes
# stop no one) the programs run as nobody; otherwise the installation is made read-only.
#   installed_copy_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
umask 022
work=$(mktemp -d "${TMPDIR:-/tmp}/orv-installed-XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
pack=$prefix/share/orvelande/data
[ -f "$pack/ANIM1-0.TAC" ] || fail "no content pack in $pack"
home=$work/home
mkdir -p "$home" "$work/elsewhere"
if [ "$(id -u)" = 0 ]; then
    chmod 755 "$work"
    chown -R 65534:65534 "$home" "$work/elsewhere"
    as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$@"; }
else
    chmod -R a-w "$prefix"
    as_user() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$@"; }
fi
fingerprint() { (cd "$pack" && find . -printf '%p %s %T@ %m\n' | sort && find . -type f -exec sha256sum {} + | sort); }
before=$(fingerprint)
# Runs a program of the installation as the user, from a folder of the user's; its output in $out.
run() {
    local code=0
    out=$(cd "$work/elsewhere" && as_user "$@" 2>&1) || code=$?
    return $code
}
settings=$home/.local/share/orvelande/TAC.CFG
bytes() { od -An -tx1 "$1" | tr -s ' \n' ' '; }

# Sound Blaster Pro, IRQ 3, port 240h, DMA 1.
printf '10 key Space\n40 type 2\n80 type 3\n120 type 4\n160 type 2\n' >"$work/pro.txt"
run "$prefix/bin/setup" --headless --script "$work/pro.txt" --frames 400 || fail "setup: $out"
[ -f "$settings" ] || fail "setup wrote no $settings: $out"
[ "$(bytes "$settings")" = " 03 00 40 02 01 00 " ] || fail "TAC.CFG holds$(bytes "$settings")"

run "$prefix/bin/show86" --headless --frames 30 /SB /NOZIK || fail "show86 /SB: $out"
[[ $out == *$'Reading configuration file TAC.CFG ...\nIRQ : 3\nPort: 240h\nDMA : 1\n'* ]] ||
    fail "show86 did not read the settings: $out"

# A TAC.CFG in a read-only folder given with --data is read (its existence check opens it for
# reading and writing), and the user's own settings come first.
mkdir -p "$work/ro"
printf '\005\000\040\002\377\000' >"$work/ro/TAC.CFG"
chmod -R a-w "$work/ro"
run env HOME="$work/nobody-home" "$prefix/bin/show86" --headless --data "$work/ro" --frames 30 /SB /NOZIK ||
    fail "show86 --data (read-only): $out"
[[ $out == *$'Reading configuration file TAC.CFG ...\nIRQ : 5\nPort: 220h\n'* ]] ||
    fail "show86 did not read TAC.CFG of the read-only folder: $out"
run "$prefix/bin/show86" --headless --data "$work/ro" --frames 30 /SB /NOZIK || fail "show86: $out"
[[ $out == *$'IRQ : 3\nPort: 240h\nDMA : 1\n'* ]] || fail "the user's settings did not come first: $out"

# A second save that fails halfway (no byte fits the disk) stops setup with the run-time error
# report and leaves the first settings as they were, with no temporary file beside them.
printf '10 key Space\n40 type 1\n80 type 5\n120 type 1\n' >"$work/sb.txt"
code=0
run bash -c 'trap "" XFSZ; ulimit -f 0; exec "$@"' - "$prefix/bin/setup" --headless \
    --script "$work/sb.txt" --frames 400 || code=$?
[ "$code" = 101 ] || fail "setup on a full disk ended with $code: $out"
[[ $out == *"Runtime error 101 at RunSetup(TAC.CFG)."* ]] || fail "no run-time error report: $out"
[ "$(bytes "$settings")" = " 03 00 40 02 01 00 " ] || fail "the failed save left$(bytes "$settings")"
[ "$(ls -A "$(dirname "$settings")")" = TAC.CFG ] || fail "left behind: $(ls -A "$(dirname "$settings")")"

# The magma part, from the read-only pack named with --data: its existence check opens each
# frame for reading and writing; all ten are found, so the animation plays (every frame read
# again and again), not the screen that lists missing files.
mkdir -p "$work/out"
[ "$(id -u)" = 0 ] && chown 65534:65534 "$work/out"
run "$prefix/bin/show86" --headless --data "$pack" --part 15 /SB --frames 1200 \
    --frame-log "$work/out/magma.log" || fail "show86 --part 15: $out"
loads=$(grep -c ' open ANIM1-9.TAC$' "$work/out/magma.log" || true)
[ "$loads" -ge 5 ] || fail "magma opened its last frame $loads times: the missing-files screen"

[ "$(fingerprint)" = "$before" ] || fail "the installed pack changed: $(diff <(echo "$before") <(fingerprint))"
echo "installed copy: settings saved and read, a failed save kept them, magma played, pack unchanged"
