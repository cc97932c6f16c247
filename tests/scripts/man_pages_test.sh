#!/usr/bin/env bash
# The man pages made from docs/: every page the project owes is there, renders without a
# warning of groff's (man --warnings), and keeps no link target of the Markdown; each program's
# page names every option its --help lists, so that the reference cannot drift from the
# program; quillmere.cfg(5) names every record of the configuration as quillmere's reader
# names it in its messages.
#   man_pages_test.sh DOCS_DIR MAN_DIR SAMPLE_CFG QUILLMERE NAME=PROGRAM...
# MAN_DIR is the build's man/ folder (NAME.SECTION.gz); each NAME=PROGRAM is a page and the
# program whose --help it documents.
set -uo pipefail
# shellcheck source=checks.sh
source "$(dirname -- "$0")/checks.sh"

docs=$1
man_dir=$2
sample_cfg=$(realpath -- "$3")
quillmere=$(realpath -- "$4")
shift 4
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

command -v man >/dev/null || {
  echo "FAIL: man (man-db) is not installed: scripts/install-deps.sh --tests installs it" >&2
  exit 1
}

# The pages the project owes: a page of each program and of the configuration file. A page
# of docs/ that has a title line but is not listed here is checked all the same.
expected=(quillmere.1 quillmere.cfg.5 wgrib.1quillmere quillmere-cfg.1 quillmere-accumulate.1 r2c-look.1 r2c-export.1
  convert-many.1 make_sample_grib.1)
for page in "${expected[@]}"; do
  name=${page%.*}
  section=${page##*.}
  if [ ! -f "$docs/$name.md" ]; then
    fail "docs/$name.md: missing (the $name($section) page)"
  elif [[ $(head -n 1 -- "$docs/$name.md") != "% ${name^^} $section "* ]]; then
    fail "docs/$name.md: does not start with its title line, % ${name^^} $section ..."
  fi
done

# Rendered as a user's man renders it, at a fixed width; groff's warnings (a table wider than
# the page, an unknown character or request) are errors here.
render() {  # width, page file, text out
  MANWIDTH=$1 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$2" 2>"$work/warnings" | col -bx >"$3"
}
# Each page of docs/ that starts with a title line ("% QUILLMERE 1 ..."), by the name and
# section it gives.
pages=()
for md in "$docs"/*.md; do
  title=$(head -n 1 -- "$md")
  [[ $title == "% "* ]] || continue
  name=$(basename -- "$md" .md)
  section=$(awk '{ print $3 }' <<<"$title")
  file=$man_dir/$name.$section.gz
  if [ -f "$file" ]; then
    pages+=("$file")
  else
    fail "docs/$name.md: no man page made of it ($file)"
  fi
done
[ ${#pages[@]} -gt 0 ] || fail "$man_dir: no man page at all"
for file in "${pages[@]}"; do
  page=$(basename -- "$file" .gz)
  render 80 "$file" "$work/$page.txt"
  [ -s "$work/$page.txt" ] || fail "$page: renders as nothing"
  [ ! -s "$work/warnings" ] || fail "$page: warnings when rendered: $(cat "$work/warnings")"
  gzip -dc "$file" | grep -q '^\.TH [^ ]* [1-9][a-z]* "[0-9-]*" "quillmere [0-9]' ||
    fail "$page: its .TH line lacks the version: $(gzip -dc "$file" | grep -m 1 '^\.TH')"
  # A link between the pages is its text alone in a man page; go-md2man would write its
  # target after it (quillmere.cfg(5) <quillmere.cfg.md>).
  if grep -Eq '⟨[^⟩]*\.md(#[^⟩]*)?⟩' "$work/$page.txt"; then
    fail "$page: a link target left in the text: $(grep -Eo '⟨[^⟩]*\.md(#[^⟩]*)?⟩' "$work/$page.txt" | head -n 3 | tr '\n' ' ')"
  fi
done

# Every option a program's --help names (a word starting with - or -- after a blank, a
# bracket or a bar) is in its page, as a word of its own.
for pair in "$@"; do
  name=${pair%%=*}
  program=${pair#*=}
  made=("$man_dir/$name".[1-9].gz)
  file=${made[0]}
  [ -f "$file" ] || continue  # missing: told above
  page=$(basename -- "$file" .gz)
  # Lines as long as a paragraph, so that no option is hyphenated at a line's end.
  render 1000 "$file" "$work/wide.txt"
  help=$("$program" --help 2>&1) || fail "$name --help: exit status $?"
  options=$(grep -Eo '(^|[][ (|,])--?[A-Za-z][A-Za-z0-9-]*' <<<"$help" | sed 's/^[][ (|,]//' | sort -u)
  [ -n "$options" ] || fail "$name --help: no option found in it"
  # man writes a hyphen as U+2010 where groff was not told it is a minus sign.
  sed 's/‐/-/g; s/−/-/g' "$work/wide.txt" >"$work/plain.txt"
  for option in $options; do
    grep -Eq -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|\$)" "$work/plain.txt" ||
      fail "$page: does not name $option, which $name --help lists"
  done
done

# quillmere.cfg(5): the records as quillmere names them ("configuration record 7 (PROJECTION)"),
# each found by a configuration that ends just before it, read in a folder of its own; after
# the twelfth, a whole configuration reads without such a stop.
if [ -f "$man_dir/quillmere.cfg.5.gz" ]; then
  cfg_text=$work/quillmere.cfg.wide.txt
  render 1000 "$man_dir/quillmere.cfg.5.gz" "$cfg_text"
  for k in $(seq 0 12); do
    folder=$work/cfg$k
    mkdir "$folder"
    echo "not GRIB" >"$folder/glb_2017_pcp.grb"
    head -n "$k" -- "$sample_cfg" >"$folder/quillmere.cfg"
    said=$(cd "$folder" && "$quillmere" -q glb_2017_pcp.grb </dev/null 2>&1)
    if [ "$k" = 12 ]; then
      grep -q 'end of file while reading configuration record' <<<"$said" &&
        fail "twelve records: quillmere asks for more: $said"
      continue
    fi
    record=$(grep -o "end of file while reading configuration record $((k + 1)) ([^)]*)" <<<"$said")
    [ -n "$record" ] || { fail "record $((k + 1)): quillmere named no record: $said"; continue; }
    name=${record##*(}
    name=${name%)}
    grep -Fqi -- "$name" "$cfg_text" || fail "quillmere.cfg(5): does not name record $((k + 1)), $name"
  done
fi

finish_checks man_pages
