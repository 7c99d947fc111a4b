#!/usr/bin/env bash
# Every C++ source of the repository formatted as .clang-format says: a
# change's diff then holds what it changes, not an editor's layout. Fix with
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: $(git ls-files '*.cpp' '*.h' | wc -l) sources formatted"
