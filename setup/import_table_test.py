"""The DLLs that the built programs import: only the system's known DLLs, which Windows always
takes from the system folder, and the common controls, which the manifest redirects to the
side-by-side store. Any other DLL would be looked for first beside the program, where a browser
may have saved a DLL of the same name (a DLL planted in the downloads folder runs inside the
setup before its first line)."""
import argparse
import re
import subprocess
import sys

# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs of Windows 10, and ntdll,
# which is in every process before the program.
KNOWN_DLLS = {
    'advapi32.dll', 'clbcatq.dll', 'combase.dll', 'comdlg32.dll', 'coml2.dll', 'difxapi.dll', 'gdi32.dll',
    'gdiplus.dll', 'imagehlp.dll', 'imm32.dll', 'kernel32.dll', 'msctf.dll', 'msvcrt.dll', 'normaliz.dll',
    'nsi.dll', 'ole32.dll', 'oleaut32.dll', 'psapi.dll', 'rpcrt4.dll', 'sechost.dll', 'setupapi.dll',
    'shcore.dll', 'shell32.dll', 'shlwapi.dll', 'user32.dll', 'wldap32.dll', 'ws2_32.dll', 'ntdll.dll',
}
REDIRECTED = {'comctl32.dll'}
COMMON_CONTROLS = b'Microsoft.Windows.Common-Controls'


def imports(objdump, program):
    out = subprocess.run([objdump, '-p', program], capture_output=True, text=True, check=True).stdout
    names = [name.lower() for name in re.findall(r'DLL Name: (\S+)', out)]
    assert names, f'{program}: no import table read'  # a misread table must not pass as clean
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--objdump', required=True)
    parser.add_argument('programs', nargs='+')
    args = parser.parse_args()
    failures = []
    for program in args.programs:
        names = imports(args.objdump, program)
        unsafe = [n for n in names if n not in KNOWN_DLLS | REDIRECTED]
        if unsafe:
            failures.append(f'{program} imports {", ".join(unsafe)}, which Windows looks for beside it first')
        # The common controls are safe only while the manifest asks for version 6.
        if REDIRECTED & set(names) and COMMON_CONTROLS not in open(program, 'rb').read():
            failures.append(f'{program} imports comctl32.dll without a manifest that redirects it')
        print(f'{program}: {" ".join(sorted(names))}')
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
