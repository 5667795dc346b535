#!/bin/sh
# Fails when the README shows a command, script or page that the repository does not have:
# the commands of its indented blocks, every `scripts/...` or `.ci/...` it names and every
# linked page or picture.
root=${1:?usage: ReadmeCommands.sh SOURCE_ROOT}
readme="$root/README.md"
[ -f "$readme" ] || { echo "no README.md in $root"; exit 1; }
status=0
missing() { echo "README.md names $1, which is missing"; status=1; }

# The first word of each command line in an indented block.
for command in $(sed -n 's/^    \([^ #][^ ]*\).*/\1/p' "$readme"); do
  case "$command" in
    scripts/*|.ci/*|tools/*) [ -x "$root/$command" ] || missing "the command $command" ;;
    *) command -v "$command" >/dev/null 2>&1 || missing "the command $command" ;;
  esac
done
# Scripts named anywhere in the text.
for script in $(grep -o '`\(scripts\|\.ci\)/[A-Za-z0-9_./-]*' "$readme" | tr -d '`' | sort -u); do
  [ -x "$root/$script" ] || missing "the script $script"
done
# Linked pages and pictures.
for link in $(grep -o '](\([^)#]*\))' "$readme" | sed 's/^](\(.*\))$/\1/' | sort -u); do
  case "$link" in
    http*) ;;
    *) [ -e "$root/$link" ] || missing "the file $link" ;;
  esac
done
# Folders of the house section.
for folder in $(sed -n 's/^- `\([A-Za-z.][A-Za-z0-9_./-]*\/\)`.*/\1/p' "$readme"); do
  [ -d "$root/$folder" ] || missing "the folder $folder"
done
[ "$(wc -l < "$readme")" -le 150 ] || { echo "README.md is longer than 150 lines"; status=1; }
exit $status
