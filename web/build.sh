#!/bin/sh
# Builds the browser edition into OUT (default: build-web beside web/): the
# engine twice with emscripten (tarvex.js with threads, tarvex-single.js
# without), the page, and the files of its npm modules, so that the folder
# works offline once served (web/serve.sh). Exit status 77 when a tool is
# missing (emcc, node, npm), 1 on any other failure.
#   web/build.sh [OUT]        JOBS=N sets the parallel compile jobs (4)
set -eu
web=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$web")
out=${1:-$root/build-web}
jobs=${JOBS:-4}

for tool in emcc emcmake node npm cmake; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "build.sh: $tool not found (apt-get install emscripten nodejs npm cmake)" >&2
    exit 77
  fi
done
# Debian's emscripten finds its node modules (acorn) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The npm modules, as the committed lock file pins them; installed again
# only when the lock file changed.
npm_dir=$out/npm
mkdir -p "$npm_dir"
if ! cmp -s "$web/package-lock.json" "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  cp "$web/package.json" "$web/package-lock.json" "$npm_dir/"
  if ! (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error); then
    rm -f "$npm_dir/package-lock.json"
    echo "build.sh: npm ci failed (the npm registry is needed for the first build)" >&2
    exit 77
  fi
fi

# The two engines, each from its own CMake build folder.
build_engine() {  # $1: folder name, $2: ON or OFF (threads)
  emcmake cmake -S "$root" -B "$out/$1" -DCMAKE_BUILD_TYPE=Release \
    -DTARVEX_WEB_THREADS="$2" -DTARVEX_TABLEBASES=OFF -DBUILD_TESTING=OFF >"$out/$1.configure.log" 2>&1 ||
    { cat "$out/$1.configure.log" >&2; exit 1; }
  cmake --build "$out/$1" --target tarvex -j"$jobs"
}
build_engine cmake-threads ON
build_engine cmake-single OFF
cp "$out/cmake-threads/tarvex.js" "$out/cmake-threads/tarvex.wasm" \
   "$out/cmake-threads/tarvex.worker.js" "$out/"
cp "$out/cmake-single/tarvex-single.js" "$out/cmake-single/tarvex-single.wasm" "$out/"

# The page and its libraries.
rm -rf "$out/js" "$out/lib"
mkdir -p "$out/js" "$out/lib/chess.js" "$out/lib/cm-chessboard" "$out/lib/pgn-parser"
cp "$web/index.html" "$web/style.css" "$web/engine-worker.js" "$out/"
cp "$web"/js/*.js "$out/js/"
modules=$npm_dir/node_modules
cp "$modules/chess.js/dist/esm/chess.js" "$modules/chess.js/LICENSE" "$out/lib/chess.js/"
cp -r "$modules/cm-chessboard/src" "$modules/cm-chessboard/assets" "$modules/cm-chessboard/LICENSE" \
  "$out/lib/cm-chessboard/"
cp "$modules/@mliebelt/pgn-parser/lib/index.umd.js" "$modules/@mliebelt/pgn-parser/LICENSE" "$out/lib/pgn-parser/"
# kokopu is CommonJS only: its files go into one ES module, as they are.
mkdir -p "$out/lib/kokopu"
node "$web/cjs-to-esm.mjs" "$modules/kokopu/dist/lib" index.js "$out/lib/kokopu/kokopu.js"
cp "$modules/kokopu/LICENSE" "$out/lib/kokopu/"
# The LGPL goes with the GPL it adds its permissions to.
if [ -f /usr/share/common-licenses/GPL-3 ]; then cp /usr/share/common-licenses/GPL-3 "$out/lib/kokopu/"; fi
echo "build.sh: built the browser edition in $out (serve it with web/serve.sh)"
