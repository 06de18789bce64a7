#!/bin/sh
# Runs the locale printer under Wine with several LANG values and checks the language and
# region the translation service took from the Windows locale. Wine takes its locale from
# LANG only when the C library has that locale, so missing ones are made first where we may
# (Debian's locales package, as root); exit 77 (skipped) when they cannot be made.
# Arguments: the wine program and the printer.
set -u
wine=$1 printer=$2

have_locale() {
  locale -a 2>/dev/null | grep -qix "$1"
}

make_locale() {
  have_locale "$1.utf8" && return 0
  [ "$(id -u)" -eq 0 ] && command -v localedef >/dev/null || return 1
  localedef -i "$1" -f UTF-8 "$1.UTF-8" 2>/dev/null
  have_locale "$1.utf8"
}

for locale in de_CH de_DE tr_TR; do
  make_locale $locale || { echo "locale $locale not available and cannot be made: skipped"; exit 77; }
done

status=0
# A euro country's region is "EU"; the portable locale is the untranslated English.
for case in "de_CH.UTF-8:DE CH" "de_DE.UTF-8:DE EU" "tr_TR.UTF-8:TR TR" "C.UTF-8:EN US"; do
  lang=${case%%:*} expected=${case#*:}
  shown=$(LANG=$lang LC_ALL= LC_MESSAGES= "$wine" "$printer" | tr -d '\r')
  echo "LANG=$lang: $shown"
  [ "$shown" = "$expected" ] || { echo "  expected $expected"; status=1; }
done
exit $status
