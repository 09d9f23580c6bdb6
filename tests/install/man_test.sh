#!/usr/bin/env bash
# The installed manual pages against the installed programs: each page reads
# with man -l without a warning, its OPTIONS section lists exactly the
# options the program's --help lists, each with the same value, and it names
# the version that the program's --version prints. The programs run without
# a display, as they must for --help and --version.
# usage: man_test.sh CMAKE BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/installed.sh"
install_build "$1" "$2"

command -v man >/dev/null || {
  fail "man is not installed (scripts/deps installs man-db)"
  finish ""
}

# "NAME VALUE" for each option of an option column such as "-w, --width=PX",
# "--background COLOR" or "-h, --help" on standard input, one column a line;
# VALUE is the placeholder of the option's value, or "-" for a flag.
options_of_columns() {
  awk '{
    gsub(/,/, " ")
    value = "-"
    count = 0
    for (i = 1; i <= NF; i++) {
      word = $i
      if (word !~ /^-/) { value = word; continue }
      if (match(word, /\[?=/)) {
        value = substr(word, RSTART)
        gsub(/^\[?=|\]$/, "", value)
        word = substr(word, 1, RSTART - 1)
      }
      names[++count] = word
    }
    for (i = 1; i <= count; i++) print names[i], value
  }' | sort
}

# The option columns of --help: lines indented a little that start with a
# dash, up to the two blanks before the description.
help_columns() {
  sed -n 's/^ \{1,8\}\(-.*\)$/\1/p' | sed 's/  .*//'
}

# The tags of the .TP paragraphs in a page's OPTIONS section, as they print:
# the font macros' arguments joined, quotes and font changes gone.
page_columns() {
  awk '
    /^\.SH/ { in_options = ($0 ~ /^\.SH "?OPTIONS"?$/); next }
    !in_options { next }
    /^\.TP/ { tag = 1; next }
    tag {
      tag = 0
      line = $0
      if (line ~ /^\.[A-Z]+ /) {
        sub(/^\.[A-Z]+ /, "", line)
        text = ""
        while (line != "") {
          sub(/^ +/, "", line)
          if (substr(line, 1, 1) == "\"") {
            end = index(substr(line, 2), "\"")
            text = text substr(line, 2, end - 1)
            line = substr(line, end + 2)
          } else if (match(line, / /)) {
            text = text substr(line, 1, RSTART - 1)
            line = substr(line, RSTART + 1)
          } else {
            text = text line
            line = ""
          }
        }
        line = text
      }
      gsub(/\\f[BIRP]/, "", line)
      gsub(/\\-/, "-", line)
      gsub(/\\&/, "", line)
      print line
    }' "$1"
}

page_version() {
  sed -n 's/^\.TH [^"]*"[^"]*" "Tessello \([^"]*\)".*/\1/p' "$1"
}

for program in tessello-render tessello-label tessello-demo; do
  page=$prefix/share/man/man1/$program.1
  binary=$prefix/bin/$program
  if [ ! -f "$page" ]; then
    fail "share/man/man1/$program.1 is missing"
    continue
  fi

  rendered=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>"$work/man.log")
  status=$?
  [ "$status" -eq 0 ] && [ ! -s "$work/man.log" ] ||
    fail "man -l $program.1 (status $status): $(cat "$work/man.log")"
  grep -q "^ *$program - " <<<"$rendered" || fail "$program.1 has no NAME line for $program"
  grep -q '^OPTIONS$' <<<"$rendered" || fail "$program.1 has no OPTIONS section"

  if ! env -u DISPLAY -u WAYLAND_DISPLAY "$binary" --help >"$work/help" 2>"$work/help.log"; then
    fail "$program --help failed without a display: $(cat "$work/help.log")"
    continue
  fi
  help_columns <"$work/help" | options_of_columns >"$work/help.options"
  page_columns "$page" | options_of_columns >"$work/page.options"
  [ -s "$work/help.options" ] || fail "$program --help lists no options"
  if ! diff -q "$work/help.options" "$work/page.options" >/dev/null; then
    fail "$program: --help and $program.1's OPTIONS differ (option and value;" \
      "< only in --help, > only in the page):"$'\n'"$(diff "$work/help.options" "$work/page.options" | grep '^[<>]')"
  fi

  version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$binary" --version 2>&1)
  [ "$(page_version "$page")" = "${version##* }" ] ||
    fail "$program.1 is of version '$(page_version "$page")', $program --version says '$version'"
done

finish "the manual pages read with man and match the programs' --help and --version"
