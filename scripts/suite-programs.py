#!/usr/bin/env python3
"""Helper: prints, one a line, the files that the tests of a configured Ninja build matching a
ctest regular expression start and that the build makes (their programs), as build targets:
    scripts/suite-programs.py BUILD_DIR REGEX"""
import json
import os
import subprocess
import sys


def output_of(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


build, pattern = sys.argv[1:]
made = {line.split(": ")[0] for line in output_of("ninja", "-C", build, "-t", "targets", "all").splitlines()}
listing = json.loads(output_of("ctest", "--test-dir", build, "-N", "-R", pattern, "--show-only=json-v1"))
seen = set()
for test in listing["tests"]:
    for word in test.get("command", []):
        target = os.path.relpath(word, build)
        if target in made and target not in seen:
            seen.add(target)
            print(target)
