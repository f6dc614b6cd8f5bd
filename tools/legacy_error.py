#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The README's table "How exact is the legacy rule?", measured by kvadrel-tab itself: for each α
(β = 0), the legacy rule's five-digit texts, the integrals' and legacy/true − 1 of R1 and R2,
from the 80-bit values that `--exact -f jsonl` writes.

    tools/legacy_error.py [kvadrel-tab] [α...]
"""
import json
import subprocess
import sys
from decimal import Decimal
from fractions import Fraction

ALPHAS = ['3', '1000', '4500', '4950', '4956', '4976', '4988', '4990', '5000', '10000', '100000']


def table(tool, alphas, digits):
    arguments = [tool, '--exact', '-f', 'jsonl'] + [a for alpha in alphas for a in ('-a', alpha)]
    if digits:
        arguments += ['-d', str(digits)]
    out = subprocess.run(arguments, capture_output=True, check=True, text=True).stdout
    return [json.loads(line, parse_float=str, parse_int=str) for line in out.splitlines()]


def main():
    tool = sys.argv[1] if len(sys.argv) > 1 else 'kvadrel-tab'
    alphas = sys.argv[2:] or ALPHAS
    comma = lambda text: text.replace('.', ',')  # as the window writes them
    print('| α | legacy R1, R2 (five digits) | true R1, R2 | legacy/true − 1 of R1 | of R2 |')
    print('|---|---|---|---|---|')
    for texts, values in zip(table(tool, alphas, 5), table(tool, alphas, 0)):
        legacy = '%s %s' % (comma(texts['R1']), comma(texts['R2']))
        true = '%s %s' % (comma(texts['R1_exact']), comma(texts['R2_exact']))
        marked = '**%s**' % legacy if legacy != true else legacy
        errors = ['%.1e' % float(Fraction(Decimal(values[r])) / Fraction(Decimal(values[r + '_exact'])) - 1)
                  for r in ('R1', 'R2')]
        print('| %s | %s | %s | %s | %s |' % (values['alpha'], marked, true, errors[0], errors[1]))
    return 0


if __name__ == '__main__':
    sys.exit(main())
