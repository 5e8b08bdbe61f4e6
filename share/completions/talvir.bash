# SPDX-License-Identifier: MIT
# bash completion for talvir: its options, the names that --adapter and --screen take,
# and file names after --png.

_talvir()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --adapter)
            COMPREPLY=($(compgen -W 'vga ega cga herc' -- "$cur"))
            return
            ;;
        --screen)
            COMPREPLY=($(compgen -W 'auto window kitty sixel text' -- "$cur"))
            return
            ;;
        --png)
            _filedir
            return
            ;;
        --zoom | -h | --help | -V | --version)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--adapter= --screen= --png --zoom -h --help -V --version' \
            -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _talvir talvir
