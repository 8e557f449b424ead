#!/usr/bin/env bash
# Fetches and unpacks Debian source packages into DESTDIR/NAME, e.g.
#   tools/debsrc.sh build/deps zlib libspng
# The machine has no deb-src entries, so this runs apt with a private configuration
# derived from the machine's own sources (deb -> deb-src) and private state, list and
# cache directories under DESTDIR/.apt. The system's apt configuration is never written.
# apt checks each file against the signed Sources index before dpkg-source unpacks it.
# A package already unpacked (DESTDIR/NAME/.debsrc-version present) is left alone.
# Output goes to stderr; stdout prints one line per package: NAME DIR.
set -euo pipefail
exec 3>&1 1>&2
if (($# < 2)); then
  echo "usage: tools/debsrc.sh DESTDIR PACKAGE..." >&2
  exit 2
fi
dest=$1; shift
for p in "$@"; do
  # Source package names only: nothing here reaches a shell or a path but these.
  if ! [[ "$p" =~ ^[a-z0-9][a-z0-9.+-]*$ ]]; then
    echo "debsrc: not a source package name: $p" >&2
    exit 2
  fi
done
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

need=()
for p in "$@"; do
  [ -f "$dest/$p/.debsrc-version" ] || need+=("$p")
done
if ((${#need[@]})); then
  if ! command -v dpkg-source >/dev/null 2>&1; then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "debsrc: installing dpkg-dev"
    $sudo apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq dpkg-dev
  fi

  apt_dir=$dest/.apt
  mkdir -p "$apt_dir/etc/sources.list.d" "$apt_dir/etc/preferences.d" "$apt_dir/lists/partial" \
           "$apt_dir/cache/archives/partial" "$apt_dir/dl"
  : > "$apt_dir/status"
  # deb822 files: every "Types:" line names deb-src only; one-line lists: deb -> deb-src.
  found=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/etc/sources.list.d/${f##*/}"
    found=1
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" > "$apt_dir/etc/sources.list.d/${f##*/}.list"
    found=1
  done
  if [ "$found" = 0 ]; then
    echo "debsrc: no apt sources found in /etc/apt" >&2
    exit 1
  fi
  # A config file instead of -o options keeps apt-get update and source on the same view.
  cat > "$apt_dir/apt.conf" <<EOF
Dir::State "$apt_dir";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "$apt_dir/status";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt_dir/etc/sources.list.d";
Dir::Etc::Preferences "/dev/null";
Dir::Etc::PreferencesParts "$apt_dir/etc/preferences.d";
Debug::NoLocking "false";
Acquire::Languages "none";
EOF
  # As root apt drops to the _apt user for downloads, who cannot write our private dirs.
  [ "$(id -u)" -eq 0 ] && echo 'APT::Sandbox::User "root";' >> "$apt_dir/apt.conf"
  export APT_CONFIG=$apt_dir/apt.conf
  echo "debsrc: apt-get update (private lists in $apt_dir)"
  apt-get update -qq
  for p in "${need[@]}"; do
    work=$apt_dir/dl/$p
    rm -rf "$work"; mkdir -p "$work"
    echo "debsrc: fetching $p"
    (cd "$work" && apt-get source --download-only -qq "$p")
    dsc=$(ls "$work"/*.dsc)
    version=$(sed -n 's/^Version: *//p' "$dsc" | head -1)
    rm -rf "$dest/$p.tmp"
    # The .dsc's own signature key is not on the machine (gpgv warns); apt has already
    # checked every file against the signed index, dpkg-source checks them against the .dsc.
    dpkg-source -x "$dsc" "$dest/$p.tmp" >/dev/null
    # dpkg-source links the upstream tarballs beside the tree; they stay in the download dir.
    rm -f "$dest/${p}"_*.orig.tar.* "$dest/${p}"_*.orig-*.tar.*
    echo "$version" > "$dest/$p.tmp/.debsrc-version"
    rm -rf "$dest/$p"
    mv "$dest/$p.tmp" "$dest/$p"
    echo "debsrc: $p $version unpacked in $dest/$p"
  done
fi
for p in "$@"; do
  echo "$p $dest/$p" >&3
done
