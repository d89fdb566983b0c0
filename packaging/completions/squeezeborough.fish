# fish completion for squeezeborough

# The ranks the hall of fame holds, as --hall-of-fame prints them.
function __squeezeborough_ranks
    squeezeborough --hall-of-fame 2>/dev/null | string replace -r -f '^[ >] *([0-9]+)  .*' '$1'
end

complete -c squeezeborough -s q -l quick -d 'Every wait takes no time'
complete -c squeezeborough -l no-quick -d 'Wait again (undoes a setting)'
complete -c squeezeborough -l seed -x -d 'The luck from N (0-4294967295)'
complete -c squeezeborough -l daily -d "Play the day's game, the same for everyone"
complete -c squeezeborough -l hall-of-fame -d 'Print the 10 best results and exit'
complete -c squeezeborough -l stats -d 'Print the record of all games and exit'
complete -c squeezeborough -l replay -r -ka '(__squeezeborough_ranks)' -d 'Watch a game again: a rank or a recording'
complete -c squeezeborough -l report -r -ka '(__squeezeborough_ranks)' -d 'Print the season of a game: a rank or a recording'
complete -c squeezeborough -l plain -d 'Plain lines without escape sequences'
complete -c squeezeborough -l no-plain -d 'Draw the screens (undoes a setting)'
complete -c squeezeborough -l screen-reader -d 'Told in sentences for a screen reader'
complete -c squeezeborough -l no-screen-reader -d 'Drawn, not told (undoes a setting)'
complete -c squeezeborough -l brief -d 'Told, each joke once, nothing said twice in a row'
complete -c squeezeborough -s h -l help -d 'Display the help and exit'
complete -c squeezeborough -l version -d 'Output version information and exit'
