#!/bin/sh
# Checks the Syzygy tables in DIR against tools/reference/data/syzygy.sha256: the
# SHA-256 digests of the 70 standard 3- and 4-piece files as shared with the
# project (generated and checked against the Syzygy generator's published
# checksum lists, see ../shared/data/syzygy/README.md). Exit status 77 when
# DIR is missing, so CTest counts the check as skipped.
# Usage: tools/reference/tb_verify.sh DIR
set -eu
dir=${1:?usage: tb_verify.sh DIR}
list="$(cd "$(dirname "$0")" && pwd)/data/syzygy.sha256"
[ -d "$dir" ] || { echo "tb_verify: no tables in $dir"; exit 77; }
cd "$dir"
sha256sum --quiet --strict -c "$list"
echo "tb_verify: $(wc -l < "$list") files match"
