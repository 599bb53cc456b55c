# What every command of the project does with its arguments: --help (or -h)
# prints its usage and ends; anything else it does not take ends it at once
# with a one-line error, before it installs, builds or starts anything.

# takes_no_arguments NAME USAGE "$@"
takes_no_arguments() {
  local name=$1 usage=$2
  shift 2
  case "${1:-}" in
    "") return 0 ;;
    -h|--help) echo "usage: $usage"; exit 0 ;;
    *) echo "$name: unknown argument '$1' (see $name --help)" >&2; exit 2 ;;
  esac
}

# whole_number_setting NAME VARIABLE VALUE MINIMUM: VALUE must be a whole
# number of at least MINIMUM.
whole_number_setting() {
  local name=$1 variable=$2 value=$3 minimum=$4
  if ! [[ "$value" =~ ^[0-9]+$ ]] || [ "$value" -lt "$minimum" ]; then
    echo "$name: $variable must be a whole number of $minimum or more, not '$value'" >&2
    exit 2
  fi
}
