#!/bin/sh
# Completes `squeezeborough --` in bash, zsh and fish as a player would, in
# tmux (each shell on a pane of its own, with no start-up files), and
# checks that every option is offered; then `--replay` and `--report`,
# which must offer the ranks the hall of fame holds. A shell that is not
# installed is skipped (exit 77 when none was there).
# Usage: check_completions.sh GAME_BINARY SOURCE_DIR
set -eu
game=$1
completions=$2/packaging/completions

fail() {
    echo "$*"
    exit 1
}
command -v tmux >/dev/null 2>&1 || {
    echo "tmux not found: completions not tried"
    exit 77
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/squeeze_completions.XXXXXX")
socket=squeeze-completions-$$
# A shell killed with the server may still write its history a moment.
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch" 2>/dev/null || { sleep 1; rm -rf "$scratch"; }' EXIT
mkdir "$scratch/bin" "$scratch/files" "$scratch/here"
# A session that lasts the whole test: the server would go with its last
# session, and a shell started just then would meet a server on its way
# out ("server exited unexpectedly").
tmux -L "$socket" new-session -d -s keep "tail -f /dev/null"
ln -s "$game" "$scratch/bin/squeezeborough"
# A hall of fame with three results: ranks 1 to 3.
hall=$scratch/files/hall-of-fame.txt
{
    echo "squeezeborough hall of fame, version 1"
    for n in 1 2 3; do
        printf "2026-12-1%sT10:00:00Z\twin\t1\t1\t1\t5.00\t%s.00\t7\t1\tP%s\n" "$n" "$((5 + n))" "$n"
    done
} >"$hall"

# Every option of the game, as the manual lists them.
options="--quick --no-quick --seed --daily --hall-of-fame --stats --replay --report --plain
--no-plain --screen-reader --no-screen-reader --brief --help --version"
# The help names no option that is missing here.
for named in $("$game" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    echo "$options" | tr ' ' '\n' | grep -qx -- "$named" || fail "--help names $named, not completed here"
done

# Types keys into a fresh shell and waits until the pane shows want (a
# grep -E pattern), for at most 20 s; prints the pane.
pane() {
    tmux -L "$socket" capture-pane -p -t "$1" -S -100
}
await() {
    name=$1 want=$2
    tries=0
    until pane "$name" | grep -Eq -- "$want"; do
        tries=$((tries + 1))
        [ "$tries" -lt 400 ] || {
            pane "$name"
            fail "$name: '$want' never showed"
        }
        # tmux offers no way to wait for a pane's text: look again shortly.
        sleep 0.05
    done
}
start() {
    name=$1
    shift
    tmux -L "$socket" new-session -d -s "$name" -x 200 -y 60 -c "$scratch/here" \
        env HOME="$scratch/here" PATH="$scratch/bin:/usr/bin:/bin" TERM=xterm-256color \
        SQUEEZEBOROUGH_HALL_OF_FAME="$hall" "$@"
}
type_in() {
    name=$1
    shift
    tmux -L "$socket" send-keys -t "$name" "$@"
}
offers_all() {
    # Each in turn: the shell may still be drawing its list.
    for option in $options; do
        await "$1" "(^|[[:space:],])$option([=[:space:],]|\$)"
    done
}

# In a fresh shell of its own: setup, then keys typed after it; the pane
# must come to show want.
try_keys() {
    name=$1 shell=$2 setup=$3 keys=$4 want=$5
    tmux -L "$socket" kill-session -t "$name" 2>/dev/null || true
    start "$name" $shell
    type_in "$name" "$setup; echo loaded" Enter
    await "$name" '^loaded'
    type_in "$name" "$keys" Tab
    [ "$name" = bash ] && type_in "$name" Tab
    await "$name" "$want"
}
# Each shell: every option after --, then the ranks after --replay and
# --report (as their own word, or after '=').
try_shell() {
    name=$1 shell=$2 setup=$3
    try_keys "$name" "$shell" "$setup" 'squeezeborough --' -- '--screen-reader'
    offers_all "$name"
    for keys in 'squeezeborough --replay ' 'squeezeborough --report='; do
        try_keys "$name" "$shell" "$setup" "$keys" '(^|[ >])1 +2 +3( |$)'
    done
    tried=$((tried + 1))
    echo "$name: every option, and the ranks"
}

tried=0
if command -v bash >/dev/null 2>&1 && [ -f /usr/share/bash-completion/bash_completion ]; then
    try_shell bash "bash --norc --noprofile" \
        "PS1='ready> '; . /usr/share/bash-completion/bash_completion; . $completions/squeezeborough.bash"
fi
if command -v zsh >/dev/null 2>&1; then
    try_shell zsh "zsh -f" "PS1='ready> '; fpath=($completions \$fpath); autoload -U compinit; compinit -u -D"
fi
if command -v fish >/dev/null 2>&1; then
    try_shell fish "fish --no-config" "source $completions/squeezeborough.fish"
fi
[ "$tried" -gt 0 ] || {
    echo "no shell with completions to try"
    exit 77
}
