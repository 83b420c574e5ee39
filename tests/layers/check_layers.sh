#!/usr/bin/env bash
# The include rules of docs/architecture.md: each grep must find nothing.
set -u
cd "$(dirname "$0")/../.."
status=0
check() {
  local found
  found=$("$@")
  if [[ -n $found ]]; then
    printf 'A layer reaches where it must not (%s):\n%s\n' "$*" "$found"
    status=1
  fi
}
check grep -rlE '#include <(QtWidgets|QWidget|QApplication|QMessageBox)' src/data src/rules
check grep -rlE '#include "(widgets|app|patients|journal|acts|documents)/' src/data src/rules
check grep -rlE '#include "app/(fiche_menu|settings/)' src/patients src/journal src/acts src/documents
check grep -rlE '#include "(patients|journal|acts|documents)/' src/app/fiche_menu*.cpp src/app/settings
check bash -c "grep -rl '#include \"app/program.h\"' src | grep -v -E 'src/app/(program|main)\\.'"
exit $status
