# bash completion for orvane-cli: its commands, each command's options, the links that can be
# opened now after --port, and parameter files where a command takes one.
_orvane_cli() {
  local cur prev command word
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    case $word in
      ports | info | read | send | diff | live) command=$word; break ;;
    esac
  done

  case $prev in
    --port)
      # The program's own list: V_CAN and the COM names free now, then device paths.
      COMPREPLY=($(compgen -W "$("${COMP_WORDS[0]}" ports 2>/dev/null)" -- "$cur"))
      [[ $cur == */* ]] && COMPREPLY+=($(compgen -f -- "$cur"))
      return ;;
    -o | --output | --csv)
      COMPREPLY=($(compgen -f -- "$cur")); compopt -o filenames 2>/dev/null
      return ;;
    --backup-dir)
      COMPREPLY=($(compgen -d -- "$cur")); compopt -o filenames 2>/dev/null
      return ;;
    --seconds)
      return ;;
  esac

  local options
  case $command in
    "") COMPREPLY=($(compgen -W "ports info read send diff live --help --version" -- "$cur"))
        return ;;
    ports) options="--json" ;;
    info) options="--port --all-ports --json" ;;
    read) options="--port --all-ports -o --output --force --json" ;;
    send) options="--port --all-ports --backup-dir --use-backup --json" ;;
    diff) options="--port --json" ;;
    live) options="--port --all-ports --seconds --csv --force --json" ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options -h --help" -- "$cur"))
  elif [[ $command == send || $command == diff ]]; then
    COMPREPLY=($(compgen -f -X '!*.prd' -- "$cur") $(compgen -d -- "$cur"))
    compopt -o filenames 2>/dev/null
  fi
}
complete -F _orvane_cli orvane-cli
