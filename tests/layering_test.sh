#!/usr/bin/env bash
# The platform's layers, as each folder's README states them: a folder may
# include only the folders listed for it. Prints every include that crosses
# a layer the wrong way and fails if there is one.
set -euo pipefail
root=${1:?usage: layering_test.sh SOURCE_DIR}
cd "$root/platform"

# folder: the platform folders it may include (besides include/ and itself)
declare -A allowed=(
  [os]=""
  [common]="os"
  [win32]="common os"
  [browser]="common os win32"
  [renderer]="common os"
  [app]="browser renderer common os win32"
)

status=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r line; do
    target=${line#*\"platform/}
    target=${target%%/*}
    [ "$target" = "$folder" ] && continue
    [ "$target" = include ] && continue
    case " ${allowed[$folder]} " in
      *" $target "*) ;;
      *)
        echo "platform/$folder may not include platform/$target: $line"
        status=1
        ;;
    esac
  done < <(grep -rn '#include "platform/' "$folder" || true)
done
# Each engine stays in its own renderer folder: the rest of the platform
# reaches script only through the seam (renderer/script_engine.h).
while IFS= read -r line; do
  file=${line%%:*}
  file=${file#./}
  case "$line" in
    *'<v8'*|*'<libplatform/'*) engine=v8 ;;
    *'<duktape.h>'*) engine=duktape ;;
    *) engine=${line#*\"platform/renderer/}; engine=${engine%%/*} ;;
  esac
  case "$file" in
    renderer/"$engine"/*) ;;
    *)
      echo "only renderer/$engine/ may include its engine: $line"
      status=1
      ;;
  esac
done < <(grep -rnE '#include (<v8[-a-z]*\.h>|<libplatform/|<duktape\.h>|"platform/renderer/(v8|duktape)/)' . || true)
if [ $status -eq 0 ]; then
  echo "every include keeps to its layer"
fi
exit $status
