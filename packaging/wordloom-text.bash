# SPDX-License-Identifier: MIT
# bash completion for wordloom-text: its operations, then each operation's options and values.
_wordloom_text()
{
    local cur prev operation
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    local operations="smart-case title-case uppercase lowercase capitalize-words stats html-to-text
        rtf-to-text sort remove-duplicates remove-empty bullet fix-whitespace number join split
        matching containing replace recognize"
    local word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case " $operations " in *" $word "*) operation=$word; break ;; esac
    done
    if [[ -z $operation ]]; then
        COMPREPLY=($(compgen -W "$operations --help --version" -- "$cur"))
        return
    fi
    case $operation:$prev in
    number:--style)
        COMPREPLY=($(compgen -W "decimal-period zero-padded-period decimal-parenthesis" -- "$cur"))
        return ;;
    join:--separator | split:--delimiter | matching:--pattern | containing:--query | replace:--find | replace:--with | recognize:--scale)
        return ;;
    esac
    local options
    case $operation in
    number) options="--style" ;;
    join) options="--separator" ;;
    split) options="--delimiter" ;;
    matching) options="--pattern" ;;
    containing) options="--query" ;;
    replace) options="--find --with --match-case" ;;
    recognize) options="--scale" ;;
    esac
    if [[ $operation == recognize && $cur != -* ]]; then
        COMPREPLY=($(compgen -f -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
}
complete -F _wordloom_text wordloom-text
