#!/usr/bin/env bash
# The folders of src/ include one another only downwards (docs/architecture.md). Lists every
# include of a source under src/ that its folder may not make, with its file and line, and fails
# when there is one. Only the SDL side sees SDL and fontconfig.
set -euo pipefail
cd "$(dirname "$0")/../src"

# What a folder's files may include, besides the standard library and outside libraries: whole
# folders (ending in /) or single headers. platform/ never grants platform/sdl/.
may_include() {
    case "$1" in
        platform/sdl/*) echo "platform/sdl/ platform/" ;;
        platform/*) echo "platform/" ;;
        core/*) echo "core/ platform/" ;;
        persist/*) echo "persist/ core/Config.h core/PrefKeys.h core/SaveOutcome.h platform/" ;;
        dungeon/* | actors/*) echo "dungeon/ actors/ core/ persist/ platform/" ;;
        presentation/*) echo "presentation/ core/ platform/" ;;
        online/*) echo "online/ core/ platform/" ;;
        scene/*) echo "scene/ actors/ dungeon/ persist/ presentation/ online/ core/ platform/" ;;
        backend/*) echo "backend/ platform/" ;;
        *) echo "" ;;
    esac
}

allowed() {
    local path="$1" grant
    shift
    for grant in "$@"; do
        case "$grant" in
            */)
                [[ "$path" == "$grant"* ]] || continue
                # The SDL side is granted only by name.
                [[ "$path" == platform/sdl/* && "$grant" != platform/sdl/ ]] && continue
                return 0
                ;;
            *) [[ "$path" == "$grant" ]] && return 0 ;;
        esac
    done
    return 1
}

found=0
while IFS= read -r file; do
    read -r -a grants <<<"$(may_include "$file")"
    while IFS=: read -r line text; do
        if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            path="${BASH_REMATCH[1]}"
            allowed "$path" "${grants[@]}" && continue
        elif [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<((SDL|fontconfig)[^\>]*)\> ]]; then
            path="${BASH_REMATCH[1]}"
            [[ "$file" == platform/sdl/* ]] && continue
        else
            continue
        fi
        echo "src/$file:$line: may not include $path"
        found=1
    done < <(grep -n '#[[:space:]]*include' "$file" || true)
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's#^\./##' | sort)

if ((found)); then
    echo "an include runs against the layers; see docs/architecture.md" >&2
    exit 1
fi
echo "layers: every include of src/ runs downwards"
