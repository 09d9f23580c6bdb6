# shellcheck shell=bash
# The README's commands as a reader pastes them. A fenced block right after
# the line "<!-- tested: NAME -->" is the block NAME; tests run those blocks
# as they stand, so the README and its tests cannot drift apart.

# Prints block NAME of the README at $1; fails when there is no such block.
readme_block() {
  local readme=$1 name=$2
  awk -v marker="<!-- tested: $name -->" '
    state == 0 && $0 == marker { state = 1; next }
    state == 1 && /^```/ { state = 2; next }
    state == 1 { exit }
    state == 2 && /^```/ { state = 3; exit }
    state == 2 { print }
    END { exit state == 3 ? 0 : 1 }' "$readme"
}

# A folder to paste commands in, as at the top of a checkout: "build" is the
# build folder and "examples" the source's. Prints its path.
readme_checkout() {
  local folder=$1 build=$2 source=$3
  mkdir -p "$folder" || return 1
  ln -s "$build" "$folder/build" && ln -s "$source/examples" "$folder/examples" || return 1
  echo "$folder"
}

# Runs the lines on standard input in a new bash in the folder $1, stopping
# at the first that fails. The CMake $2 comes first in PATH, so that "cmake"
# in the README is the one the test was given.
readme_run() {
  local folder=$1 cmake=$2 lines
  lines=$(cat)
  (cd "$folder" && PATH=$(dirname "$cmake"):$PATH bash -e -c "$lines")
}
