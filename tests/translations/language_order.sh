#!/bin/sh
# Qt's own texts follow the user's languages in order: LANGUAGE's list first, its first language
# that has a catalogue winning, then LC_ALL, LC_MESSAGES and LANG. Each case's environment
# names catalogues that disagree, so a launcher that took one variable alone, or the list's
# last language, shows the wrong text.
# Usage: language_order.sh PROBE
set -u
probe=$1
. "$(dirname "$0")/../../scripts/library.sh"
for language in de fr; do
    [ -f "/usr/share/qt6/translations/qtbase_$language.qm" ] ||
        skip_check "Qt's $language translation (qt6-translations-l10n) is not installed"
done
# Each line: the text expected, then the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; - for
# unset).
while read -r expected language all messages lang; do
    shown=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG QT_QPA_PLATFORM=offscreen \
        $( [ "$language" = - ] || echo LANGUAGE=$language ) $( [ "$all" = - ] || echo LC_ALL=$all ) \
        $( [ "$messages" = - ] || echo LC_MESSAGES=$messages ) $( [ "$lang" = - ] || echo LANG=$lang ) \
        "$probe" 2>/dev/null)
    if [ "$shown" != "$expected" ]; then
        count_failure "LANGUAGE=$language LC_ALL=$all LC_MESSAGES=$messages LANG=$lang shows \"$shown\", not \"$expected\""
    fi
done <<'CASES'
Ouvrir fr:de - - de_DE.UTF-8
Öffnen de:fr - - fr_FR.UTF-8
Ouvrir xx:fr:de - - de_DE.UTF-8
Ouvrir - fr_FR.UTF-8 de_DE.UTF-8 de_DE.UTF-8
Öffnen - - de_DE.UTF-8 fr_FR.UTF-8
Open - - - C.UTF-8
CASES
end_with_failures
echo "PASS: Qt's texts follow the order of the user's languages"
