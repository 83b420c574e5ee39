#!/usr/bin/env bash
# Checks the Debian package as a surgery's IT contractor would use it: lintian, then install it
# with apt-get, validate the installed menu entry and AppStream file, start the installed
# program headless on a fresh data folder, ask its version, and remove it again, checking
# that none of its files stays behind. Needs root (or sudo): it installs and removes the
# package on this machine.
#   packaging/check-package.sh tavolix_<version>_<arch>.deb
set -euo pipefail

deb="$(realpath "${1:?usage: $0 tavolix_<version>_<arch>.deb}")"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo=sudo
export DEBIAN_FRONTEND=noninteractive
fail() {
  echo "ÉCHEC : $*" >&2
  exit 1
}
work="$(mktemp -d)"
program_pid=""
cleanup() {
  if [[ -n $program_pid ]] && kill -0 "$program_pid" 2>/dev/null; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
echo "== $package $version : $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The libraries found in the binary by dpkg-shlibdeps, and what the program loads at run
# time, which it cannot see there.
for needed in libqt6sql6-sqlite qt6-translations-l10n libqt6widgets6; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || fail "le paquet ne dépend pas de $needed"
done

echo "== lintian"
# Errors fail the check; warnings and notes are shown.
lintian --fail-on error --info "$deb"

# A copy left by an interrupted run would hide what this one installs.
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
  echo "== $package est déjà installé : retiré d'abord"
  $sudo apt-get purge -y "$package"
fi

echo "== apt-get install"
$sudo apt-get install -y --no-install-recommends "$deb"
dpkg -L "$package" >"$work/files"

echo "== fichiers installés"
desktop=/usr/share/applications/fr.tavolix.Tavolix.desktop
metainfo=/usr/share/metainfo/fr.tavolix.Tavolix.metainfo.xml
for f in /usr/bin/tavolix "$desktop" "$metainfo" /usr/share/man/man1/tavolix.1.gz \
         /usr/share/icons/hicolor/scalable/apps/fr.tavolix.Tavolix.svg \
         /usr/share/icons/hicolor/48x48/apps/fr.tavolix.Tavolix.png /usr/share/doc/tavolix/copyright; do
  grep -qx "$f" "$work/files" || fail "$f n'est pas dans le paquet"
  [[ -e $f ]] || fail "$f n'est pas installé"
done
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "les métadonnées AppStream ne datent pas la version $version"
man --warnings -E UTF-8 -l /usr/share/man/man1/tavolix.1.gz >/dev/null

echo "== tavolix --version, --help"
shown=$(tavolix --version)
[[ $shown == "Tavolix $version" ]] || fail "tavolix --version affiche « $shown » au lieu de « Tavolix $version »"
tavolix --help | grep -q -- "--version" || fail "tavolix --help ne cite pas --version"
status=0
QT_QPA_PLATFORM=offscreen tavolix --option-inconnue 2>/dev/null || status=$?
[[ $status -eq 2 ]] || fail "une option inconnue rend $status au lieu de 2"

echo "== démarrage sans écran sur un dossier des données neuf"
data="$work/DATA"
# The program creates its data set, shows its main window (locked until the access code)
# and waits for the doctor: still running after a few seconds means it got that far.
TAVOLIX_DATA="$data" QT_QPA_PLATFORM=offscreen tavolix >"$work/out" 2>&1 &
program_pid=$!
for _ in $(seq 1 50); do
  [[ -s $data/Tavolix.db ]] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
sleep 3
if ! kill -0 "$program_pid" 2>/dev/null; then
  status=0
  wait "$program_pid" || status=$?
  program_pid=""
  cat "$work/out" >&2
  fail "le programme installé s'est arrêté au démarrage (code $status)"
fi
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""
[[ -s $data/Tavolix.db ]] || fail "le jeu de données n'a pas été créé dans $data"
if grep -Ei "driver not loaded|cannot load|could not load" "$work/out"; then
  fail "le programme installé n'a pas trouvé ce qu'il charge au démarrage"
fi
echo "jeu de données créé : $(ls "$data")"

echo "== apt-get purge"
$sudo apt-get purge -y "$package"
if dpkg-query -W -f='${Status}' "$package" >/dev/null 2>&1; then
  fail "$package est encore connu de dpkg : $(dpkg-query -W -f='${Status}' "$package")"
fi
left=0
while IFS= read -r path; do
  [[ $path == /. ]] && continue
  if [[ -d $path && ! -L $path ]]; then
    # A folder may stay when something else lives in it or another package owns it.
    if [[ -z $(ls -A "$path") ]] && ! dpkg -S "$path" >/dev/null 2>&1; then
      echo "reste : $path"
      left=1
    fi
  elif [[ -e $path || -L $path ]]; then
    echo "reste : $path"
    left=1
  fi
done <"$work/files"
((left == 0)) || fail "des fichiers du paquet restent après sa suppression"
echo "== paquet $package $version vérifié : installé, lancé et retiré sans reste"
