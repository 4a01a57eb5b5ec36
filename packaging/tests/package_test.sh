#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed tree and the Debian package as a user gets them: the files where the
# freedesktop and Debian conventions put them, the validators' verdicts, the man pages as man
# renders them, the package's control fields and files, and its wordloom-text at work.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
. "$source/testsupport/script-test-support.sh"

# --- the installed tree
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log"
root="$work/root/usr"
for file in bin/wordloom bin/wordloom-text libexec/wordloom/wordloom-text-recognize libexec/wordloom/wordloom-text-rich \
  share/applications/org.wordloom.Wordloom.desktop \
  share/metainfo/org.wordloom.Wordloom.metainfo.xml share/icons/hicolor/scalable/apps/org.wordloom.Wordloom.svg \
  share/icons/hicolor/symbolic/apps/org.wordloom.Wordloom-symbolic.svg \
  share/man/man1/wordloom.1.gz share/man/man1/wordloom-text.1.gz \
  share/bash-completion/completions/wordloom-text share/doc/wordloom/copyright share/doc/wordloom/changelog.gz; do
  [ -f "$root/$file" ] || fail "not installed: $file"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/org.wordloom.Wordloom.png"
  if [ ! -f "$icon" ]; then
    fail "no ${size}px icon"
  elif ! file "$icon" | grep -q "PNG image data, $size x $size"; then
    fail "the ${size}px icon is $(file -b "$icon")"
  fi
done

desktop-file-validate "$root/share/applications/org.wordloom.Wordloom.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/org.wordloom.Wordloom.metainfo.xml" ||
  fail "appstreamcli validate"
for action in transformSmartCase transformTitleCase transformUppercase transformLowercase transformCapitalizeWords; do
  grep -qx "Exec=wordloom --service $action" "$root/share/applications/org.wordloom.Wordloom.desktop" ||
    fail "no desktop action for $action"
done

# man prints a warning line for every construct it cannot render.
for page in wordloom wordloom-text; do
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$root/share/man/man1/$page.1.gz" 2>&1 >"$work/$page.txt" || true)
  [ -z "$warnings" ] || fail "man $page: $warnings"
  grep -q 'EXIT STATUS' "$work/$page.txt" || fail "man $page has no EXIT STATUS"
  grep -q 'defaults.json' "$work/$page.txt" || fail "man $page does not name the settings file"
done
# wordloom(1) gives every name --action and --service take an entry of its own, and says once
# what a second start does.
for name in title-case palette capture paste-plain-text transformSmartCase transformTitleCase \
  transformUppercase transformLowercase transformCapitalizeWords; do
  grep -qx -- " *$name" "$work/wordloom.txt" || fail "man wordloom has no entry for $name"
done
second_starts=$(tr -s ' \n' ' ' <"$work/wordloom.txt" | grep -o 'A second start hands' | wc -l)
[ "$second_starts" -eq 1 ] || fail "man wordloom says $second_starts times what a second start does"
# What a Linux user reads never speaks of another desktop's menu bar, keys or settings.
for text in "$work/wordloom.txt" "$work/wordloom-text.txt" "$root/share/applications/org.wordloom.Wordloom.desktop" \
  "$root/share/metainfo/org.wordloom.Wordloom.metainfo.xml"; do
  if grep -nE '\bMac\b|macOS|System Settings|App Store|\bCommand\b|\bOption\b|⌘|⌥|⌃|menu bar' "$text"; then
    fail "$(basename "$text") names things of another desktop"
  fi
done
# Every operation and option of the filter's help is in its page and its completion.
"$build/cli/wordloom-text" --help | sed -n '/^Subcommands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }' >"$work/operations"
[ -s "$work/operations" ] || fail "no operations in wordloom-text --help"
while read -r operation; do
  grep -q "^ *$operation\$" "$work/wordloom-text.txt" || grep -qw -- "$operation" "$work/wordloom-text.txt" ||
    fail "man wordloom-text lacks $operation"
  grep -qw -- "$operation" "$root/share/bash-completion/completions/wordloom-text" || fail "completion lacks $operation"
  for option in $("$build/cli/wordloom-text" "$operation" --help | grep -o -- '--[a-z-]*' | grep -vx -- '--help' | sort -u); do
    grep -q -- "${option//-/\\\\-}\|$option" "$work/wordloom-text.txt" || fail "man wordloom-text lacks $operation $option"
    grep -q -- "$option" "$root/share/bash-completion/completions/wordloom-text" ||
      fail "completion lacks $operation $option"
  done
done <"$work/operations"
# The completion offers operations first, then the options of the one typed.
completed=$(bash -c "source '$root/share/bash-completion/completions/wordloom-text'
  COMP_WORDS=(wordloom-text rep); COMP_CWORD=1; _wordloom_text; echo \"\${COMPREPLY[*]}\"
  COMP_WORDS=(wordloom-text replace --); COMP_CWORD=2; _wordloom_text; echo \"\${COMPREPLY[*]}\"")
[ "$completed" = $'replace\n--find --with --match-case --help' ] || fail "completion gave: $completed"

# --- the Debian package
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack"
}
version=$(sed -n 's/^project(Wordloom VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
deb="$work/package/wordloom_${version}_amd64.deb"
if [ ! -f "$deb" ]; then
  fail "no $(basename "$deb")"
else
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in 'libqt6widgets6' 'libqt6svg6' 'libicu72' 'libtesseract5' 'tesseract-ocr-eng'; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "Section is $(dpkg-deb -f "$deb" Section)"
  [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
  [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"
  dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents"
  for file in ./usr/bin/wordloom ./usr/bin/wordloom-text ./usr/share/applications/org.wordloom.Wordloom.desktop \
    ./usr/share/metainfo/org.wordloom.Wordloom.metainfo.xml ./usr/share/man/man1/wordloom.1.gz \
    ./usr/share/icons/hicolor/48x48/apps/org.wordloom.Wordloom.png; do
    grep -qx -- "$file" "$work/contents" || fail "the package lacks $file"
  done
  dpkg-deb -x "$deb" "$work/extracted"
  output=$(printf 'the wind in the willows' | "$work/extracted/usr/bin/wordloom-text" title-case)
  [ "$output" = "The Wind in the Willows" ] || fail "the packaged wordloom-text gave: $output"
  if command -v lintian >/dev/null; then
    # The distribution's hardening and stripping, down to the informational tags.
    lintian -I --pedantic "$deb" >"$work/lintian-pedantic.log" 2>&1 || true
    if grep -E 'hardening-|binary-has-unneeded-section|unstripped-binary' "$work/lintian-pedantic.log"; then
      fail "lintian -I --pedantic: hardening or stripping"
    fi
    lintian --fail-on error,warning --suppress-tags "${WORDLOOM_LINTIAN_ACCEPTED:-}" "$deb" >"$work/lintian.log" 2>&1 || {
      cat "$work/lintian.log" >&2
      fail "lintian"
    }
  fi
fi

finish
echo "package test passed"
