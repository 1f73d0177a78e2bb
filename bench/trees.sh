# The generated trees the benchmark scripts share; sourced, not run.
#   ensure_tree SIZE FOLDER   makes FOLDER/tSIZE with bench/gen_tree.py unless a
#                             tree of the same parameters is there; prints its path
# SIZE is 200k (200,000 files in 20,000 folders) or 1m (1,000,000 in 80,000).
#   need_tools TOOL...        installs the Debian packages of missing tools (as root),
#                             else names them and stops
need_tools() {
  local tool missing=()
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    case "$tool" in
      fdfind) missing+=(fd-find) ;;
      cmp) missing+=(diffutils) ;;
      du) missing+=(coreutils) ;;
      find) missing+=(findutils) ;;
      *) missing+=("$tool") ;;
    esac
  done
  ((${#missing[@]})) || return 0
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "Installing: ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 ||
      { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2; }
  else
    echo "missing: ${missing[*]} (install these Debian packages)" >&2
    exit 1
  fi
}

params_of() {
  case "$1" in
    200k) echo "files=200000 folders=20000 seed=1" ;;
    1m) echo "files=1000000 folders=80000 seed=1" ;;
    *) echo "unknown tree size $1 (use 200k or 1m)" >&2; exit 1 ;;
  esac
}

ensure_tree() {
  local size="$1" folder="$2" root params f d s
  root="$folder/t$size"
  params="$(params_of "$size")"
  if [ "$(cat "$root.params" 2>/dev/null)" != "$params" ]; then
    read -r f d s <<<"$params"
    python3 "$(dirname "${BASH_SOURCE[0]}")/gen_tree.py" --force --files "${f#files=}" \
      --folders "${d#folders=}" --seed "${s#seed=}" "$root" >&2
  fi
  echo "$root"
}
