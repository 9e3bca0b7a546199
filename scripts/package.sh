#!/usr/bin/env bash
# Makes the Debian package from a built tree (default build/) and looks at it: the file list
# holds the program and its desktop files under /usr and nothing else, and the dependencies
# name the libraries it links. As root it also installs the package with apt, checks the
# installed program, and removes the package again; otherwise that part is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}

fail() { echo "package: $*" >&2; exit 1; }

rm -f "$dir"/tellurix_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(realpath "$dir"/tellurix_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}')
for path in usr/bin/tellurix usr/share/tellurix/Brushes.txt usr/share/tellurix/Tellurix.dat \
            usr/share/tellurix/samples/sample.lnd usr/share/applications/tellurix.desktop \
            usr/share/mime/packages/tellurix.xml usr/share/thumbnailers/tellurix.thumbnailer \
            usr/share/man/man1/tellurix.1 usr/share/icons/hicolor/scalable/apps/tellurix.svg \
            usr/share/icons/hicolor/48x48/apps/tellurix.png \
            usr/share/icons/hicolor/48x48/mimetypes/application-x-moonvale-landscape.png; do
    grep -qx "./$path" <<<"$files" || fail "$path is missing from the package"
done
grep -q '^\./usr/share/metainfo/.*\.metainfo\.xml$' <<<"$files" || fail "the AppStream metadata is missing"
if outside=$(grep -v '^\./usr/' <<<"$files"); then
    fail "files outside /usr: $outside"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2 libgl1 libstdc++6 zenity; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
echo "package: Depends: $depends"

if [ "$(id -u)" -ne 0 ]; then
    echo "package: installing it skipped: apt needs root" >&2
    exit 0
fi
if dpkg-query -W -f='${Status}' tellurix 2>/dev/null | grep -q "install ok installed"; then
    echo "package: installing it skipped: a tellurix package is already installed here" >&2
    exit 0
fi
trap 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tellurix >/dev/null' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
/usr/bin/tellurix --version
[ "$(man -w tellurix)" = /usr/share/man/man1/tellurix.1 ] || fail "man does not find tellurix(1)"
desktop-file-validate /usr/share/applications/tellurix.desktop
grep -q '^application/x-moonvale-landscape:\*\.lnd$' /usr/share/mime/globs ||
    fail "the MIME database does not know *.lnd after installing"
grep -q '^application/x-moonvale-landscape=.*tellurix\.desktop' /usr/share/applications/mimeinfo.cache ||
    fail "the desktop does not offer tellurix for landscape files after installing"
# The installed program opens an installed sample from elsewhere, draws a frame and ends.
home=$(mktemp -d)
(cd "$home" && HOME=$home XDG_CONFIG_HOME=$home TELLURIX_NO_MESSAGE_BOXES=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/tellurix --benchmark-frames 1 \
    /usr/share/tellurix/samples/tiny.lnd >/dev/null) || fail "the installed program did not run"
# The thumbnailer's command as a file manager runs it, with no display.
command=$(sed -n 's/^Exec=//p' /usr/share/thumbnailers/tellurix.thumbnailer |
          sed "s|%i|/usr/share/tellurix/samples/sample.lnd|; s|%o|$home/thumbnail.png|; s|%s|128|g")
(cd "$home" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" $command) || fail "the thumbnailer failed"
file "$home/thumbnail.png" | grep -q "PNG image data, 128 x 128" || fail "the thumbnail is not a 128 x 128 PNG"
rm -rf "$home"
echo "package: installed, checked and removed again"
