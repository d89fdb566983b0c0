# bash completion for squeezeborough                       -*- shell-script -*-

# The ranks the hall of fame holds, as --hall-of-fame prints them.
_squeezeborough_ranks()
{
    "$1" --hall-of-fame 2>/dev/null | sed -n 's/^[ >] *\([0-9][0-9]*\)  .*/\1/p'
}

_squeezeborough()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --replay | --report)
            COMPREPLY=($(compgen -W "$(_squeezeborough_ranks "$1")" -- "$cur"))
            _filedir
            return
            ;;
        --seed)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--quick --seed= --daily --hall-of-fame --stats
            --replay= --report= --plain --screen-reader --brief --no-quick --no-plain
            --no-screen-reader --help --version -q -h' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _squeezeborough squeezeborough
