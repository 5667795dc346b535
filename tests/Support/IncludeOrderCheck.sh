#!/bin/sh
# Tries the include-order check on small trees written here: each case is a page of floors and
# allowed arrows with a few sources, and whether the check must pass.
cmake=${1:?usage: IncludeOrderCheck.sh CMAKE CHECK_SCRIPT WORK_DIR}
check=${2:?usage: IncludeOrderCheck.sh CMAKE CHECK_SCRIPT WORK_DIR}
work=${3:?usage: IncludeOrderCheck.sh CMAKE CHECK_SCRIPT WORK_DIR}
status=0

# tree NAME: a fresh tree with Engine's two floors and Game's three; sources come from add_source.
tree() {
  root="$work/$1"
  rm -rf "$root"
  mkdir -p "$root/docs" "$root/Project/Engine/Math" "$root/Project/Engine/Core" \
           "$root/Project/Game/Rules" "$root/Project/Game/Items" "$root/Project/Game/Top"
  printf '# Floors\n\n```\nfloors Engine: Math Core\nfloors Game: Rules Items Top\n' > "$root/docs/architecture.md"
  printf '#pragma once\n' > "$root/Project/Engine/Math/Vec.h"
  printf '#include "Engine/Math/Vec.h"\n' > "$root/Project/Engine/Core/Name.h"
  printf '#include "Engine/Core/Name.h"\n#include "Game/Rules/Rules.h"\n' > "$root/Project/Game/Items/Item.h"
  printf '#pragma once\n' > "$root/Project/Game/Rules/Rules.h"
  printf '#include "Game/Items/Item.h"\n#include "Game/Rules/Rules.h"\n' > "$root/Project/Game/Top/Facade.cpp"
}
allow() { printf '%s\n' "$1" >> "$root/docs/architecture.md"; }
add_source() { mkdir -p "$(dirname "$root/Project/$1")"; printf '%s\n' "$2" >> "$root/Project/$1"; }
expect() {
  printf '```\n' >> "$root/docs/architecture.md"
  if "$cmake" -DSOURCE_DIR="$root" -P "$check" > "$root.log" 2>&1; then result=pass; else result=fail; fi
  if [ "$result" != "$2" ]; then
    echo "case '$1': the check should $2 but did $result:"; cat "$root.log"; status=1
  fi
}

tree downward
expect "every include goes down a floor" pass

tree upward
add_source Game/Rules/Rules.cpp '#include "Game/Items/Item.h"'
expect "an upward include that is not listed" fail

tree listed
add_source Game/Rules/Rules.cpp '  #  include "Game/Items/Item.h"'
allow 'Game/Rules -> Game/Items 1: the rules read an item back'
expect "an upward include listed with its reason" pass

tree overCeiling
add_source Game/Rules/Rules.cpp '#include "Game/Items/Item.h"'
add_source Game/Rules/Other.h '#include "Game/Items/Item.h"'
allow 'Game/Rules -> Game/Items 1: the rules read an item back'
expect "more upward include lines than listed" fail

tree deepSubfolder
add_source Game/Rules/Deep/Table.h '#include "Game/Top/Facade.h"'
expect "an upward include from a subfolder counts for its top folder" fail

tree noReason
add_source Game/Rules/Rules.cpp '#include "Game/Items/Item.h"'
allow 'Game/Rules -> Game/Items 1:'
expect "an allowed arrow without a reason" fail

tree newFolder
add_source Game/Loose/Thing.h '#include "Game/Rules/Rules.h"'
expect "a folder that takes no floor" fail

tree engineUpward
add_source Engine/Math/Vec.cpp '#include "Engine/Core/Name.h"'
expect "an upward include within the engine" fail

tree engineIncludesGame
add_source Engine/Core/Name.cpp '#include "Game/Rules/Rules.h"'
expect "the engine including the game library" fail

tree gameIncludesProgram
add_source Game/Top/Facade.cpp '#include "Main/App/App.h"'
expect "the game library including the program" fail

tree commentedOut
add_source Game/Rules/Rules.cpp '// #include "Game/Items/Item.h"'
expect "an include in a comment is no arrow" pass

exit $status
