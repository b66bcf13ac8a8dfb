#!/bin/sh
# Serves build-web/ on http://127.0.0.1:PORT/ (default 8960) with the
# cross-origin isolation headers, until stopped (Ctrl-C).
#   web/serve.sh [PORT] [DIR]
here=$(cd "$(dirname "$0")" && pwd)
exec python3 "$here/serve.py" --port "${1:-8960}" --dir "${2:-$(dirname "$here")/build-web}"
