#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config git ccache # ccache: the three builds reuse objects across runs
  libboost-dev librdkit-dev libcoordgen-dev libinchi-dev qt6-base-dev qt6-svg-dev pybind11-dev python3-dev libgtest-dev
  python3-pytest fonts-liberation python3-rdkit libinchi-bin rdkit-data librsvg2-bin poppler-utils
  clang libclang-rt-14-dev zlib1g-dev libpng-dev libdeflate-dev
  python3-pil python3-mypy python3-nbclient python3-ipykernel python3-nbformat python3-venv python3-pip python3-setuptools python3-wheel
  python3-tqdm python3-distributed
  chromium-headless-shell # a browser engine, to check that pictures open in one
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
