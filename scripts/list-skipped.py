#!/usr/bin/env python3
"""Prints the checks that a CTest run skipped, one line each with the reason, from the JUnit
file that `ctest --output-junit` wrote: whole tests that CTest did not run (a script's exit 77,
whose reason is its "SKIPPED: " line), the parts that a script which ran said it skipped (its
"SKIPPED: " lines, as the test command reads them from a script stage), and GoogleTest cases
that a passing test skipped.

Usage: list-skipped.py JUNIT_FILE
"""
import re
import sys
import xml.etree.ElementTree as ElementTree


def skip_reasons(output):
    """The reasons of the "SKIPPED: " lines in a script's output."""
    return re.findall(r"^SKIPPED: (.*)$", output, re.MULTILINE)


def reason_of_skipped_script(output):
    """The reason that a skipped script gave, else its last line."""
    reasons = skip_reasons(output)
    if reasons:
        return reasons[0]
    lines = [line for line in output.splitlines() if line.strip()]
    return lines[-1] if lines else "no reason given"


def skipped_test_cases(output):
    """(case, reason) for each GoogleTest case in the output that ended as skipped. Its reason
    is the text printed between the "Skipped" line and the case's "[  SKIPPED ]" line."""
    cases = []
    for match in re.finditer(r"^\[ RUN      \] (\S+)\n(.*?)^\[  SKIPPED \] \1\b", output,
                             re.MULTILINE | re.DOTALL):
        body = match.group(2).replace("\r", "")
        after = re.split(r"^.*: Skipped$", body, maxsplit=1, flags=re.MULTILINE)[-1]
        reason = " ".join(line.strip() for line in after.splitlines() if line.strip())
        cases.append((match.group(1), reason or "no reason given"))
    return cases


def main(path):
    for test in ElementTree.parse(path).getroot().iter("testcase"):
        name = test.get("name")
        output = test.findtext("system-out") or ""
        if test.get("status") in ("notrun", "disabled") or test.find("skipped") is not None:
            print(f"{name}: {reason_of_skipped_script(output)}")
        else:
            for reason in skip_reasons(output):
                print(f"{name}: {reason}")
        for case, reason in skipped_test_cases(output):
            print(f"{name}, {case}: {reason}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
