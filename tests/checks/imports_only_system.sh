#!/bin/sh
# Checks that a Windows program imports nothing but the system's own DLLs, so that it runs
# when copied alone onto a Windows machine: tests/checks/imports_only_system.sh OBJDUMP PROGRAM.exe
objdump=$1
program=$2
. "$(dirname "$0")/../../scripts/library.sh"
dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$dlls" ] || fail "no imports found in $program"
for dll in $dlls; do
    case "$dll" in
        kernel32.dll|user32.dll|comdlg32.dll|gdi32.dll|msvcrt.dll|advapi32.dll|shell32.dll|comctl32.dll|ntdll.dll) ;;
        *) count_failure "$program imports $dll, which is not a system DLL" ;;
    esac
done
echo "$program imports:" $dlls
end_with_failures
