#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build's Debian packages is missing, and the packages
# named; with --only first, only the packages named.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libssl-dev nlohmann-json3-dev qt6-base-dev qt6-translations-l10n fonts-dejavu-core)
if [ "${1:-}" = --only ]; then
    shift
    packages=()
fi
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
