#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""kvadrel-tab as its users run it. Tables are read back with readers of this script's own
(Python's csv and json modules, a whitespace split for gnuplot) and every number is checked
against what the core gives, exactly: a decimal text is rounded to the nearest 80-bit value here,
in integer arithmetic, and compared with the value that core_values prints.

    kvadrel_tab_test.py CASE --tool kvadrel-tab --core-values core_values [--version V]
                        [--lupdate lupdate --ts FILE --source-dir DIR... [--lupdate-option OPTION]...]
    kvadrel_tab_test.py --list     the cases, separated by ';'
"""
import argparse
import contextlib
import csv
import functools
import io
import json
import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
from decimal import Decimal
from fractions import Fraction

ARGS = None
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
    return condition


TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools')


@functools.cache
def wine_environment():
    """What tools/wine_env.sh sets for every Windows program here."""
    printed = subprocess.run(['bash', os.path.join(TOOLS, 'wine_env.sh'), '--print', os.path.abspath(ARGS.wine)],
                             check=True, capture_output=True, timeout=60).stdout
    return dict(entry.split('=', 1) for entry in printed.decode().split('\0') if '=' in entry)


def environment(**overrides):
    env = wine_environment().copy() if ARGS.wine else dict(os.environ)
    env = {k: v for k, v in env.items() if not k.startswith('LC_') and k not in ('LANG', 'LANGUAGE')}
    env['LANG'] = 'C.UTF-8'
    env.update(overrides)
    return env


def command(arguments):
    return (['wine'] if ARGS.wine else []) + [ARGS.tool] + arguments


def wine_did_not_start(result):
    """The start failure of Wine's that tools/wine_run.sh runs again (wine_not_started in
    tools/wine_env.sh): the program never ran. The cases run the exe without that script, as they
    need its standard streams."""
    if not ARGS.wine or result.returncode == 0:
        return False
    mark = wine_environment()['KVADREL_WINE_NOT_STARTED']
    said = [text for text in (result.stdout, result.stderr) if text]
    return any((mark if isinstance(text, str) else mark.encode()) in text for text in said)


def run(arguments, env=None, **options):
    options.setdefault('stdout', subprocess.PIPE)
    options.setdefault('stderr', subprocess.PIPE)
    if ARGS.wine and options.get('input') is None:
        # Wine gives a program started from a terminal a console, whose code page the help and
        # the messages then take (see case_console_code_page): only a case that means it has one.
        options.setdefault('stdin', subprocess.DEVNULL)
    options.setdefault('timeout', 120)
    for attempt in range(3):
        result = subprocess.run(command(arguments), env=env or environment(), **options)
        if attempt == 2 or not wine_did_not_start(result):
            return result
        print('Wine could not start it (ShellExecuteEx failed); running it again', file=sys.stderr)


def start_wine():
    """Wine's services, which the first program of a session starts, keep that program's output
    open for good: a program of ours that waits for its input starts them first and outlives the
    case. Returns that program."""
    runner = os.path.join(TOOLS, 'wine_run.sh')
    subprocess.run(['bash', runner, ARGS.wine, '--boot'], check=True, timeout=300)
    keeper = subprocess.Popen(command(['-i', '-']), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, env=environment())
    keeper.stdout.readline()  # the header: it runs, and so do the services
    # The first drawing starts Wine's desktop process (GDI+ asks for the desktop), which would keep
    # that case's output open in its turn: one drawing that has no output to keep starts it.
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(command(['-a', '0:1', '--plot', os.path.join(folder, 'p.png')]), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment(), timeout=300)
    return keeper


def extended(text):
    """The 80-bit value nearest the decimal text (ties to even), as a fraction."""
    value = Fraction(Decimal(text))
    if value == 0:
        return value
    magnitude = abs(value)
    exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if Fraction(2) ** exponent > magnitude:
        exponent -= 1
    unit = Fraction(2) ** max(exponent - 63, -16445)  # 64 significant bits; subnormals below
    scaled = magnitude / unit
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return (1 if value > 0 else -1) * whole * unit


def core_values(pairs, separator='.'):
    """{(alpha text, beta text): (R1, R2, FormatResult R1, FormatResult R2, R1_exact, R2_exact,
    FormatResult R1_exact, FormatResult R2_exact)}, the legacy four or the integrals' four None
    where that calculation overflows."""
    lines = ''.join('%s %s\n' % pair for pair in pairs)
    out = subprocess.run([ARGS.core_values, separator], input=lines.encode(), capture_output=True, check=True,
                         timeout=120).stdout.decode().splitlines()
    values = {}
    for pair, line in zip(pairs, out):
        fields = line.split()
        number = lambda i: int(fields[i]) * Fraction(2) ** int(fields[i + 1])
        check(number(0) == extended(pair[0]) and number(2) == extended(pair[1]),
              'core_values read %s differently' % (pair,))
        found, i = [], 4
        for _ in range(2):
            if fields[i] == 'overflow':
                found += [None] * 4
                i += 1
            else:
                found += [number(i), number(i + 2), fields[i + 4], fields[i + 5]]
                i += 6
        values[pair] = tuple(found)
    return values


# Whenever the legacy rule's five-digit texts of a row differ from the integrals', after the table.
LEGACY_WARNING = (r"kvadrel-tab: (1 row|[0-9]+ rows): the legacy rule's five digits differ from the integral's "
                  r"\((first )?at α = [^)]*\); (--exact gives|R1_exact and R2_exact give) the integral\r?\n")


def other_messages(text):
    """Standard error without that line, for the cases that are about something else."""
    if isinstance(text, bytes):
        return re.sub(LEGACY_WARNING.encode(), b'', text)
    return re.sub(LEGACY_WARNING, '', text)


# ---- formats ------------------------------------------------------------------------------------

# 7 alphas and 4 betas, beta in the outer loop; alpha = beta = 1e4932 overflows, the other rows
# with one of them huge give 0 (arguments beyond 2^63).
GRID = ['-a', '0:0.25:1', '-a', '3', '-a', '1e4932', '-b', '0:1.5708/3', '-b', '1e4932']
ALPHAS = ['0', '0.25', '0.5', '0.75', '1', '3', '1e+4932']
BETAS = ['0', '0.7854', '1.5708', '1e+4932']


COLUMNS = ['alpha', 'beta', 'R1', 'R2']
EXACT_COLUMNS = COLUMNS + ['R1_exact', 'R2_exact']  # with --exact


def read_tsv(out):
    rows = list(csv.reader(io.StringIO(out.decode(), newline=''), delimiter='\t'))
    check(rows[0] in (COLUMNS, EXACT_COLUMNS), 'tsv header %r' % rows[0])
    return [[None if f == 'NaN' else f for f in row] for row in rows[1:]], None


def read_csv(delimiter):
    def read(out):
        text = out.decode()
        check(text.count('\r\n') == text.count('\n'), 'csv records end in CRLF')
        rows = list(csv.reader(io.StringIO(text, newline=''), delimiter=delimiter))
        check(rows[0] in (COLUMNS, EXACT_COLUMNS), 'csv header %r' % rows[0])
        return [[f if f != '' else None for f in row] for row in rows[1:]], None
    return read


def read_gnuplot(out):
    lines = out.decode().split('\n')
    comments = [line for line in lines if line.startswith('#')]
    check(any(ARGS.version in line for line in comments) and any('midpoint' in line for line in comments),
          'gnuplot comments name the program version and the method: %r' % comments)
    check(comments[-1].split()[1:] in (COLUMNS, EXACT_COLUMNS), 'gnuplot columns %r' % comments[-1:])
    rows, blocks, block = [], [], 0
    for line in lines[len(comments):-1]:
        if line == '':
            blocks.append(block)
            block = 0
            continue
        rows.append([None if f == 'NaN' else f for f in line.split()])
        block += 1
    blocks.append(block)
    return rows, blocks


def read_jsonl(out):
    rows = []
    for line in out.decode().splitlines():
        record = json.loads(line, parse_float=str, parse_int=str)
        check(list(record) in (COLUMNS, EXACT_COLUMNS), 'jsonl keys %r' % list(record))
        rows.append(list(record.values()))
    return rows, None


def help_formats():
    """The formats --help lists, from the program's table of formats: the tests cover each."""
    text = run(['--help']).stdout.decode()
    section = text.split('\nFormats:\n', 1)[1].split('\n\n', 1)[0]
    return [line.split()[0] for line in section.splitlines() if re.match(r'  \S', line)]


# The formats of text, with their readers; npy has a case of its own (case_npy).
TEXT_FORMATS = {'tsv', 'csv', 'gnuplot', 'jsonl'}
FILE_FORMATS = {'npy'}

# name, options, reader, decimal mark, significant digits (0: the shortest exact text)
FORMATS = [
    ('tsv', [], read_tsv, '.', 0),
    ('csv', ['-f', 'csv'], read_csv(','), '.', 0),
    ('csv with decimal comma', ['-f', 'csv', '--decimal-comma'], read_csv(';'), ',', 0),
    ('gnuplot', ['-f', 'gnuplot'], read_gnuplot, '.', 0),
    ('jsonl', ['-f', 'jsonl'], read_jsonl, '.', 0),
    ('tsv -d 5', ['-d', '5'], read_tsv, '.', 5),
    ('gnuplot -d 5 with decimal comma', ['-f', 'gnuplot', '-d', '5', '--decimal-comma'], read_gnuplot, ',', 5),
    # The integrals' columns, written as R1 and R2 are.
    ('tsv --exact', ['--exact'], read_tsv, '.', 0),
    ('csv --exact with decimal comma', ['-f', 'csv', '--exact', '--decimal-comma'], read_csv(';'), ',', 0),
    ('gnuplot --exact -d 5', ['-f', 'gnuplot', '--exact', '-d', '5'], read_gnuplot, '.', 5),
    ('jsonl --exact -d 18', ['-f', 'jsonl', '--exact', '-d', '18'], read_jsonl, '.', 18),
]


def check_table(name, rows, mark, digits, expected_pairs, exact=False):
    """Every row's alpha and beta are the exact values named, R1 and R2 those of the core, and
    with exact R1_exact and R2_exact its integrals'."""
    plain = lambda text: text.replace(',', '.') if text is not None else None
    if not check(len(rows) == len(expected_pairs), '%s: %d rows, not %d' % (name, len(rows), len(expected_pairs))):
        return
    values = core_values(expected_pairs, mark)
    for row, pair in zip(rows, expected_pairs):
        check(len(row) == (6 if exact else 4), '%s: %r has %d fields' % (name, row, len(row)))
        check((plain(row[0]), plain(row[1])) == pair, '%s: row %r, expected the pair %r' % (name, row, pair))
        check(mark == '.' or ('.' not in ''.join(f for f in row if f)), '%s: a full stop in %r' % (name, row))
        expected = values[pair]
        # The legacy values, then the integrals': (value, value, FormatResult, FormatResult) each.
        for fields, wanted in [(row[2:4], expected[:4]), (row[4:6] if exact else [], expected[4:])]:
            if not fields:
                continue
            if wanted[0] is None:
                check(fields == [None, None], '%s: %r should have these two missing' % (name, row))
            elif digits == 5:
                check(fields == list(wanted[2:]), '%s: %r, FormatResult gives %r' % (name, row, wanted[2:]))
            elif digits == 0:
                check(None not in fields and [extended(plain(f)) for f in fields] == list(wanted[:2]),
                      '%s: %r does not read back to the core\'s values %r' % (name, row, wanted[:2]))
            else:  # rounded once: within half a unit of the digits' last place
                unit = Fraction(1, 10 ** (digits - 1)) / 2
                within = lambda text, value: abs(Fraction(Decimal(text)) - value) <= value * unit
                check(None not in fields and all(within(plain(f), v) for f, v in zip(fields, wanted[:2])) and
                      all(len(re.split('[eE]', plain(f))[0].lstrip('-').replace('.', '').strip('0')) <= digits
                          for f in fields),
                      '%s: %r is not the core\'s %r to %d digits' % (name, row, wanted[:2], digits))


@functools.cache
def exact_available():
    """Whether this build has the integrals: a build without them refuses --exact as a usage error
    (the Windows builds, until they carry MPFR). Said once, with the reason, where it matters."""
    result = run(['-a', '1', '--exact'])
    if result.returncode == 2:
        print('--exact is unavailable in this build, its cases are skipped: %s' % result.stderr.decode().strip())
        return False
    return True


def differing_rows(pairs):
    """The pairs whose legacy FormatResult texts differ from the integrals' (none where this build
    has no integrals)."""
    if not exact_available():
        return []
    values = core_values(pairs)
    return [pair for pair in pairs if None not in values[pair] and values[pair][2:4] != values[pair][6:8]]


def legacy_warning(pairs, exact=False):
    """The line that ends standard error for a table of these pairs, from the core's own texts."""
    differing = differing_rows(pairs)
    if not differing:
        return ''
    tail = 'R1_exact and R2_exact give' if exact else '--exact gives'
    if len(differing) == 1:
        count = "1 row: the legacy rule's five digits differ from the integral's (at α = %s)" % differing[0][0]
    else:
        count = ("%d rows: the legacy rule's five digits differ from the integral's (first at α = %s)"
                 % (len(differing), differing[0][0]))
    return 'kvadrel-tab: %s; %s the integral\n' % (count, tail)


def case_formats():
    listed = help_formats()
    check(set(listed) == TEXT_FORMATS | FILE_FORMATS and listed[0] == 'tsv',
          'the formats of --help %r are not those the tests read' % listed)
    check({options[1] for _, options, _, _, _ in FORMATS if options[:1] == ['-f']} | {'tsv'} == TEXT_FORMATS,
          'a format of text without a case')
    pairs = [(a, b) for b in BETAS for a in ALPHAS]
    for name, options, reader, mark, digits in FORMATS:
        if '--exact' in options and not exact_available():
            continue
        result = run(GRID + options)
        check(result.returncode == 1, '%s: status %d, not 1 (a row failed)' % (name, result.returncode))
        exact = '--exact' in options
        check(result.stderr.decode() == 'kvadrel-tab: α = 1e+4932, β = 1e+4932: floating point overflow; '
                                        'R1 and R2 are missing in its row\n' + legacy_warning(pairs, exact),
              '%s: standard error %r' % (name, result.stderr))
        rows, blocks = reader(result.stdout)
        check_table(name, rows, mark, digits, pairs, exact)
        if blocks is not None:
            check(blocks == [len(ALPHAS)] * len(BETAS), '%s: blocks of %r rows' % (name, blocks))


# The line after the table: (options, input lines, rows whose five digits differ, the first α).
LEGACY_WARNINGS = [
    (['-a', '0:1000/11'], None, 0, None),
    (['-a', '0:1000/11', '--exact'], None, 0, None),
    (['-a', '4990'], None, 1, '4990'),
    (['-a', '4990', '--exact', '-f', 'jsonl'], None, 1, '4990'),
    (['-a', '3', '-a', '1000', '-a', '4500', '-a', '4990', '-a', '5000', '-a', '1e4', '-a', '1e5'], None, 4, '4990'),
    (['-a', '1e5', '-a', '4990', '-b', '0:1.5708/3', '-f', 'csv', '-d', '3'], None, 4, '1e+05'),
    (['-i', '-'], b'3 0\n5000 0.5\nx\n1e4932 1e4932\n4990 0\n', 2, '5000'),
    (['-i', '-', '--exact'], b'3 0\n7 1\n', 0, None),
]


def case_legacy_warning():
    if not exact_available():
        return
    for options, lines, count, first in LEGACY_WARNINGS:
        name = ' '.join(options)
        result = run(options, input=lines)
        exact = '--exact' in options
        if lines is None:
            pairs = [(row[0].replace(',', '.'), row[1].replace(',', '.')) for row in
                     (read_jsonl if 'jsonl' in options else read_csv(',') if 'csv' in options else read_tsv)(
                         result.stdout)[0]]
        else:
            pairs = [tuple(line.split()) for line in lines.decode().splitlines() if len(line.split()) == 2]
            pairs = [('1e+4932', '1e+4932') if pair[0] == '1e4932' else pair for pair in pairs]
        warning = legacy_warning(pairs, exact)
        # The count and the first α are those of the core's own texts.
        differing = differing_rows(pairs)
        check(len(differing) == count and (differing[0][0] if differing else None) == first,
              '%s: the core gives %d rows from α = %s' % (name, len(differing), differing[:1]))
        errors = result.stderr.decode()
        check(errors.endswith(warning) and other_messages(errors) == errors[:len(errors) - len(warning)],
              '%s: standard error %r, expected it to end with %r' % (name, errors, warning))
        # Neither the status nor the table changes: the same bytes as -o gives, and without it.
        check(result.returncode == (1 if lines and b'x' in lines else 0), '%s: status %d' % (name, result.returncode))
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 't')
            written = run(options + ['-o', path], input=lines)
            with open(path, 'rb') as f:
                check(f.read() == result.stdout and written.stderr == result.stderr,
                      '%s: the table of -o differs' % name)
    # The window's texts of α = 4990 are wrong in the second digit; the integrals' are 0.5 and 0.5.
    result = run(['-a', '4990', '--exact', '-d', '5'])
    check(result.returncode == 0 and
          result.stdout == b'alpha\tbeta\tR1\tR2\tR1_exact\tR2_exact\n4990\t0\t0.50643\t0.49349\t0.5\t0.5\n' and
          result.stderr.decode() == "kvadrel-tab: 1 row: the legacy rule's five digits differ from the integral's "
                                    "(at α = 4990); R1_exact and R2_exact give the integral\n",
          '-a 4990 --exact -d 5: status %d, %r, %r' % (result.returncode, result.stdout, result.stderr))
    # The help's limits are the measured ones: on a grid of 0.01, the first α whose texts to five,
    # three and two digits differ from the integrals' (β = 0, where the rule misses most).
    help_text = ' '.join(run(['--help']).stdout.decode().split())
    grid = run(['-a', '4950:0.01:5000', '--exact', '-f', 'jsonl', '-j', '4']).stdout
    alphas = [json.loads(line, parse_float=Decimal, parse_int=Decimal)['alpha'] for line in grid.splitlines()]
    for digits, stated in [(5, '4956'), (3, '4976'), (2, '4988')]:
        rows = read_tsv(run(['-a', '4950:0.01:5000', '--exact', '-d', str(digits), '-j', '4']).stdout)[0]
        first = next((alpha for alpha, row in zip(alphas, rows) if row[2:4] != row[4:6]), None)
        check(first is not None and str(first.to_integral_value()) == stated and 'α ≈ %s' % stated in help_text,
              '%d digits first differ at α = %s, the help says %r' % (digits, first, help_text[-1200:-700]))
    check('up to about α = 4955 ' in help_text and 'after any other table, none' in help_text,
          'the help does not say where the texts agree and that a clean table has no line')
    russian = run(['-a', '4990', '-a', '5000'], env=environment(LANG='ru_RU.UTF-8'))
    check(russian.stderr.decode() == 'kvadrel-tab: 2 строки: пять цифр старого правила расходятся с цифрами '
                                     'интеграла (первая при α = 4990); --exact даёт интеграл\n',
          'in Russian: %r' % russian.stderr)


def case_jobs():
    # Enough batches that threads finish out of order; an overflow row and two -b ranges.
    grid = ['-a', '0:19', '-a', '1e4932', '-b', '0:1/9', '-b', '1e4932', '-f', 'gnuplot']
    first = run(grid + ['-j', '1'])
    check(first.returncode == 1 and first.stdout.count(b'\n') > 210, 'the -j 1 run: status %d' % first.returncode)
    for jobs in ['3', '8']:
        other = run(grid + ['-j', jobs])
        check(other.stdout == first.stdout, 'the table of -j %s differs from that of -j 1' % jobs)
        check(other.stderr == first.stderr and other.returncode == 1, 'the messages of -j %s differ' % jobs)


def case_ranges():
    # A range's values are the decimals as written, each what the same number typed alone gives.
    table = run(['-a', '0:0.01:0.1']).stdout.splitlines()
    alone = run(['-a', '0.05']).stdout.splitlines()
    check(len(table) == 12 and len(alone) == 2 and table[6] == alone[1],
          'the row of 0.05 in 0:0.01:0.1 is %r, alone %r' % (table[6:7], alone[1:]))
    last = run(['-a', '0:0.001:1']).stdout.splitlines()[-1]
    check(last.split(b'\t')[0] == b'1', 'the last row of 0:0.001:1 is %r' % last)
    # Far below the smallest value, of any exponent's width: the count of the decimals, each 0.
    for text, count in [('0:1e-4294967296:5e-4294967296', 6), ('0:1e-100000000:1e-100000000', 2),
                        ('-1e-99999999999999999999:1e-99999999999999999999:1e-99999999999999999998', 12)]:
        alphas = [line.split(b'\t')[0] for line in run(['-a', text]).stdout.splitlines()[1:]]
        check(len(alphas) == count and set(alphas[1:]) == {b'0'}, '-a %s gives %r' % (text, alphas[:8]))


# ---- npy: numpy's own file ----------------------------------------------------------------------

def bits80(value):
    """The 16 bytes of x86-64's longdouble for the 80-bit value `value` (a fraction; None for the
    quiet NaN of a missing value): the significand, the sign and the exponent, six bytes of zero."""
    if value is None:
        return (0xC000000000000000).to_bytes(8, 'little') + (0x7FFF).to_bytes(2, 'little') + bytes(6)
    sign = 0x8000 if value < 0 else 0
    magnitude = abs(value)
    if magnitude == 0:
        return bytes(10 - 2) + sign.to_bytes(2, 'little') + bytes(6)
    exponent = magnitude.numerator.bit_length() - magnitude.denominator.bit_length()
    if Fraction(2) ** exponent > magnitude:
        exponent -= 1
    biased = max(exponent + 16383, 0)  # 0: a subnormal, of the smallest exponent's unit
    significand = magnitude / Fraction(2) ** (max(exponent, -16382) - 63)
    check(significand.denominator == 1, 'a value of no 80 bits')
    return int(significand).to_bytes(8, 'little') + (biased | sign).to_bytes(2, 'little') + bytes(6)


def load_npy(path):
    """numpy's own reading of the file, or None where this Python has no numpy, or a numpy whose
    longdouble is not x86-64's 16 bytes (i386's has 12, and knows no '<f16')."""
    try:
        import numpy
    except ImportError:
        return None
    if numpy.dtype(numpy.longdouble).itemsize != 16:
        return None
    return numpy.load(path)


# Values of every kind: zero, a subnormal, negatives, the largest magnitudes, an overflow.
NPY_INPUT = b'0 0\n1e-4940 3\n-7.5 0.25\n\nx\n3 -1e4932\n1e4932 1e4932\n1.18973149535723176502e4932 0\n'


def case_npy():
    """numpy.load gives the core's values bit for bit, a field per column as the other formats
    name them; a missing value is NaN. The header, written last, holds the count of rows, also of
    an input whose count is known only at its end."""
    pairs = [(a, b) for b in BETAS for a in ALPHAS]
    input_pairs = [('0', '0'), ('1e-4940', '3'), ('-7.5', '0.25'), ('3', '-1e4932'), ('1e4932', '1e4932'),
                   ('1.18973149535723176502e4932', '0')]
    runs = [('the grid', GRID, None, pairs, False), ('the grid --exact', GRID + ['--exact'], None, pairs, True),
            ('-i -', ['-i', '-'], NPY_INPUT, input_pairs, False)]
    with tempfile.TemporaryDirectory() as folder:
        for name, arguments, lines, expected_pairs, exact in runs:
            if exact and not exact_available():
                continue
            path = os.path.join(folder, 'r.npy')
            result = run(arguments + ['-f', 'npy', '-o', path], input=lines)
            text = run(arguments, input=lines)
            # The messages and the status are those of the same table in text.
            check(result.returncode == text.returncode and result.stdout == b'' and result.stderr == text.stderr,
                  '%s: status %d, %r' % (name, result.returncode, result.stderr))
            check(os.listdir(folder) == ['r.npy'], '%s: files %r' % (name, os.listdir(folder)))
            with open(path, 'rb') as f:
                data = f.read()
            columns = EXACT_COLUMNS if exact else COLUMNS
            # Version 1.0, which numpy 1.17 reads, and a header aligned as numpy aligns its own.
            header_length = int.from_bytes(data[8:10], 'little')
            check(data[:8] == b'\x93NUMPY\x01\x00' and (10 + header_length) % 64 == 0, '%s: the start %r' %
                  (name, data[:10]))
            header = data[10:10 + header_length].decode('latin-1')
            check(header.endswith('\n') and eval(header) == {  # what numpy's own reader takes
                'descr': [(c, '<f16') for c in columns], 'fortran_order': False, 'shape': (len(expected_pairs),)},
                '%s: header %r' % (name, header))
            values = core_values(expected_pairs)
            records = data[10 + header_length:]
            check(len(records) == 16 * len(columns) * len(expected_pairs), '%s: %d bytes of rows' % (name, len(records)))
            wanted = b''
            for pair in expected_pairs:
                value = values[pair]
                numbers = [extended(pair[0]), extended(pair[1])] + (
                    [None] * 4 if value is None else [value[0], value[1], value[4], value[5]])
                wanted += b''.join(bits80(v) for v in numbers[:len(columns)])
            check(records == wanted, '%s: the records are not the core\'s bits' % name)
            array = load_npy(path)
            if array is None:
                print('npy: no numpy here reads x86-64\'s longdouble; the bytes were checked, numpy.load was not')
                continue
            # numpy's own values, exactly: a longdouble of x86-64 is the 80-bit value.
            read = [[None if array[c][i] != array[c][i] else Fraction(*array[c][i].as_integer_ratio())
                     for c in columns] for i in range(len(array))]
            check(list(array.dtype.names) == columns and array.shape == (len(expected_pairs),) and
                  array.tobytes() == records, '%s: numpy reads %r %r' % (name, array.dtype, array.shape))
            expected = [[extended(pair[0]), extended(pair[1])] + (
                [None] * 4 if values[pair] is None else [values[pair][k] for k in (0, 1, 4, 5)])[:len(columns) - 2]
                for pair in expected_pairs]
            check(read == expected, '%s: numpy.load gives other values' % name)
            os.remove(path)
        # -j never changes a byte, nor does a plot beside it.
        tables = []
        for jobs in ['1', '8']:
            path = os.path.join(folder, 'j%s.npy' % jobs)
            run(['-a', '0:19', '-a', '1e4932', '-b', '0:1/9', '-f', 'npy', '-j', jobs, '-o', path])
            with open(path, 'rb') as f:
                tables.append(f.read())
        check(tables[0] == tables[1] and len(tables[0]) == 192 + 189 * 64, 'the npy of -j 8 differs from that of -j 1')
        plotted = run(PLOT + ['-f', 'npy', '-o', 'p.npy', '--plot', 'p.svg'], cwd=folder)
        alone = run(PLOT + ['-f', 'npy', '-o', 'q.npy'], cwd=folder)
        with open(os.path.join(folder, 'p.npy'), 'rb') as f, open(os.path.join(folder, 'q.npy'), 'rb') as g:
            check(plotted.returncode == 0 and alone.returncode == 0 and f.read() == g.read() and
                  os.path.getsize(os.path.join(folder, 'p.svg')) > 1000, '-f npy with --plot: %r' % plotted.stderr)


# Where npy cannot go: its header comes last, so only a file that can be gone back in takes it.
# (what, options); each refused before any work, with the usage status, and nothing made.
NPY_REFUSED = [
    ('standard output', []),
    ('-o -', ['-o', '-']),
    ('-o /dev/stdout on a pipe', ['-o', '/dev/stdout']),
    ('a named pipe', ['-o', 'fifo']),
    ('a link to a named pipe', ['-o', 'link']),
    ('a terminal', ['-o', '{tty}']),
    ('a device', ['-o', '/dev/full']),
    ("Windows' null device", ['-o', 'NUL']),
]


def case_npy_refusals():
    import pty
    message = ('kvadrel-tab: -f npy writes its header last, so only into a file named with -o: not to standard '
               'output, a pipe, a terminal or a device\n')
    master, slave = pty.openpty()
    try:
        with tempfile.TemporaryDirectory() as folder:
            os.mkfifo(os.path.join(folder, 'fifo'))
            os.symlink('fifo', os.path.join(folder, 'link'))
            for what, options in NPY_REFUSED:
                if (what == "Windows' null device") != bool(ARGS.wine) and what not in ('standard output', '-o -'):
                    continue  # named pipes and terminals of Linux's, or a device of Windows
                arguments = ['-a', '0:1/5', '-f', 'npy'] + [o.format(tty=os.ttyname(slave)) for o in options]
                result = run(arguments, cwd=folder, timeout=20)  # a named pipe opened would wait for ever
                check(result.returncode == 2 and result.stdout == b'' and result.stderr.decode() == message,
                      '%s: status %d, %r' % (what, result.returncode, result.stderr))
                check(sorted(os.listdir(folder)) == ['fifo', 'link'], '%s left %r' % (what, os.listdir(folder)))
            # A folder is no device: refused with the system's reason, as for every format.
            os.mkdir(os.path.join(folder, 'folder'))
            result = run(['-a', '0:1/5', '-f', 'npy', '-o', 'folder'], cwd=folder)
            check(result.returncode == 3 and result.stderr.decode().startswith("kvadrel-tab: cannot write 'folder': "),
                  'a folder: status %d, %r' % (result.returncode, result.stderr))
            os.set_blocking(master, False)
            try:
                check(os.read(master, 100) == b'', 'the terminal was written to')
            except BlockingIOError:
                pass
        russian = run(['-a', '1', '-f', 'npy'], env=environment(LANG='ru_RU.UTF-8'))
        check(russian.returncode == 2 and russian.stderr.decode() ==
              'kvadrel-tab: -f npy пишет заголовок последним, поэтому только в файл, названный в -o: не в стандартный '
              'вывод, канал, терминал или устройство\n', 'in Russian: %r' % russian.stderr)
    finally:
        os.close(master)
        os.close(slave)


# ---- input files --------------------------------------------------------------------------------

INPUT = (b'# alpha beta\n'
         b'3 0\n'
         b'0.5\t1.25\n'
         b'\n'
         b'2,5 0.7\n'
         b'1 2 3\n'
         b'1e4932 1e4932\r\n'
         b'  7 0  \n'
         b'x')


def case_input():
    pairs = [('3', '0'), ('0.5', '1.25'), ('1e+4932', '1e+4932'), ('7', '0')]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'pairs.txt')
        with open(path, 'wb') as f:
            f.write(INPUT)
        for name, arguments, stdin, where in [('a file', ['-i', path], None, path),
                                              ('standard input', ['-i', '-'], INPUT, 'standard input')]:
            result = run(arguments, input=stdin)
            check(result.returncode == 1, '%s: status %d, not 1' % (name, result.returncode))
            rows, _ = read_tsv(result.stdout)
            check_table(name, rows, '.', 0, pairs)
            # Each bad line named with its number, in the order of the file, the run going on.
            expected = ["kvadrel-tab: %s:5: '2,5' has a decimal comma; numbers take a full stop here: 2.5" % where,
                        "kvadrel-tab: %s:6: expected two numbers, α and β, but found 3 fields: '1 2 3'" % where,
                        'kvadrel-tab: α = 1e+4932, β = 1e+4932: floating point overflow; R1 and R2 are missing '
                        'in its row',
                        "kvadrel-tab: %s:9: expected two numbers, α and β, but found one field: 'x'" % where]
            check(result.stderr.decode().splitlines() == expected, '%s: standard error %r' % (name, result.stderr))
        missing = run(['-i', os.path.join(folder, 'none.txt')])
        check(missing.returncode == 3 and b'none.txt' in missing.stderr, 'a missing input file: %r' % (missing,))


# One rule for blanks everywhere: every byte up to the space, as around a number.
BLANK_RANGES = [
    (['-a', '0:1\n'], ['0', '1']),
    (['-a', '0:1/5\n'], ['0', '0.25', '0.5', '0.75', '1']),
    (['-a', '\v0:1/3\x01', '-b', ' 2\f'], ['0', '0.5', '1']),
]
BLANK_INPUT = b'1\v2\n1\x012\n \x01# a comment after a control character\n\x01\x1f\n\f3\r0\x00\n'


def case_blanks():
    for arguments, alphas in BLANK_RANGES:
        result = run(arguments)
        rows, _ = read_tsv(result.stdout)
        check(result.returncode == 0 and [row[0] for row in rows] == alphas,
              '%r: status %d, %r' % (arguments, result.returncode, result.stderr))
    result = run(['-i', '-'], input=BLANK_INPUT)
    rows, _ = read_tsv(result.stdout)
    check(result.returncode == 0 and result.stderr == b'' and
          [row[:2] for row in rows] == [['1', '2'], ['1', '2'], ['3', '0']],
          'input split at control characters: status %d, %r, %r' % (result.returncode, rows, result.stderr))


# ---- refusals before any work -------------------------------------------------------------------

REFUSED = [
    (['-a', '0:0:1'], "-a '0:0:1': the step is zero"),
    (['-a', '1', '-b', '1:0.1:0'], "-b '1:0.1:0': the range is empty"),
    (['-a', '0,5'], "'0,5' has a decimal comma; numbers take a full stop here: 0.5"),
    (['-a', '1e5000'], "'1e5000' is beyond the largest number (about ±1.19e4932)"),
    (['-a', '0:1e-6:1'], 'the table has 1000001 rows, more than 1000000; add --force'),
    (['-a', '1', '-f', 'xml'], "unknown format 'xml'"),
    (['-a', '1', '-d', '19'], "-d: '19' is not a whole number from 1 to 18"),
    (['-a', '1', '-j', '0'], "-j: '0' is not a whole number from 1 to 1024"),
    (['-a', '1', '-f', 'jsonl', '--decimal-comma'], '--decimal-comma does not go with jsonl'),
    (['-a', '1', '-i', 'pairs.txt'], '-i takes the pairs from a file'),
    ([], 'no values'),
    (['-a', '1', 'extra'], "unexpected argument 'extra'"),
    (['-a', '0:1/5', '--plot', 'r.gif'], "'r.gif' does not end in .svg, .png or .pdf"),
    (['-a', '0:1/5', '-b', '0:1/7', '--plot', 'r.svg'], 'at most 6 values of β, and this table has 7'),
    (['-a', '1', '--plot', 'r.svg'], 'from 2 to 10000 values of α, and this table has 1'),
    (['-a', '3', '-a', '3', '--plot', 'r.svg'], '--plot needs different values of α, and every α here is 3'),
    (['-a', '2:2/3', '--plot', 'r.svg'], '--plot needs different values of α, and every α here is 2'),
    # α that the plot's doubles cannot draw: too many of one double, or none.
    (['-a', '1:1.000000000000001/5', '--plot', 'r.svg'],
     '--plot draws α in double precision, too coarse for α from 1 to 1.000000000000001'),
    (['-a', '1e16:1.000000000000001e16/3', '--plot', 'r.png'], 'too coarse for α from 1e+16 to 10000000000000010'),
    (['-a', '1:1.0000000000000000001/3', '--plot', 'r.svg'], 'too coarse for α from 1 to 1.0000000000000000001'),
    (['-a', '0', '-a', '1e-400', '--plot', 'r.svg'], 'too coarse for α from 0 to 1e-400'),
    (['-a', '0:1e309/3', '--plot', 'r.png'], '--plot draws α only up to about ±1.8e308, and this table has 1e+309'),
    (['-a', '-1e4000', '-a', '0', '--plot', 'r.svg'], 'up to about ±1.8e308, and this table has -1e+4000'),
    # Just past halfway from the largest double to the next power of two, where a double is infinite.
    (['-a', '0', '-a', '1.797693134862315808e308', '--plot', 'r.svg'], 'this table has 1.797693134862315808e+308'),
    (['-a', '0:1/5', '--plot', 'r.svg', '--size', '10x10'], "--size: '10x10' is not WIDTHxHEIGHT"),
    (['-a', '0:1/5', '--plot', 'r.svg', '-o', './r.svg'], '-o and --plot name the same file'),
    (['-a', '0:1/5', '--relative-error'], '--relative-error draws a plot: give --plot FILE too'),
    (['-a', '0:1/5', '--relative-error', '-o', 'r.svg'], '--relative-error draws a plot: give --plot FILE too'),
    (['--plot', 'r.svg', '--relative-error'], 'no values'),
    (['-a', '1', '--plot', 'r.svg', '--relative-error'], 'from 2 to 10000 values of α, and this table has 1'),
]


def case_refusals():
    with tempfile.TemporaryDirectory() as folder:
        for arguments, message in REFUSED:
            result = run(arguments, cwd=folder)
            lines = result.stderr.decode().splitlines()
            check(result.returncode == 2 and result.stdout == b'' and len(lines) == 1 and
                  lines[0].startswith('kvadrel-tab: ') and message in lines[0],
                  '%r: status %d, standard error %r' % (arguments, result.returncode, result.stderr))
            check(os.listdir(folder) == [], '%r left %r behind' % (arguments, os.listdir(folder)))


# The parser's own refusals, in both languages: every word is the program's, none getopt's.
PARSER_REFUSED = [
    (['-a', '1', '--bogus'], "unknown option '--bogus'", 'неизвестный параметр «--bogus»'),
    (['-a', '1', '-x'], "unknown option '-x'", 'неизвестный параметр «-x»'),
    (['-a'], '-a needs a value', 'для -a нужно значение'),
    (['-a', '0:1/5', '--plot'], '--plot needs a value', 'для --plot нужно значение'),
    (['-a', '1', '--d', '5'], "ambiguous option '--d': it could be --digits, --decimal-comma",
     'неоднозначный параметр «--d»: подходят --digits, --decimal-comma'),
    (['-a', '1', '--force=1'], '--force takes no value', '--force не принимает значения'),
    (['-a', '1', 'extra'], "unexpected argument 'extra'", 'лишний аргумент «extra»'),
    (['-a', '1', '-o', ''], '-o: the file name is empty', '-o: пустое имя файла'),
    (['-a', '0:1/5', '--plot', ''], '--plot: the file name is empty', '--plot: пустое имя файла'),
    (['-i', ''], '-i: the file name is empty', '-i: пустое имя файла'),
]


def case_parser():
    with tempfile.TemporaryDirectory() as folder:
        for arguments, english, russian in PARSER_REFUSED:
            for language, message in [('C.UTF-8', english), ('ru_RU.UTF-8', russian)]:
                result = run(arguments, env=environment(LANG=language), cwd=folder)
                check(result.returncode == 2 and result.stdout == b'' and
                      result.stderr.decode() == 'kvadrel-tab: %s\n' % message,
                      '%r under %s: status %d, standard error %r' % (arguments, language, result.returncode,
                                                                      result.stderr))
        check(os.listdir(folder) == [], 'refusals left %r behind' % os.listdir(folder))


def case_byte_names():
    # File names are bytes: one that is not UTF-8 reaches the system unchanged and is shown
    # visibly in a message.
    with tempfile.TemporaryDirectory() as folder:
        pairs = os.path.join(folder.encode(), b'\xff pairs.txt')
        with open(pairs, 'wb') as f:
            f.write(b'3 0\n')
        read = run([b'-i', pairs])
        check(read.returncode == 0 and read.stdout == run(['-a', '3']).stdout, '-i of a byte name: %r' % (read,))
        missing = run([b'-i', os.path.join(folder.encode(), b'\xfe\x1b.txt')])
        check(missing.returncode == 3 and missing.stderr.decode().endswith("/\ufffd<U+001B>.txt': No such file or "
                                                                          "directory\n"),
              'a missing byte name: %r' % missing.stderr)
        # -o and --plot write exactly the name given.
        for option, name in [(b'-o', b'\xff.tsv'), (b'--plot', b'\xff.svg')]:
            result = run([b'-a', b'0:1/5', option, os.path.join(folder.encode(), name)])
            check(result.returncode == 0 and os.path.isfile(os.path.join(folder.encode(), name)),
                  '%s of a byte name: %r' % (option, result.stderr))
        check(sorted(os.listdir(folder.encode())) == [b'\xff pairs.txt', b'\xff.svg', b'\xff.tsv'],
              'files %r' % os.listdir(folder.encode()))


# What the user typed, quoted visibly and shortened: no escape reaches the terminal, and a megabyte
# gives a short line.
QUOTED = [
    ('an escape in a range', ['-a', '0:\x1b[31m:1'], "-a '0:<U+001B>[31m:1': '<U+001B>[31m' is not a number"),
    ('an escape in a format', ['-a', '1', '-f', '\x1b]0;x\x07'], "unknown format '<U+001B>]0;x<U+0007>'"),
    ('an escape in a file name', ['-i', 'no\x1b[1m.txt'], "cannot read 'no<U+001B>[1m.txt'"),
    ('an escape in an option', ['-a', '1', '--\x1b[1m'], "unknown option '--<U+001B>[1m'"),
    ('an escape in an input line', ['-i', 'lines.txt'], "lines.txt:1: expected two numbers, α and β, but found 4 "
                                                        "fields: '1 2<U+001B>[2J 3'"),
    ('a megabyte in an input line', ['-i', 'lines.txt'], "lines.txt:2: expected two numbers, α and β, but found one "
                                                         "field: '%s…%s'" % ('7' * 30, '7' * 29)),
    ('a long argument', ['-a', '1:' + 'x' * 100000], "'%s…%s' is not a number" % ('x' * 30, 'x' * 29)),
    # Around the digits a control character is a blank, as around every number; within, it is shown.
    ('a control character', ['-a', '1', '-d', '5\x012'], "-d: '5<U+0001>2' is not a whole number"),
    ('bytes that are not UTF-8', ['-a', b'\xff1'.decode('utf-8', 'surrogateescape')], "'\ufffd1' is not a number"),
]


def case_messages():
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, 'lines.txt'), 'wb') as f:
            f.write(b'1 2\x1b[2J 3\n' + b'7' * 1000000 + b'\n')
        for name, arguments, expected in QUOTED:
            if ARGS.wine and sum(len(a) + 1 for a in arguments) > 32000:
                continue  # beyond the 32767 characters of a Windows command line
            result = run(arguments, cwd=folder)
            errors = result.stderr.decode(errors='replace')
            check(result.returncode in (1, 2, 3) and expected in errors and b'\x1b' not in result.stderr and
                  b'\x07' not in result.stderr and all(len(line) < 200 for line in result.stderr.split(b'\n')),
                  '%s: status %d, %r' % (name, result.returncode, result.stderr[:400]))
    # A number beyond the extended range is named as such.
    russian = run(['-a', '-1e5000'], env=environment(LANG='ru_RU.UTF-8')).stderr.decode()
    check(russian == 'kvadrel-tab: -a «-1e5000»: «-1e5000» вне диапазона: наибольшее число — около ±1.19e4932\n',
          'out of range in Russian: %r' % russian)
    # One field and several, in English and with the Russian plural forms.
    lines = b'x\n1 2 3\n1 2 3 4 5\n' + b' '.join([b'1'] * 21) + b'\n'
    for lang, expected in [('C.UTF-8', ['found one field', 'found 3 fields', 'found 5 fields', 'found 21 fields']),
                           ('ru_RU.UTF-8', ['найдено одно поле', 'найдено 3 поля', 'найдено 5 полей',
                                            'найдено 21 поле'])]:
        errors = run(['-i', '-'], input=lines, env=environment(LANG=lang)).stderr.decode().splitlines()
        check(len(errors) == 4 and all(want in line for want, line in zip(expected, errors)),
              'fields under %s: %r' % (lang, errors))


# ---- files, pipes and signals -------------------------------------------------------------------

def case_files():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'r.tsv')
        with open(path, 'w') as f:
            f.write('an older table\n')
        result = run(['-a', '0:1/5', '-o', path])
        with open(path, 'rb') as f:
            written = f.read()
        check(result.returncode == 0 and result.stdout == b'' and written == run(['-a', '0:1/5']).stdout,
              '-o writes the table that standard output gets')
        check(os.listdir(folder) == ['r.tsv'], '-o left %r' % os.listdir(folder))
        with open('/dev/full', 'wb') as full:
            cases = [('-o /dev/full', ['-o', '/dev/full'], subprocess.PIPE),
                     ('> /dev/full', [], full),
                     ('--help > /dev/full', ['--help'], full),
                     ('--version > /dev/full', ['--version'], full),
                     ('-o in no folder', ['-o', os.path.join(folder, 'none', 'r.tsv')], subprocess.PIPE)]
            results = [(name, run(['-a', '0:1/2000'] + arguments, stdout=stdout)) for name, arguments, stdout in cases]
        for name, result in results:
            message = result.stderr.decode()
            check(result.returncode == 3 and message.startswith('kvadrel-tab: cannot write ') and
                  message.count('\n') == 1, '%s: status %d, %r' % (name, result.returncode, message))
        check(os.listdir(folder) == ['r.tsv'], 'failed writes left %r' % os.listdir(folder))
    # Names as long as a folder takes: the temporary file's name does not grow with them.
    for length in [249, 255]:
        for option, name in [('-o', 'a' * length), ('--plot', 'b' * (length - 4) + '.svg')]:
            with tempfile.TemporaryDirectory() as folder:
                result = run(['-a', '0:1/5', option, name], cwd=folder)
                check(result.returncode == 0 and os.listdir(folder) == [name],
                      '%s of %d characters: status %d, %r' % (option, length, result.returncode, result.stderr))
    check_write_protected()


def check_write_protected():
    """A write-protected file is refused with the system's reason, as the shell's > refuses it;
    root, whom the shell's > lets write on Linux, replaces it."""
    table = run(['-a', '0:1/5']).stdout
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o777)  # the plain user's as well
        for name in ['r.tsv', 'r.svg']:
            with open(os.path.join(folder, name), 'w') as f:
                f.write('protected\n')
            os.chmod(os.path.join(folder, name), 0o444)
        # Root is run as nobody here; Windows refuses a read-only file to every user.
        root = os.geteuid() == 0 and not ARGS.wine
        plain = {'user': 65534, 'group': 65534, 'extra_groups': []} if root else {}
        if root:
            # A copy nobody may run: a build folder, such as a build chroot's, may be root's alone.
            tool = os.path.join(folder, 'kvadrel-tab')
            shutil.copy(ARGS.tool, tool)
            os.chmod(tool, 0o755)
        for option, name in [('-o', 'r.tsv'), ('--plot', 'r.svg')]:
            if root:
                result = subprocess.run([tool, '-a', '0:1/5', option, name], cwd=folder, env=environment(),
                                        capture_output=True, timeout=120, **plain)
            else:
                result = run(['-a', '0:1/5', option, name], cwd=folder)
            reason = result.stderr.decode().partition("kvadrel-tab: cannot write '%s': " % name)[2]
            check(result.returncode == 3 and reason.endswith('\n') and reason.count('\n') == 1 and
                  (ARGS.wine or reason == 'Permission denied\n'),
                  '%s of a write-protected file: status %d, %r' % (option, result.returncode, result.stderr))
            with open(os.path.join(folder, name)) as f:
                check(f.read() == 'protected\n', '%s replaced a write-protected file' % option)
        left = sorted(f for f in os.listdir(folder) if f != 'kvadrel-tab')
        check(left == ['r.svg', 'r.tsv'], 'refusals left %r' % left)
        if root:
            result = run(['-a', '0:1/5', '-o', 'r.tsv'], cwd=folder)
            with open(os.path.join(folder, 'r.tsv'), 'rb') as f:
                check(result.returncode == 0 and f.read() == table, 'root did not write over a write-protected file')


# Far more rows than are computed before the signal comes.
LONG_RUN = ['-a', '0:1/3000000', '--force', '-j', '2']


def interrupted(stop):
    """The status of a run ended by the signal: under Wine, SIGINT is Ctrl-C, and the program
    gives the status a shell would show."""
    return 128 + stop if ARGS.wine else -stop


def complete_rows(data):
    lines = data.split(b'\n')
    return lines[-1] == b'' and all(len(line.split(b'\t')) == 4 for line in lines[:-1])


def sizes_in_folder(process, folder):
    """The sizes of the files in the folder, and of those without a name there that the running
    program holds open (O_TMPFILE's: /proc shows them as '<folder>/#<inode> (deleted)')."""
    paths = [os.path.join(folder, name) for name in os.listdir(folder)]
    if not ARGS.wine:
        held = '/proc/%d/fd' % process.pid
        try:
            descriptors = os.listdir(held)
        except OSError:  # ended meanwhile
            descriptors = []
        for fd in descriptors:
            try:
                if os.readlink(os.path.join(held, fd)).startswith(os.path.realpath(folder) + '/'):
                    paths.append(os.path.join(held, fd))
            except OSError:
                pass
    sizes = []
    for path in paths:
        try:
            sizes.append(os.stat(path).st_size)
        except OSError:  # renamed or closed meanwhile
            pass
    return sizes


def case_interrupt():
    # Rows on a pipe: every row written is whole.
    # Unbuffered: communicate() reads the pipe itself and would miss what a buffer took ahead.
    process = subprocess.Popen(command(LONG_RUN), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=environment(), bufsize=0)
    first = process.stdout.readline() + process.stdout.readline()
    process.send_signal(signal.SIGINT)
    rest, errors = process.communicate(timeout=60)
    check(process.returncode == interrupted(signal.SIGINT), 'Ctrl-C: status %r' % process.returncode)
    check(complete_rows(first + rest) and errors == b'', 'Ctrl-C: broken rows or messages %r' % errors)

    # -o: the file is not created, whichever signal stops the run, nor npy's, whose header waits
    # for the end.
    # Windows has no SIGTERM: what Wine makes of it, TerminateProcess, cannot be answered.
    stops = [signal.SIGINT] if ARGS.wine else [signal.SIGINT, signal.SIGTERM]
    for stop, output in [(stop, output) for stop in stops for output in (['-o', 'r.tsv'], ['-f', 'npy', '-o', 'r.npy'])]:
        with tempfile.TemporaryDirectory() as folder:
            process = subprocess.Popen(command(LONG_RUN + output[:-1] + [os.path.join(folder, output[-1])]),
                                       stderr=subprocess.PIPE, env=environment())
            time.sleep(0.5)  # well into the run, which takes minutes
            process.send_signal(stop)
            _, errors = process.communicate(timeout=60)
            check(process.returncode == interrupted(stop), '%s with -o: status %r' % (stop.name, process.returncode))
            if ARGS.wine:
                # The temporary file is deleted while still open, and goes when its handle is
                # closed: Wine's server closes the handles of an ended process only after the
                # process itself has gone, a moment later on a busy machine.
                for _ in range(50):
                    if not os.listdir(folder):
                        break
                    time.sleep(0.1)
            check(os.listdir(folder) == [] and errors == b'', '%s with -o left %r' % (stop.name, os.listdir(folder)))

    # -o and --plot: both files or neither. Ctrl-C once the table is complete, while the plot is
    # drawn, takes the table away too.
    table = run(['-a', '0:1/2']).stdout
    with tempfile.TemporaryDirectory() as folder:
        process = subprocess.Popen(command(['-a', '0:1/2', '-o', 'r.tsv', '--plot', 'r.png', '--size', '8000x8000']),
                                   cwd=folder, stderr=subprocess.PIPE, env=environment())
        complete = False
        for _ in range(6000):  # the table is there at once, in a file without a name or under a name
            complete = len(table) in sizes_in_folder(process, folder)
            if complete or process.poll() is not None:
                break
            time.sleep(0.01)
        time.sleep(0.5)  # past the rename, where a program at fault makes it; the drawing takes seconds
        process.send_signal(signal.SIGINT)
        _, errors = process.communicate(timeout=60)
        for _ in range(50 if ARGS.wine else 1):  # as above
            if not os.listdir(folder):
                break
            time.sleep(0.1)
        check(complete and process.returncode == interrupted(signal.SIGINT) and errors == b'' and
              os.listdir(folder) == [], 'Ctrl-C while the plot is drawn: status %r, %r left, %r' %
              (process.returncode, os.listdir(folder), errors))

    # Waiting for input: a pair typed is answered at once, and Ctrl-C ends the wait.
    process = subprocess.Popen(command(['-i', '-']), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               env=environment())
    process.stdin.write(b'3 0\n')
    process.stdin.flush()
    header, row = process.stdout.readline(), process.stdout.readline()
    check(row.startswith(b'3\t0\t0.52254855548'), 'a pair from a pipe still open: %r' % row)
    process.send_signal(signal.SIGINT)
    process.wait(timeout=60)
    check(process.returncode == interrupted(signal.SIGINT), 'Ctrl-C while waiting for input: status %r' % process.returncode)


def case_pipe():
    # kvadrel-tab ... | head -n 3
    process = subprocess.Popen(command(LONG_RUN), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=environment())
    head = [process.stdout.readline() for _ in range(3)]
    process.stdout.close()
    errors = process.stderr.read()
    process.wait(timeout=60)
    check(len(head) == 3 and head[0] == b'alpha\tbeta\tR1\tR2\n', 'the first lines: %r' % head)
    check(process.returncode == interrupted(signal.SIGPIPE) and errors == b'',
          'a closed pipe: status %r, messages %r' % (process.returncode, errors))
    if ARGS.wine:
        return
    # The plot on a pipe that its reader closes after one byte: as quiet, and the table goes too.
    with tempfile.TemporaryDirectory() as folder:
        os.symlink('/dev/stdout', os.path.join(folder, 'p.png'))
        process = subprocess.Popen(command(['-a', '0:1/2', '-o', 'r.tsv', '--plot', 'p.png', '--size', '4000x4000']),
                                   cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment())
        first = process.stdout.read(1)
        process.stdout.close()
        errors = process.stderr.read()
        process.wait(timeout=120)
        check(first == b'\x89' and process.returncode == -signal.SIGPIPE and errors == b'' and
              os.listdir(folder) == ['p.png'], 'the plot on a closed pipe: status %r, %r, left %r' %
              (process.returncode, errors, os.listdir(folder)))


def case_progress():
    # Only a terminal sees the bar; script(1) gives the program one.
    with tempfile.TemporaryDirectory() as folder:
        table = os.path.join(folder, 'r.tsv')
        arguments = [ARGS.tool, '-a', '0:1/5000', '-j', '1', '-o', table]
        transcript = subprocess.run(['script', '-qec', ' '.join(arguments), '/dev/null'], capture_output=True,
                                    env=environment(), timeout=300).stdout.decode()
        check(re.search(r'\d+% \[#*\.*\] \d+ rows, (\d+:\d\d left|time left)', transcript) is not None,
              'no progress bar on a terminal: %r' % transcript[-300:])
        with open(table, 'rb') as f:
            written = f.read()
        check(written.count(b'\n') == 5001 and b'\r' not in written and b'#' not in written,
              'the bar reached the table')
        piped = subprocess.run(arguments, capture_output=True, env=environment(), timeout=300)
        check(piped.returncode == 0 and other_messages(piped.stderr) == b'',
              'standard error on a pipe: %r' % piped.stderr[:200])


def on_terminal(arguments, columns):
    """What a terminal of that width receives on standard error while the program runs."""
    import fcntl
    import pty
    import termios
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack('HHHH', 24, columns, 0, 0))
    process = subprocess.Popen(command(arguments), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=slave, env=environment())
    os.close(slave)
    received = b''
    while True:
        try:
            data = os.read(master, 65536)
        except OSError:  # the terminal is closed once the program ends
            break
        if not data:
            break
        received += data
    os.close(master)
    process.wait(timeout=300)
    return received.decode()


def case_narrow_progress():
    # The bar never fills a line of a narrow terminal: a wrapped line would stay behind.
    with tempfile.TemporaryDirectory() as folder:
        for columns in [20, 30, 45]:
            transcript = on_terminal(['-a', '0:1/4000', '-j', '1', '-o', os.path.join(folder, 'r.tsv')], columns)
            lines = re.split(r'[\r\n]', other_messages(transcript.replace('\x1b[K', '')))
            check('%' in transcript and all(len(line) < columns for line in lines),
                  '%d columns: %r' % (columns, [line for line in lines if line][-4:]))


# Links that lead nowhere a file can be made, or to the other output: refused before any work,
# every link left as it was. (links as name and target, arguments, status, message)
LINKS_REFUSED = [
    ([('r.tsv', 'r.tsv')], ['-o', 'r.tsv'], 3, "cannot write 'r.tsv': Too many levels of symbolic links"),
    ([('r.svg', 'l.svg'), ('l.svg', 'r.svg')], ['--plot', 'r.svg'], 3,
     "cannot write 'r.svg': Too many levels of symbolic links"),
    ([('a.svg', 't.svg')], ['-o', 't.svg', '--plot', 'a.svg'], 2, '-o and --plot name the same file'),
    ([('a.svg', 'b.svg'), ('b.svg', 't.svg')], ['-o', 'a.svg', '--plot', 't.svg'], 2,
     '-o and --plot name the same file'),
    ([('a.svg', '{folder}/t.svg')], ['-o', 't.svg', '--plot', 'a.svg'], 2, '-o and --plot name the same file'),
]


def case_special_files():
    """-o and --plot alike: a named pipe or a device is written to, a symbolic link is followed
    (what it points to is written, and it stays a link); nothing that is not a regular file is
    replaced, and a loop of links is refused."""
    table = run(PLOT).stdout
    outputs = [('-o', 'r.tsv', lambda data: data == table), ('--plot', 'r.png', lambda data: data[:4] == b'\x89PNG')]
    for option, name, good in outputs:
        for kind in ['fifo', 'link to a fifo', 'link to a file', 'link to a full device']:
            with tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, name)
                target = os.path.join(folder, 'target')
                if kind == 'fifo':
                    os.mkfifo(path)
                    target = path
                elif kind == 'link to a fifo':
                    os.mkfifo(target)
                elif kind == 'link to a file':
                    with open(target, 'wb') as f:
                        f.write(b'old')
                else:
                    # A /dev/full of the test's own: a program at fault replaces only that.
                    try:
                        os.mknod(target, stat.S_IFCHR | 0o666, os.makedev(1, 7))
                    except PermissionError:
                        print('special_files: %s %s skipped, no device can be made here' % (option, kind))
                        continue
                if kind != 'fifo':
                    os.symlink('target', path)
                reader = subprocess.Popen(['cat', target], stdout=subprocess.PIPE) if 'fifo' in kind else None
                result = run(PLOT + [option, name], cwd=folder, timeout=20)
                what = '%s %s' % (option, kind)
                got = None
                if reader is not None:
                    try:
                        got = reader.communicate(timeout=5)[0]
                    except subprocess.TimeoutExpired:  # the pipe was replaced under it
                        reader.kill()
                        got = reader.communicate()[0]
                if kind == 'link to a full device':
                    check(result.returncode == 3 and result.stderr.decode() ==
                          "kvadrel-tab: cannot write '%s': No space left on device\n" % name,
                          '%s: status %d, %r' % (what, result.returncode, result.stderr))
                else:
                    check(result.returncode == 0 and other_messages(result.stderr) == b'', '%s: status %d, %r'
                          % (what, result.returncode, result.stderr))
                if got is None and kind == 'link to a file':
                    with open(target, 'rb') as f:
                        got = f.read()
                check(got is None or good(got), '%s: the reader got %r' % (what, (got or b'')[:40]))
                check(os.path.islink(path) == (kind != 'fifo') and
                      (kind == 'link to a file' or stat.S_ISFIFO(os.stat(path).st_mode) or
                       stat.S_ISCHR(os.stat(path).st_mode)), '%s: %s was replaced' % (what, name))
                check(sorted(os.listdir(folder)) == sorted({name} | ({'target'} if kind != 'fifo' else set())),
                      '%s: files %r' % (what, os.listdir(folder)))
    for links, arguments, status, message in LINKS_REFUSED:
        with tempfile.TemporaryDirectory() as folder:
            for name, target in links:
                os.symlink(target.format(folder=folder), os.path.join(folder, name))
            result = run(PLOT + arguments, cwd=folder)
            check(result.returncode == status and result.stdout == b'' and
                  result.stderr.decode() == 'kvadrel-tab: %s\n' % message,
                  '%r: status %d, %r' % (arguments, result.returncode, result.stderr))
            check(sorted(os.listdir(folder)) == sorted(name for name, _ in links) and
                  all(os.path.islink(os.path.join(folder, name)) and
                      os.readlink(os.path.join(folder, name)) == target.format(folder=folder)
                      for name, target in links), '%r: the links became %r' % (arguments, os.listdir(folder)))


# A descriptor named by -o that the shell opened on a file: the table goes where the shell's own
# writes go, the file neither emptied nor replaced. (shell command, what the file then holds)
OWN_DESCRIPTORS = [
    ('"$@" -o /dev/stdout >> f', b'keep\n%s'),
    ('"$@" -o /dev/stdout > f', b'%s'),
    ('{ echo a; "$@" -o /dev/stdout; echo b; } > f', b'a\n%sb\n'),
    ('"$@" -o /dev/fd/3 3>> f', b'keep\n%s'),
    ('"$@" -o /dev/stderr 2>> f', b'keep\n%s'),
    ('"$@" -o /proc/self/fd/1 >> f', b'keep\n%s'),
    ('"$@" -o /dev/stdin < f', b'keep\n%s'),
]


def case_standard_output_by_name():
    """-o /dev/stdout and /proc/self/fd/1 name the pipe the tool writes to: it writes there, and
    the link's target text (pipe:[...]) is never taken for a path."""
    table = run(PLOT).stdout
    for name in ['/dev/stdout', '/proc/self/fd/1']:
        result = run(PLOT + ['-o', name])
        check(result.returncode == 0 and other_messages(result.stderr) == b'' and result.stdout == table,
              '-o %s: status %d, %r' % (name, result.returncode, result.stderr))
    for line, expected in OWN_DESCRIPTORS:
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'f')
            with open(path, 'wb') as f:
                f.write(b'keep\n')
            result = subprocess.run(['sh', '-c', line, 'sh', ARGS.tool] + PLOT, cwd=folder, capture_output=True,
                                    env=environment(), timeout=120)
            with open(path, 'rb') as f:
                written = f.read()
            # With -o /dev/stderr the messages after the table go to the same file.
            check(result.returncode == 0 and other_messages(written) == expected % table and
                  os.listdir(folder) == ['f'],
                  '%s: status %d, %r, the file holds %r' % (line, result.returncode, result.stderr, written[:40]))


FULL_DISK_FLAG = 'KVADREL_TAB_TEST_IN_NAMESPACE'


def case_full_disk():
    """A disk that fills up while the table or the plot is written: status 3, the reason, no file."""
    if os.environ.get(FULL_DISK_FLAG) is None:
        # A small file system of its own needs a mount namespace; without one the case is skipped.
        inside = subprocess.run(['unshare', '--user', '--map-root-user', '--mount', sys.executable] + sys.argv,
                                env=dict(os.environ, **{FULL_DISK_FLAG: '1'}), capture_output=True, timeout=300)
        output = inside.stdout.decode()
        if inside.returncode != 0 and 'full_disk:' not in output:
            print('full_disk: skipped, no mount namespace here: %s' % inside.stderr.decode().strip())
            return
        check(inside.returncode == 0, 'in a mount namespace:\n' + output)
        return
    with tempfile.TemporaryDirectory() as folder:
        mounted = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=64k', 'kvadrel-test', folder],
                                 capture_output=True)
        if mounted.returncode != 0:
            print('full_disk: skipped, a tmpfs cannot be mounted here: %s' % mounted.stderr.decode().strip())
            return
        try:
            with open(os.path.join(folder, 'filler'), 'wb') as f:
                f.write(b'\0' * 44 * 1024)  # 20 KB left
            for option, name in [('-o', 'r.tsv'), ('--plot', 'r.svg'), ('--plot', 'r.png'), ('--plot', 'r.pdf')]:
                result = run(PLOT + [option, name], cwd=folder)
                check(result.returncode == 3 and result.stderr.decode() ==
                      "kvadrel-tab: cannot write '%s': No space left on device\n" % name,
                      '%s %s on a full disk: status %d, %r' % (option, name, result.returncode, result.stderr))
                check(os.listdir(folder) == ['filler'], '%s %s on a full disk left %r' %
                      (option, name, os.listdir(folder)))
        finally:
            subprocess.run(['umount', folder], check=True)


# Every signal that ends a program by default and that kill sends: Ctrl-C's and the closed
# terminal's, and SIGPIPE too, which a closed pipe is not the only one to send.
STOPS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGPIPE, signal.SIGALRM,
         signal.SIGUSR1, signal.SIGUSR2]


def as_at_a_terminal():
    """In the child: every signal of STOPS as a program started at a terminal has it, and no core
    file of SIGQUIT's."""
    for stop in STOPS:
        signal.signal(stop, signal.SIG_DFL)
    import resource
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def case_unexpected_failure():
    """What the program did not foresee (here: no memory for the threads it was asked for, or for
    a plot's pixels) ends in a message and status 4, not in an abort, and leaves no file behind."""
    with open(ARGS.tool, 'rb') as f:
        if b'__asan_init' in f.read():
            print('left out: AddressSanitizer reserves more address space than the limit allows')
            return
    import resource

    def little_memory():
        resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))

    # The threads asked for, and a plot's 1.6 GB of pixels, which Qt and GDI+ refuse quietly.
    for name, arguments, message in [
            ('threads', ['-a', '0:1/100000', '-j', '1024', '-o', 'r.tsv'],
             rb'kvadrel-tab: (unexpected failure: .+|out of memory)\n\Z'),
            ('a PNG', ['-a', '0:1', '-o', 'r.tsv', '--plot', 'p.png', '--size', '20000x20000'],
             rb'kvadrel-tab: out of memory\n\Z')]:
        with tempfile.TemporaryDirectory() as folder:
            result = run(arguments, cwd=folder, preexec_fn=little_memory)
            check(result.returncode == 4 and re.match(message, result.stderr),
                  'too little memory for %s: status %d, %r' % (name, result.returncode, result.stderr[-300:]))
            check(os.listdir(folder) == [], 'too little memory for %s left %r' % (name, os.listdir(folder)))


@contextlib.contextmanager
def preloaded(library, case, option):
    """The tool's runs within preload `library`, copied where anybody may load it, as the tool's own
    (see runnable_copy); gives False where it cannot be: AddressSanitizer must come first, or the
    library was not given."""
    with open(ARGS.tool, 'rb') as f:
        if b'__asan_init' in f.read():
            print('left out: AddressSanitizer must come first of the preloaded libraries')
            yield False
            return
    if not library:
        print('%s: skipped, no --%s library' % (case, option))
        yield False
        return
    shelf = tempfile.mkdtemp()
    try:
        os.chmod(shelf, 0o755)
        copy = os.path.join(shelf, option.replace('-', '_') + '.so')
        shutil.copy(library, copy)
        os.chmod(copy, 0o755)
        os.environ['LD_PRELOAD'] = copy
        yield True
    finally:
        os.environ.pop('LD_PRELOAD', None)
        shutil.rmtree(shelf)


def case_system_out_of_memory():
    """A system call that fails for want of memory ends the run as any other lack of memory does:
    status 4, "out of memory", whichever file it was about."""
    with preloaded(ARGS.out_of_memory, 'system_out_of_memory', 'out-of-memory') as ready:
        if not ready:
            return
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, 'enomem.txt'), 'w') as f:
                f.write('1 0\n')
            for arguments in [['-i', 'enomem.txt'], ['-i', 'enomem.txt', '-o', 'r.tsv']]:
                result = run(arguments, cwd=folder)
                check(result.returncode == 4 and result.stderr == b'kvadrel-tab: out of memory\n',
                      'no memory to open %s: status %d, %r' % (arguments, result.returncode, result.stderr))
                check(sorted(os.listdir(folder)) == ['enomem.txt'], 'no memory left %r' % os.listdir(folder))


def wait_until(condition, seconds=120):
    """Whether condition() came true within the deadline, polled: for an event, however busy the
    machine."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def entries(folder):
    """The folder's entries, none once it is gone (a process's in /proc, as it ends)."""
    try:
        return os.listdir(folder)
    except FileNotFoundError:
        return []


def bytes_read(process):
    try:
        with open('/proc/%d/io' % process.pid) as f:
            return int(re.search(r'^rchar: (\d+)$', f.read(), re.M).group(1))
    except FileNotFoundError:  # it has ended
        return 0


def blocked_on_a_pipe(process):
    """Whether a thread of the process waits in the kernel to write into a full pipe (where the
    kernel hides that, whether one is in write() on standard output)."""
    for task in entries('/proc/%d/task' % process.pid):
        try:
            with open('/proc/%d/task/%s/wchan' % (process.pid, task)) as f:
                waits_in = f.read()
            if 'pipe_write' in waits_in:
                return True
            if waits_in == '0':
                with open('/proc/%d/task/%s/syscall' % (process.pid, task)) as f:
                    if f.read().startswith('1 0x1 '):
                        return True
        except FileNotFoundError:  # the thread ended meanwhile
            pass
    return False


def complete_in(process, folder, data):
    """Whether a file the process writes in folder holds as many bytes as data: one of the
    folder's, or one it has open there without a name yet (O_TMPFILE)."""
    paths = [os.path.join(folder, name) for name in os.listdir(folder)]
    for fd in entries('/proc/%d/fd' % process.pid):
        try:
            if os.readlink('/proc/%d/fd/%s' % (process.pid, fd)).startswith(os.path.realpath(folder) + '/'):
                paths.append('/proc/%d/fd/%s' % (process.pid, fd))
        except FileNotFoundError:  # closed meanwhile
            pass
    sizes = []
    for path in paths:
        try:
            sizes.append(os.path.getsize(path))
        except FileNotFoundError:  # renamed or closed meanwhile
            pass
    return len(data) in sizes


def case_signals():
    """Ctrl-C or kill ends the run at once wherever it waits: for input without a newline, in a
    long drawing, on a full pipe. No file named with -o or --plot, nor a temporary one, is left
    (a table finished while the plot is drawn goes too), and the rows on the pipe are whole. Each
    signal comes once the program is in the wait, which lasts seconds or for ever: a megabyte
    read, the table complete, a thread blocked on the full pipe."""
    table = run(['-a', '0:1/2']).stdout
    waits = [('reading a line without end', ['-i', '/dev/zero', '-o', 'r.tsv'],
              lambda process, folder: bytes_read(process) > 1 << 20),
             ('drawing', ['-a', '0:1/2', '-o', 'r.tsv', '--plot', 'r.png', '--size', '8000x8000'],
              lambda process, folder: complete_in(process, folder, table)),
             ('a full pipe', ['-a', '0:1/10000', '-b', '0:1/6', '-j', '2', '--plot', 'r.svg', '-o', '-'],
              lambda process, folder: blocked_on_a_pipe(process))]
    for name, arguments, in_the_wait in waits:
        for stop in STOPS:
            with tempfile.TemporaryDirectory() as folder:
                process = subprocess.Popen(command(arguments), cwd=folder, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE, env=environment(), preexec_fn=as_at_a_terminal)
                waited = wait_until(lambda: process.poll() is not None or in_the_wait(process, folder))
                check(waited and process.poll() is None, '%s, %s: never in the wait (status %r)' %
                      (name, stop.name, process.returncode))
                process.send_signal(stop)
                sent = time.monotonic()
                try:
                    process.wait(timeout=2)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
                what = '%s, %s' % (name, stop.name)
                check(time.monotonic() - sent < 2 and process.returncode == -stop,
                      '%s: status %r after %.1f s' % (what, process.returncode, time.monotonic() - sent))
                rows, errors = process.stdout.read(), process.stderr.read()
                check(errors == b'' and (rows == b'' or complete_rows(rows)),
                      '%s: broken rows or messages %r' % (what, errors))
                check(os.listdir(folder) == [], '%s left %r' % (what, os.listdir(folder)))


def case_standard_streams():
    # A byte-order mark, as Notepad writes it, at the very start only.
    for name, data, status, errors in [('a mark at the start', b'\xef\xbb\xbf3 0\n7 0\n', 0, ''),
                                       ('a mark on line 2', b'3 0\n\xef\xbb\xbf7 0\n', 1, 'standard input:2: ')]:
        result = run(['-i', '-'], input=data)
        rows, _ = read_tsv(result.stdout)
        check(result.returncode == status and (result.stderr.decode().startswith('kvadrel-tab: ' + errors)
                                               if errors else result.stderr == b'') and
              [row[:2] for row in rows] == [['3', '0'], ['7', '0']][:len(rows)] and len(rows) == 2 - status,
              '%s: status %d, %r, rows %r' % (name, result.returncode, result.stderr, rows))
    # Started with standard input or output closed.
    for name, fd, arguments, message in [('input', 0, ['-i', '-'], 'standard input is closed'),
                                         ('output', 1, ['-a', '1'], 'standard output is closed'),
                                         ('output for the help', 1, ['--help'], 'standard output is closed')]:
        result = run(arguments, preexec_fn=lambda fd=fd: os.close(fd),
                     **({'stdin': subprocess.DEVNULL} if fd == 1 else {'stdout': subprocess.DEVNULL}))
        check(result.returncode == 3 and result.stderr.decode() == 'kvadrel-tab: %s\n' % message,
              'standard %s closed: status %d, %r' % (name, result.returncode, result.stderr))


# ---- targets: every name resolved once, checked before the work, replaced as sed -i replaces ----

NOBODY = 65534


def acl_attribute(entries):
    """A POSIX ACL as the kernel keeps it in system.posix_acl_access (version 2, then tag, permission
    and id for each entry in the kernel's order), so that no getfacl or setfacl is needed."""
    tags = {'user_obj': 0x01, 'user': 0x02, 'group_obj': 0x04, 'group': 0x08, 'mask': 0x10, 'other': 0x20}
    data = struct.pack('<I', 2)
    for tag, permission, who in sorted(entries, key=lambda e: (tags[e[0]], e[2])):
        data += struct.pack('<HHI', tags[tag], permission, 0xffffffff if who < 0 else who)
    return data


# group::---, user:nobody:rw-: a mask of rw- that the group's own bits must not take
NOBODY_ACL = acl_attribute([('user_obj', 6, -1), ('user', 6, NOBODY), ('group_obj', 0, -1), ('mask', 6, -1),
                            ('other', 0, -1)])


def metadata(path):
    """What sed -i keeps of a replaced file, and whether another name still shares it."""
    status = os.lstat(path)
    attributes = {}
    try:
        names = sorted(os.listxattr(path, follow_symlinks=False))
    except OSError:  # a file system without extended attributes
        names = []
    for name in names:
        attributes[name] = os.getxattr(path, name, follow_symlinks=False)
    return {'mode': oct(status.st_mode), 'owner': (status.st_uid, status.st_gid), 'links': status.st_nlink,
            'attributes': attributes}


def make_tree(folder, steps, owner=None):
    """Builds a case's files: ('dir', name, mode, owner), ('file', name, bytes, mode, owner),
    ('link', name, target), ('hard', name, existing), ('xattr', name, key, value), ('bind', name,
    source) (for the mount namespace, see run_target). An owner of None is `owner`, or the suite's."""
    binds = []
    for step in steps:
        kind, name = step[0], os.path.join(folder, step[1])
        if kind == 'dir':
            os.makedirs(name, exist_ok=True)
        elif kind == 'file':
            with open(name, 'wb') as f:
                f.write(step[2])
        elif kind == 'link':
            os.symlink(step[2].format(folder=folder), name)
        elif kind == 'hard':
            os.link(os.path.join(folder, step[2]), name)
        elif kind == 'xattr':
            os.setxattr(name, step[2], step[3])
        elif kind == 'bind':
            binds.append((os.path.join(folder, step[2]), name))
        if kind in ('dir', 'file'):
            who = step[-1] if step[-1] is not None else owner
            if who is not None and os.geteuid() == 0:  # a plain user's files are his own
                parts = step[1].split('/')
                # A folder's, the folders on the way too, which makedirs made.
                for depth in range(1, len(parts) if kind == 'dir' else 0):
                    os.chown(os.path.join(folder, *parts[:depth]), who, who)
                os.chown(name, who, who)
            os.chmod(name, step[-2])
    return binds


def run_target(folder, arguments, user, binds, shell=None, tool=None):
    """The tool in `folder`, as `user` (None: as the suite), after the bind mounts (in a mount
    namespace of its own), with `shell` around it ("$@" is the command)."""
    line = shell or '"$@"'
    for source, target in binds:
        line = 'mount --bind %s %s && %s' % (source, target, line)
    wrapper = ['sh', '-c', line, 'sh', tool or ARGS.tool] + arguments
    if binds:
        wrapper = ['unshare', '--mount', '--propagation', 'private'] + wrapper
    options = {'user': user, 'group': user, 'extra_groups': []} if user is not None else {}
    return subprocess.run(wrapper, cwd=folder, env=environment(), capture_output=True, timeout=120, **options)


TABLE_ARGUMENTS = ['-a', '0:1/4']
# Each target: what it is (files as make_tree builds them), who runs the tool ('any'; 'nobody',
# as whom root runs it and a plain user runs it as himself; 'root', skipped for a plain user;
# 'others', which needs a file of someone else's), the arguments (after -a 0:1/4), a shell around
# it, the status, the message, what the files then hold ('TABLE', 'PLOT' or bytes; None: not
# there), and the file whose metadata must be what sed -i leaves on a twin.
OLD = b'old\n'
TARGETS = [
    ('".." after a link, one file', 'any',
     [('dir', 'R/deep/inner', 0o755, None), ('dir', 'W', 0o755, None), ('link', 'W/dl', '{folder}/R/deep/inner')],
     ['-o', 'W/dl/../p.svg', '--plot', 'R/deep/p.svg'], None, 2, '-o and --plot name the same file',
     {'R/deep/p.svg': None}, None),
    ('one file by two names, in a read-only folder', 'nobody',
     [('dir', 'R/deep/inner', 0o755, NOBODY), ('dir', 'W', 0o755, NOBODY), ('link', 'W/dl', '{folder}/R/deep/inner'),
      ('dir', 'R/deep', 0o555, NOBODY)],
     ['-o', 'W/dl/../p.svg', '--plot', 'R/deep/p.svg'], None, 2, '-o and --plot name the same file',
     {'R/deep/p.svg': None}, None),
    ('".." after a link, two files', 'any',
     [('dir', 'R/deep/inner', 0o755, None), ('dir', 'W', 0o755, None), ('link', 'W/dl', '{folder}/R/deep/inner')],
     ['-o', 'W/dl/../t.tsv', '--plot', 'R/deep/p.svg'], None, 0, '',
     {'R/deep/t.tsv': 'TABLE', 'R/deep/p.svg': 'PLOT'}, None),
    ('a dangling link, ".." after a link', 'any',
     [('dir', 'R/deep/inner', 0o755, None), ('dir', 'W', 0o755, None), ('link', 'W/dl', '{folder}/R/deep/inner'),
      ('link', 'W/x.svg', 'dl/../p.svg')],
     ['-o', 'R/deep/p.svg', '--plot', 'W/x.svg'], None, 2, '-o and --plot name the same file',
     {'R/deep/p.svg': None}, None),
    ('a descriptor the program opened, by a link', 'any', [('link', 'x.svg', '/dev/fd/3')],
     ['-o', 't.tsv', '--plot', 'x.svg'], None, 3, "cannot write 'x.svg': Bad file descriptor", {'t.tsv': None},
     None),
    ('the input file\'s descriptor', 'any', [('file', 'in.txt', b'3 0\n', 0o644, None)],
     ['-o', '/dev/fd/3'], '"$@" -i in.txt', 3, "cannot write '/dev/fd/3': Bad file descriptor",
     {'in.txt': b'3 0\n'}, None),
    ('a descriptor the caller gave', 'any', [('file', 'f', OLD, 0o644, None)],
     ['-o', '/dev/fd/5'], '"$@" 5>> f', 0, '', {'f': OLD + b'TABLE'}, None),
    ('/dev/stdout closed', 'any', [], ['-o', '/dev/stdout'], '"$@" >&-', 3, 'standard output is closed', {}, None),
    ('/dev/fd/1 closed', 'any', [], ['-o', '/dev/fd/1'], '"$@" >&-', 3, 'standard output is closed', {}, None),
    ('/proc/self/fd/1 closed', 'any', [], ['-o', '/proc/self/fd/1'], '"$@" >&-', 3, 'standard output is closed',
     {}, None),
    ('/dev/stderr closed', 'any', [], ['-o', '/dev/stderr'], '"$@" 2>&-', 3, None, {}, None),
    ('/dev/stdin closed', 'any', [], ['-o', 't.tsv'], '"$@" -i /dev/stdin <&-', 3, 'standard input is closed',
     {'t.tsv': None}, None),
    ('the plot on the table\'s stream', 'any', [('link', 's.svg', '/dev/stdout')],
     ['-o', '-', '--plot', 's.svg'], None, 2, 'the table and the plot cannot go to one stream', {}, None),
    ('the plot on the table\'s stream, by two names', 'any', [('link', 's.svg', '/dev/stdout')],
     ['-o', '/dev/fd/1', '--plot', 's.svg'], None, 2, 'the table and the plot cannot go to one stream', {}, None),
    ('a hard link', 'any', [('file', 't.tsv', OLD, 0o644, None), ('hard', 'h.tsv', 't.tsv')],
     ['-o', 't.tsv'], None, 0, '', {'t.tsv': 'TABLE', 'h.tsv': OLD}, 't.tsv'),
    ('a mode of 640 and another owner', 'root', [('file', 't.tsv', OLD, 0o640, NOBODY)],
     ['-o', 't.tsv'], None, 0, '', {'t.tsv': 'TABLE'}, 't.tsv'),
    ('a set-group-ID mode', 'nobody', [('dir', 'd', 0o755, NOBODY), ('file', 'd/t.tsv', OLD, 0o2751, NOBODY)],
     ['-o', 'd/t.tsv'], None, 0, '', {'d/t.tsv': 'TABLE'}, 'd/t.tsv'),
    ('an ACL', 'nobody', [('dir', 'd', 0o755, NOBODY), ('file', 'd/t.tsv', OLD, 0o660, NOBODY),
                          ('xattr', 'd/t.tsv', 'system.posix_acl_access', NOBODY_ACL)],
     ['-o', 'd/t.tsv'], None, 0, '', {'d/t.tsv': 'TABLE'}, 'd/t.tsv'),
    ('an ACL, as root', 'root', [('file', 't.tsv', OLD, 0o660, NOBODY),
                                 ('xattr', 't.tsv', 'system.posix_acl_access', NOBODY_ACL)],
     ['-o', 't.tsv'], None, 0, '', {'t.tsv': 'TABLE'}, 't.tsv'),
    ('a read-only folder, a writable file', 'nobody', [('dir', 'd', 0o755, NOBODY),
                                                       ('file', 'd/t.tsv', OLD, 0o644, NOBODY),
                                                       ('dir', 'd', 0o555, NOBODY)],
     ['-o', 'd/t.tsv'], None, 3, "cannot write 'd/t.tsv': the folder 'd' does not allow it: Permission denied",
     {'d/t.tsv': OLD}, None),
    ('a sticky folder, another\'s plot', 'others',
     [('dir', 's', 0o1777, None), ('file', 's/plot.svg', OLD, 0o666, None), ('file', 's/tab.tsv', OLD, 0o666, NOBODY)],
     ['-o', 's/tab.tsv', '--plot', 's/plot.svg'], None, 3,
     "cannot write 's/plot.svg': the folder 's' does not allow it: Operation not permitted",
     {'s/tab.tsv': OLD, 's/plot.svg': OLD}, None),
    ('a sticky folder, one\'s own file', 'nobody',
     [('dir', 's', 0o1777, None), ('file', 's/tab.tsv', OLD, 0o644, NOBODY)],
     ['-o', 's/tab.tsv'], None, 0, '', {'s/tab.tsv': 'TABLE'}, 's/tab.tsv'),
    ('a mount point', 'root', [('file', 't.tsv', OLD, 0o644, None), ('file', 'p.svg', OLD, 0o644, None),
                               ('file', 'other.svg', b'other\n', 0o644, None), ('bind', 'p.svg', 'other.svg')],
     ['-o', 't.tsv', '--plot', 'p.svg'], None, 3, "cannot write 'p.svg': Device or resource busy",
     {'t.tsv': OLD, 'other.svg': b'other\n'}, None),
]


def runnable_copy(folder):
    """A copy of the tool that nobody may run: a build folder may be root's alone."""
    tool = os.path.join(folder, 'kvadrel-tab')
    shutil.copy(ARGS.tool, tool)
    os.chmod(tool, 0o755)
    return tool


def case_targets():
    table = run(TABLE_ARGUMENTS).stdout
    root = os.geteuid() == 0
    with tempfile.TemporaryDirectory() as place:
        os.chmod(place, 0o755)
        tool = runnable_copy(place)
        runs = []
        for row in TARGETS:
            if row[1] in ('root', 'others') and not root:
                print('targets: %s skipped: it needs root' % row[0])
                continue
            # Root's rows as root; a plain user's as himself; the others as both.
            users = [None, NOBODY] if root and row[1] == 'any' else [NOBODY] if root and row[1] != 'root' else [None]
            runs += [(user, row) for user in users]
        for user, (what, who, steps, arguments, shell, status, message, after, like_sed) in runs:
            if user is not None:
                what += ', as nobody'
            twins = {}
            for side in ('tool', 'sed') if like_sed else ('tool',):
                folder = os.path.join(place, side)
                os.mkdir(folder)
                os.chmod(folder, 0o777)
                try:
                    binds = make_tree(folder, steps, user if who == 'any' else None)
                except OSError as error:  # a file system without ACLs or user attributes
                    print('targets: %s skipped: %s' % (what, error))
                    break
                if side == 'sed':
                    twin = subprocess.run(['sed', '-i', '$a x', like_sed], cwd=folder, capture_output=True,
                                          timeout=60, **({'user': user, 'group': user, 'extra_groups': []}
                                                         if user is not None else {}))
                    check(twin.returncode == 0, '%s: sed -i failed: %r' % (what, twin.stderr))
                else:
                    ranges = [] if shell and ' -i ' in shell else TABLE_ARGUMENTS
                    result = run_target(folder, ranges + arguments, user, binds, shell, tool)
                    if binds and result.returncode != status and (b'mount' in result.stderr or
                                                                  b'unshare' in result.stderr):
                        print('targets: %s skipped: %s' % (what, result.stderr.decode().strip()))
                        break
                    errors = other_messages(result.stderr).decode()
                    check(result.returncode == status and
                          (message is None or errors == ('kvadrel-tab: %s\n' % message if message else '')),
                          '%s: status %d, %r' % (what, result.returncode, errors))
                    for name, expected in after.items():
                        path = os.path.join(folder, name)
                        held = open(path, 'rb').read() if os.path.lexists(path) else None
                        if expected == 'TABLE':
                            good = held == table
                        elif expected == 'PLOT':
                            good = held is not None and held.startswith(b'<?xml')
                        elif isinstance(expected, bytes) and b'TABLE' in expected:
                            good = held == expected.replace(b'TABLE', table)
                        else:
                            good = held == expected
                        check(good, '%s: %s holds %r' % (what, name, (held or b'')[:40]))
                    left = [os.path.join(top, name) for top, _, names in os.walk(folder) for name in names
                            if name.startswith('.kvadrel-tab')]
                    check(left == [], '%s left %r' % (what, left))
                if like_sed:
                    twins[side] = metadata(os.path.join(folder, like_sed))
            if like_sed and len(twins) == 2:
                check(twins['tool'] == twins['sed'], '%s: %r, sed -i leaves %r' % (what, twins['tool'], twins['sed']))
            for side in ('tool', 'sed'):
                for top, folders, _ in os.walk(os.path.join(place, side)):
                    for name in folders:  # a read-only folder's files can go only once it is not
                        if not os.path.islink(os.path.join(top, name)):
                            os.chmod(os.path.join(top, name), 0o755)
                shutil.rmtree(os.path.join(place, side), ignore_errors=True)
    check_user_attribute_kept()


def check_user_attribute_kept():
    """sed -i keeps only the ACL of the extended attributes; the tool keeps them all."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 't.tsv')
        with open(path, 'wb') as f:
            f.write(OLD)
        try:
            os.setxattr(path, 'user.origin', b'kept')
        except OSError as error:
            print('targets: a user attribute skipped: %s' % error)
            return
        result = run(TABLE_ARGUMENTS + ['-o', path])
        check(result.returncode == 0 and 'user.origin' in os.listxattr(path) and
              os.getxattr(path, 'user.origin') == b'kept',
              'a user attribute: status %d, %r' % (result.returncode, os.listxattr(path)))


def case_leftovers():
    """A name of the tool's own whose run has ended (SIGKILL at the instant of a move) goes on the
    next run in that folder; one of a run still under way, or any other name, stays."""
    ended = subprocess.Popen(['true'])
    ended.wait()
    with tempfile.TemporaryDirectory() as folder:
        names = {'.kvadrel-tab.%d.abc123' % ended.pid: False, '.kvadrel-tab.%d.abc123' % os.getpid(): True,
                 '.kvadrel-tab.abc123': True, '.kvadrel-tab.%d.abc123.svg' % ended.pid: True}
        for name in names:
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(b'left\n')
        result = run(TABLE_ARGUMENTS + ['-o', 't.tsv'], cwd=folder)
        check(result.returncode == 0, 'leftovers: status %d, %r' % (result.returncode, result.stderr))
        for name, stays in names.items():
            check(os.path.exists(os.path.join(folder, name)) == stays,
                  '%s %s' % (name, 'was removed' if stays else 'was left'))


def case_both_or_neither():
    """The plot's move fails at the very end (its folder made read-only while it is drawn): the
    table that was moved into place gives way to the old one again, status 3."""
    check_both_or_neither(False)
    check_made_meanwhile()


def check_both_or_neither(named_plot_may_stay):
    """named_plot_may_stay: whether the plot's temporary file has a name, which cannot be removed
    from a folder made read-only."""
    root = os.geteuid() == 0
    with tempfile.TemporaryDirectory() as place:
        os.chmod(place, 0o755)
        tool = runnable_copy(place)
        for name in ['t', 'p']:
            os.mkdir(os.path.join(place, name))
            if root:
                os.chown(os.path.join(place, name), NOBODY, NOBODY)
        with open(os.path.join(place, 't', 'r.tsv'), 'wb') as f:
            f.write(OLD)
        if root:
            os.chown(os.path.join(place, 't', 'r.tsv'), NOBODY, NOBODY)
        table = run(['-a', '0:1/2']).stdout
        options = {'user': NOBODY, 'group': NOBODY, 'extra_groups': []} if root else {}
        process = subprocess.Popen([tool, '-a', '0:1/2', '-o', 't/r.tsv', '--plot', 'p/r.png', '--size', '8000x8000'],
                                   cwd=place, stderr=subprocess.PIPE, env=environment(), **options)
        deadline = time.monotonic() + 120
        while len(table) not in sizes_in_folder(process, os.path.join(place, 't')) and process.poll() is None:
            check(time.monotonic() < deadline, 'the table was never complete')
            time.sleep(0.01)
        os.chmod(os.path.join(place, 'p'), 0o555)
        _, errors = process.communicate(timeout=120)
        with open(os.path.join(place, 't', 'r.tsv'), 'rb') as f:
            held = f.read()
        check(process.returncode == 3 and errors.decode().startswith("kvadrel-tab: cannot write 'p/r.png': ") and
              held == OLD, 'the plot\'s move failed: status %d, %r, the table holds %r' %
              (process.returncode, errors, held[:40]))
        plots = os.listdir(os.path.join(place, 'p'))
        if named_plot_may_stay:
            plots = [name for name in plots if not name.startswith('.kvadrel-tab.')]
        check(sorted(os.listdir(os.path.join(place, 't'))) == ['r.tsv'] and plots == [],
              'the failed moves left %r, %r' % (os.listdir(os.path.join(place, 't')), os.listdir(os.path.join(place, 'p'))))


def case_without_tmpfile():
    """Where the file system has no O_TMPFILE and no RENAME_EXCHANGE: the new file has a temporary
    name, the old one a second name until both files are in place, and a signal still leaves
    nothing."""
    with preloaded(ARGS.without_tmpfile, 'without_tmpfile', 'without-tmpfile') as ready:
        if ready:
            check_without_tmpfile()


def check_without_tmpfile():
    table = run(TABLE_ARGUMENTS).stdout
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, 't.tsv'), 'wb') as f:
            f.write(OLD)
        os.link(os.path.join(folder, 't.tsv'), os.path.join(folder, 'h.tsv'))
        result = run(TABLE_ARGUMENTS + ['-o', 't.tsv', '--plot', 'p.svg'], cwd=folder)
        with open(os.path.join(folder, 't.tsv'), 'rb') as f, open(os.path.join(folder, 'h.tsv'), 'rb') as g:
            check(result.returncode == 0 and f.read() == table and g.read() == OLD and
                  sorted(os.listdir(folder)) == ['h.tsv', 'p.svg', 't.tsv'],
                  'without O_TMPFILE: status %d, %r, %r' % (result.returncode, result.stderr, os.listdir(folder)))
    for stop in [signal.SIGINT, signal.SIGTERM, signal.SIGXCPU]:
        with tempfile.TemporaryDirectory() as folder:
            process = subprocess.Popen(command(['-i', '-', '-o', 'r.tsv']), cwd=folder, stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environment(),
                                       preexec_fn=at_default)
            deadline = time.monotonic() + 60
            while not os.listdir(folder) and process.poll() is None and time.monotonic() < deadline:
                time.sleep(0.01)
            process.send_signal(stop)
            process.wait(timeout=60)
            _, errors = process.communicate()
            check(process.returncode == -stop and errors == b'' and os.listdir(folder) == [],
                  'without O_TMPFILE, %s: status %r, %r, left %r' % (stop.name, process.returncode, errors,
                                                                     os.listdir(folder)))
    # The second move fails: the table comes back from its second name.
    check_both_or_neither(True)


def check_made_meanwhile():
    """The plot's move fails at the very end (another program made a p.png while it was drawn,
    which is not the file that was checked, and is not replaced): the table, moved into place
    already, gives way to the old one again."""
    table = run(['-a', '0:1/2']).stdout
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, 't.tsv'), 'wb') as f:
            f.write(OLD)
        process = subprocess.Popen(command(['-a', '0:1/2', '-o', 't.tsv', '--plot', 'p.png', '--size', '8000x8000']),
                                   cwd=folder, stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environment())
        deadline = time.monotonic() + 120
        while len(table) not in sizes_in_folder(process, folder) and process.poll() is None:
            check(time.monotonic() < deadline, 'the table was never complete')
            time.sleep(0.01)
        with open(os.path.join(folder, 'p.png'), 'wb') as f:
            f.write(b'made meanwhile\n')
        _, errors = process.communicate(timeout=120)
        with open(os.path.join(folder, 't.tsv'), 'rb') as f:
            held = f.read()
        check(process.returncode == 3 and errors.decode().startswith("kvadrel-tab: cannot write 'p.png': ") and
              held == OLD and sorted(os.listdir(folder)) == ['p.png', 't.tsv'],
              "the plot's move failed: status %d, %r, the table holds %r, %r" %
              (process.returncode, errors, held[:30], os.listdir(folder)))


# Every signal whose default ends a program and that another program sends, SIGKILL too: none
# leaves a file (a temporary file without a name goes with the process), the old file stays.
EVERY_STOP = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGPIPE, signal.SIGALRM,
              signal.SIGUSR1, signal.SIGUSR2, signal.SIGXCPU, signal.SIGXFSZ, signal.SIGVTALRM, signal.SIGPROF,
              signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT, signal.SIGSYS, signal.SIGTRAP] + \
    list(range(signal.SIGRTMIN, signal.SIGRTMAX + 1)) + [signal.SIGKILL]


def at_default():
    for stop in EVERY_STOP[:-1]:
        signal.signal(stop, signal.SIG_DFL)
    import resource
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def case_every_signal():
    for stop in EVERY_STOP:
        name = signal.Signals(stop).name if stop in signal.Signals.__members__.values() else 'SIGRT%d' % stop
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, 'r.tsv'), 'wb') as f:
                f.write(OLD)
            # Waiting for input that never ends, its files open: the table's, without a name.
            process = subprocess.Popen(command(['-i', '-', '-o', 'r.tsv']), cwd=folder, stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=environment(),
                                       preexec_fn=at_default)
            deadline = time.monotonic() + 60
            while len(sizes_in_folder(process, folder)) < 2 and process.poll() is None and time.monotonic() < deadline:
                time.sleep(0.01)
            process.send_signal(stop)
            try:  # the input still open: only the signal can end the run
                process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                process.kill()
            _, errors = process.communicate()
            with open(os.path.join(folder, 'r.tsv'), 'rb') as f:
                held = f.read()
            check(process.returncode == -stop and errors == b'' and os.listdir(folder) == ['r.tsv'] and held == OLD,
                  '%s: status %r, %r, left %r' % (name, process.returncode, errors, os.listdir(folder)))
    # ulimit -f: a file too large is an error of writing, not the end by SIGXFSZ.
    import resource

    def small_files():
        resource.setrlimit(resource.RLIMIT_FSIZE, (8192, 8192))

    with tempfile.TemporaryDirectory() as folder:
        result = run(['-a', '0:1/2000', '-o', 'r.tsv'], cwd=folder, preexec_fn=small_files)
        check(result.returncode == 3 and result.stderr == b"kvadrel-tab: cannot write 'r.tsv': File too large\n" and
              os.listdir(folder) == [], 'ulimit -f 8: status %d, %r, left %r' %
              (result.returncode, result.stderr, os.listdir(folder)))


# Wine keeps a file's hidden and system attributes as Samba does, in this extended attribute of
# the Linux file (not the not-indexed one, which it drops).
DOS_ATTRIBUTES = 'user.DOSATTRIB'
WINDOWS_KEPT = [('hidden', 0x2), ('system', 0x4), ('hidden and system', 0x6)]


def case_windows_files():
    """A replaced file keeps its hidden and system attributes; a file that another program holds
    open (shared for reading and writing, or for deletion too), which could not be moved away, is
    refused before the work, and the table, which could, is not replaced either."""
    for what, attributes in WINDOWS_KEPT:
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 't.tsv')
            with open(path, 'wb') as f:
                f.write(OLD)
            os.setxattr(path, DOS_ATTRIBUTES, b'0x%x' % attributes)
            result = run(TABLE_ARGUMENTS + ['-o', 't.tsv'], cwd=folder)
            kept = os.getxattr(path, DOS_ATTRIBUTES) if DOS_ATTRIBUTES in os.listxattr(path) else b'0x0'
            check(result.returncode == 0 and int(kept, 16) & 0x6 == attributes and
                  os.listdir(folder) == ['t.tsv'],
                  '%s: status %d, %r, attributes %r, %r' % (what, result.returncode, result.stderr, kept,
                                                           os.listdir(folder)))
    for share in ['rw', 'rwd']:
        with tempfile.TemporaryDirectory() as folder:
            for name in ['t.tsv', 'p.svg']:
                with open(os.path.join(folder, name), 'wb') as f:
                    f.write(OLD)
            holder = subprocess.Popen(['wine', ARGS.holder, 'p.svg', share], cwd=folder, stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, env=environment())
            held = holder.stdout.readline()
            result = run(TABLE_ARGUMENTS + ['-o', 't.tsv', '--plot', 'p.svg'], cwd=folder)
            holder.stdin.close()
            holder.wait(timeout=120)
            with open(os.path.join(folder, 't.tsv'), 'rb') as f:
                table = f.read()
            check(held.strip() == b'held' and result.returncode == 3 and
                  result.stderr.decode().startswith("kvadrel-tab: cannot write 'p.svg': ") and table == OLD and
                  sorted(os.listdir(folder)) == ['p.svg', 't.tsv'],
                  'p.svg held open, shared %r: status %d, %r, the table holds %r, %r' %
                  (share, result.returncode, result.stderr, table[:30], os.listdir(folder)))
    check_made_meanwhile()


# ---- help, locales and the plot -----------------------------------------------------------------

ENGLISH = ('Usage: kvadrel-tab [options]', 'Exit status:', '  130  interrupted (Ctrl-C)')
RUSSIAN = ('Использование: kvadrel-tab [параметры]', 'Код завершения:', '  130  прервано (Ctrl-C)')
LOCALES = [
    ({'LANG': 'C'}, ENGLISH),
    ({'LANG': 'en_GB.UTF-8'}, ENGLISH),
    ({'LANG': 'ru_RU.UTF-8'}, RUSSIAN),
    ({'LANG': 'en_US.UTF-8', 'LC_ALL': 'ru_RU.UTF-8'}, RUSSIAN),
    ({'LANG': 'C', 'LC_MESSAGES': 'ru_RU.UTF-8'}, RUSSIAN),
    ({'LANG': 'ru_RU.UTF-8', 'LC_MESSAGES': 'en_GB.UTF-8'}, ENGLISH),
    ({'LANG': 'ru_RU.UTF-8', 'LC_ALL': 'C'}, ENGLISH),
]


def case_locales():
    table = run(['-a', '0:0.5:2', '-f', 'csv']).stdout
    for overrides, expected in LOCALES:
        env = environment(**overrides)
        result = run(['--help'], env=env)
        text = result.stdout.decode()
        check(result.returncode == 0 and result.stderr == b'' and all(line in text for line in expected),
              '--help under %r: status %d, %r' % (overrides, result.returncode, text[:120]))
        long_lines = [line for line in text.splitlines() if len(line) > 79]  # in characters, not bytes
        check(long_lines == [], '--help under %r: lines over 79 characters: %r' % (overrides, long_lines))
        check(run(['-a', '0:0.5:2', '-f', 'csv'], env=env).stdout == table, 'the table changes under %r' % overrides)
    version = run(['--version'])
    check(version.stdout.decode() == 'kvadrel-tab %s\n' % ARGS.version and version.returncode == 0,
          '--version: %r' % version.stdout)
    refused = run(['-a', '0:0:1'], env=environment(LANG='ru_RU.UTF-8'))
    check(refused.stderr.decode() == "kvadrel-tab: -a «0:0:1»: шаг равен нулю\n", 'in Russian: %r' % refused.stderr)


def made_locale(folder, name, charmap):
    """A locale of a character set other than UTF-8, made into a folder of the test's own (for
    LOCPATH), as the Debian build makes its Russian one; its reason where it cannot be made."""
    if shutil.which('localedef') is None:
        return 'no localedef (Debian\'s package locales)'
    made = subprocess.run(['localedef', '-i', name.split('.')[0], '-f', charmap, os.path.join(folder, name)],
                          capture_output=True, timeout=120)
    if not os.path.isdir(os.path.join(folder, name)):
        return 'localedef could not make %s: %r' % (name, made.stderr[-300:])
    return None


# (arguments, in the locale's character set: what standard error is, or holds where the rest is
# the C library's words)
LOCALE_CHARSET_MESSAGES = [
    (['-a', '0:0:1'], 'kvadrel-tab: -a <<0:0:1>>: шаг равен нулю\n'),  # KOI8-R has no guillemets
    (['-a', '4990', '-a', '5000'], 'kvadrel-tab: 2 строки: пять цифр старого правила расходятся с цифрами '
                                   'интеграла (первая при a = 4990); --exact даёт интеграл\n'),  # nor Greek
    # A name the user typed in the locale's character set is shown in it, and so is the system's reason.
    (['-i', 'нет.txt'.encode('koi8_r')], re.compile('kvadrel-tab: не удаётся прочитать <<нет.txt>>: [^?]+\n')),
]


def case_locale_charset():
    """Under a locale of another character set, the messages and the help come in that set (what
    it lacks as the system's nearest: α as a, « as <<); the tables and plots stay UTF-8."""
    with tempfile.TemporaryDirectory() as locales:
        why = made_locale(locales, 'ru_RU.KOI8-R', 'KOI8-R')
        if why:
            print('left out: %s' % why)
            return
        koi8 = environment(LOCPATH=locales, LANG='ru_RU.KOI8-R')
        for arguments, expected in LOCALE_CHARSET_MESSAGES:
            result = run(arguments, env=koi8)
            try:
                errors = result.stderr.decode('koi8_r')
            except UnicodeDecodeError:
                errors = repr(result.stderr)
            check(expected.fullmatch(errors) if isinstance(expected, re.Pattern) else errors == expected,
                  'KOI8-R, %r: %r' % (arguments, result.stderr))
        text = run(['--help'], env=koi8).stdout.decode('koi8_r')
        check(all(line in text for line in RUSSIAN) and 'в зависимости от a, по паре' in text and
              'α' not in text, 'KOI8-R: the help %r' % text[:200])
        with tempfile.TemporaryDirectory() as folder:
            for env, name in [(koi8, 'koi8'), (environment(LANG='ru_RU.UTF-8'), 'utf8')]:
                result = run(['-a', '4990:5000/3', '--exact', '-o', name + '.tsv', '--plot', name + '.svg'],
                             env=env, cwd=folder)
                check(result.returncode == 0, 'a table and a plot under %s: status %d' % (name, result.returncode))
            for kind in ['.tsv', '.svg']:
                with open(os.path.join(folder, 'koi8' + kind), 'rb') as a, open(os.path.join(folder, 'utf8' + kind),
                                                                                 'rb') as b:
                    check(a.read() == b.read(), 'KOI8-R changes the %s file' % kind)
    # The C locale's messages stay UTF-8, as its terminals are nowadays.
    result = run(['-a', '3', '-a', '3', '--plot', 'p.svg'], env=environment(LANG='C'))
    check(result.stderr.decode() == 'kvadrel-tab: --plot needs different values of α, and every α here is 3\n',
          'the C locale: %r' % result.stderr)


def in_code_page(text, code_page):
    """A pattern of the bytes of `text` in a console's code page: one byte for each character,
    Windows' own choice where the code page lacks it."""
    pieces = []
    for c in text:
        try:
            pieces.append(re.escape(c.encode(code_page)))
        except UnicodeEncodeError:
            pieces.append(b'[^\n]')
    return re.compile(b''.join(pieces), re.S)


def case_console_code_page():
    # more and findstr read a pipe in the console's code page: with a console, the help, the
    # version and the messages come in it, though they go into a pipe; tables stay UTF-8 bytes.
    # Wine gives a program started from a terminal a console in its locale's OEM code page (866
    # for Russian); chcp sets another.
    master, terminal = os.openpty()
    os.set_blocking(master, False)

    def drain():  # what the console draws on the terminal
        try:
            while os.read(master, 65536):
                pass
        except OSError:
            pass

    try:
        for lang, code_page in [('ru_RU.UTF-8', 'cp866'), ('C.UTF-8', 'cp437')]:
            env = environment(LANG=lang)
            for arguments, stream in [(['--help'], 'stdout'), (['--version'], 'stdout'), (['-a', '0:0:1'], 'stderr'),
                                      (['-i', 'нет.txt'], 'stderr')]:
                utf8 = getattr(run(arguments, env=env), stream).decode()
                consoled = getattr(run(arguments, env=env, stdin=terminal), stream)
                drain()
                check(len(utf8) > 10 and in_code_page(utf8, code_page).fullmatch(consoled),
                      '%s %r with a console: %r, not %r in %s' % (lang, arguments, consoled[:80], utf8[:80], code_page))
                if code_page == 'cp866' and arguments == ['--help']:
                    # No Greek in 866: α and β read as a and b, not as '?'.
                    check('на диапазонах a и b.' in consoled.decode(code_page), 'α and β in 866: %r' % consoled[:160])
            table = run(GRID + ['-f', 'gnuplot'], env=env).stdout
            check(run(GRID + ['-f', 'gnuplot'], env=env, stdin=terminal).stdout == table,
                  'the table changes with a console under %s' % lang)
            drain()
        # A console in UTF-8 gets UTF-8.
        tool = 'Z:' + ARGS.tool.replace('/', '\\')
        for code_page, encoding in [('65001', 'utf-8'), ('866', 'cp866')]:
            result = subprocess.run(['wine', 'cmd', '/c', 'chcp %s >nul & %s --help' % (code_page, tool)],
                                    env=environment(LANG='ru_RU.UTF-8'), stdin=terminal, capture_output=True,
                                    timeout=120)
            drain()
            check(RUSSIAN[0] in result.stdout.decode(encoding, errors='replace'),
                  'chcp %s: %r' % (code_page, result.stdout[:80]))
    finally:
        os.close(terminal)
        os.close(master)


PLOT = ['-a', '0:20/401', '-b', '0:1.5708/4']


def svg_texts(path):
    root = ElementTree.parse(path).getroot()
    return root, [t.text.strip() for t in root.iter('{http://www.w3.org/2000/svg}text') if t.text]


def check_svg(path, decimal_comma=False, exact=False):
    root, texts = svg_texts(path)
    mark = ',' if decimal_comma else '.'
    check(root.get('viewBox') == '0 0 800 500' and root.get('width') == '211.667mm', 'svg size %r' % root.attrib)
    legend = ['R%d, β = %s' % (r, b.replace('.', mark)) for b in ['0', '0.5236', '1.0472', '1.5708'] for r in (1, 2)]
    # Qt writes a run of Greek letters as a text element of its own.
    words = ' '.join(texts)
    check(all(entry in words for entry in legend + ['R = ½', 'α']), 'svg legend and axis %r' % texts)
    # The integrals' curves with --exact alone, thinner than the legacy ones, in their colours.
    check(('R1_exact, β = 0' in words and 'R2_exact, β = 1%s5708' % mark in words) == exact,
          'svg legend of the integrals %r' % texts)
    widths = {}
    for line in root.iter('{http://www.w3.org/2000/svg}polyline'):
        widths.setdefault(line.get('stroke'), set()).add(float(line.get('stroke-width')))
    curves = [w for w in widths.values() if len(w) > 1 or max(w) > 2]
    check(len(curves) == 4 and all(len(w) == (2 if exact else 1) for w in curves) and
          (not exact or all(min(w) < 0.6 * max(w) for w in curves)), 'svg curve widths %r' % widths)
    labels = [t for t in texts if re.fullmatch(r'-?[0-9][0-9.,]*', t)]
    check(all(tick in labels for tick in ['0', '0%s5' % mark, '10', '20']) and
          not any(('.' if decimal_comma else ',') in t for t in labels), 'svg tick labels %r' % labels)


def check_png(path, width=800, height=500):
    with open(path, 'rb') as f:
        head = f.read(24)
    check(head[:8] == b'\x89PNG\r\n\x1a\n' and head[12:16] == b'IHDR' and
          struct.unpack('>II', head[16:24]) == (width, height), 'png header %r' % head)


def check_pdf(path):
    with open(path, 'rb') as f:
        data = f.read()
    check(data.startswith(b'%PDF-') and re.search(rb'/MediaBox \[0 0 800(\.0*)? 500(\.0*)?\]', data) is not None,
          'pdf header and page size')


PLOTS = [
    ('r.svg', [], check_svg),
    ('r.svg', ['--decimal-comma'], lambda path: check_svg(path, decimal_comma=True)),
    ('r.png', [], check_png),
    ('r.png', ['--size', '640x400'], lambda path: check_png(path, 640, 400)),
    ('r.pdf', [], check_pdf),
    ('r.svg', ['--exact'], lambda path: check_svg(path, exact=True)),
    ('r.png', ['--exact'], check_png),
]


def case_plot():
    # No display, and a platform asked for that would need one: the program picks its own.
    env = environment(QT_QPA_PLATFORM='xcb')
    env.pop('DISPLAY', None)
    env.pop('WAYLAND_DISPLAY', None)
    for name, options, checker in PLOTS:
        if '--exact' in options and not exact_available():
            continue
        with tempfile.TemporaryDirectory() as folder:
            result = run(PLOT + ['--plot', name] + options, env=env, cwd=folder)
            if name.endswith('.pdf') and ARGS.wine:
                # GDI+ draws no PDF: refused before anything is computed, as any bad option is.
                check(result.returncode == 2 and result.stdout == b'' and result.stderr ==
                      b'kvadrel-tab: --plot: PDF is not drawn on Windows; use .svg or .png\n' and
                      os.listdir(folder) == [], 'PDF on Windows: status %d, %r' % (result.returncode, result.stderr))
                continue
            check(result.returncode == 0 and result.stdout == b'' and other_messages(result.stderr) == b'',
                  '%s %r: status %d, %r' % (name, options, result.returncode, result.stderr))
            if check(os.listdir(folder) == [name], '%s: files %r' % (name, os.listdir(folder))):
                checker(os.path.join(folder, name))
    # Ticks that tell a narrow range apart, betas that differ in the sixth digit, large α with
    # the digits of its decimals (not 9.99999999999999916E22), and α wider than the largest double.
    for options, ticks, betas in [(['-a', '3', '-a', '3.0000001'], ['3', '3.00000002', '3.0000001'], ['0']),
                                  (['-a', '3', '-a', '3.0000001', '--size', '200x150'], ['3', '3.0000001'], ['0']),
                                  (['-a', '0:1/5', '-b', '0.1', '-b', '0.100001'], ['0', '1'], ['0.1', '0.100001']),
                                  (['-a', '1:1.00000000002/11'], ['1', '1.00000000001', '1.00000000002'], ['0']),
                                  (['-a', '0:1e23/5'], ['0', '2E22', '1E23'], ['0']),
                                  (['-a', '-1e18:-9.99923e17/3', '--size', '2400x1500'], ['-1E18', '-9.9998E17'],
                                   ['0']),
                                  (['-a', '-1.7e308:1.7e308/5'], ['-1E308', '0', '1E308'], ['0'])]:
        with tempfile.TemporaryDirectory() as folder:
            result = run(options + ['--plot', 'r.svg'], env=env, cwd=folder)
            _, texts = svg_texts(os.path.join(folder, 'r.svg'))
            labels = [t for t in texts if re.fullmatch(r'-?[0-9][0-9.]*(E-?[0-9]+)?', t)]
            check(result.returncode == 0 and all(t in labels for t in ticks) and
                  all('R1, β = %s' % b in texts for b in betas), '%r: %r' % (options, texts))
    # A plot that cannot be written is named before the table is computed.
    unwritable = run(PLOT + ['--plot', '/nonexistent/r.svg'])
    # The reason is the system's own text: Windows words it otherwise.
    reason = unwritable.stderr.decode().partition("kvadrel-tab: cannot write '/nonexistent/r.svg': ")[2]
    check(unwritable.returncode == 3 and reason.count('\n') == 1 and reason.endswith('\n') and
          (ARGS.wine or reason == 'No such file or directory\n'), 'an unwritable plot: %r' % unwritable.stderr)
    with tempfile.TemporaryDirectory() as folder:
        both = run(PLOT + ['--plot', 'r.svg', '-o', '-'], env=environment(LANG='ru_RU.UTF-8'), cwd=folder)
        check(both.stdout == run(PLOT).stdout, '-o - with --plot writes the table')
        root, _ = svg_texts(os.path.join(folder, 'r.svg'))
        title = root.find('{http://www.w3.org/2000/svg}title')
        check(title is not None and title.text == 'R1 и R2 в зависимости от α', 'the Russian title')


# On Linux --plot draws with the system's Liberation Sans (KVADREL_FONT_DIR stands for another
# folder); where a face cannot be used, it says which file and why, before any work, and leaves no
# file behind. The table alone needs no font.
FONT_FILES = {'LiberationSans-Regular.ttf', 'LiberationSans-Bold.ttf'}
MISSING_FONTS = [
    # what is in the folder instead of the faces, the reason in English and in Russian
    ({}, "cannot read the font '{folder}/LiberationSans-Regular.ttf': No such file or directory",
     'не удаётся прочитать шрифт «{folder}/LiberationSans-Regular.ttf»: Нет такого файла или каталога'),
    ({'LiberationSans-Regular.ttf': 'copy'}, "cannot read the font '{folder}/LiberationSans-Bold.ttf': "
     'No such file or directory', None),
    ({'LiberationSans-Regular.ttf': b'', 'LiberationSans-Bold.ttf': 'copy'},
     "the font '{folder}/LiberationSans-Regular.ttf' is not a TrueType font",
     'шрифт «{folder}/LiberationSans-Regular.ttf» — не шрифт TrueType'),
    ({'LiberationSans-Regular.ttf': 'copy', 'LiberationSans-Bold.ttf': b'OTTO' + bytes(8)},
     "the font '{folder}/LiberationSans-Bold.ttf' is not a TrueType font", None),
    ({'LiberationSans-Regular.ttf': 'folder'},
     "cannot read the font '{folder}/LiberationSans-Regular.ttf': Is a directory", None),
    # A named pipe is not waited on.
    ({'LiberationSans-Regular.ttf': 'fifo'},
     "the font '{folder}/LiberationSans-Regular.ttf' is not a TrueType font", None),
]
SYSTEM_FONTS = '/usr/share/fonts/truetype/liberation2'


def case_plot_font():
    for contents, english, russian in MISSING_FONTS:
        with tempfile.TemporaryDirectory() as fonts, tempfile.TemporaryDirectory() as folder:
            for name, data in contents.items():
                if data in ('folder', 'fifo'):
                    (os.mkdir if data == 'folder' else os.mkfifo)(os.path.join(fonts, name))
                    continue
                if data == 'copy':
                    with open(os.path.join(SYSTEM_FONTS, name), 'rb') as f:
                        data = f.read()
                with open(os.path.join(fonts, name), 'wb') as f:
                    f.write(data)
            for language, reason, hint in [('C.UTF-8', english, 'Liberation Sans comes with the package '
                                            'fonts-liberation2'),
                                           ('ru_RU.UTF-8', russian, 'Liberation Sans входит в пакет fonts-liberation2')]:
                if reason is None:
                    continue
                for plot in ('r.svg', 'r.png', 'r.pdf'):
                    result = run(PLOT + ['--plot', plot, '-o', 't.tsv'], cwd=folder,
                                 env=environment(LANG=language, KVADREL_FONT_DIR=fonts))
                    expected = 'kvadrel-tab: --plot: %s (%s)\n' % (reason.format(folder=fonts), hint)
                    check(result.returncode == 3 and result.stdout == b'' and
                          result.stderr.decode() == expected and os.listdir(folder) == [],
                          '%r, %s, %s: status %d, %r, files %r' % (sorted(contents), plot, language,
                                                                   result.returncode, result.stderr,
                                                                   os.listdir(folder)))
        table = run(PLOT, env=environment(KVADREL_FONT_DIR='/nonexistent'))
        check(table.returncode == 0 and table.stdout == run(PLOT).stdout, 'the table alone needs no font')
    # An empty KVADREL_FONT_DIR is the system's folder; the font is that folder's file, not a copy.
    with tempfile.TemporaryDirectory() as folder:
        result = run(PLOT + ['--plot', 'r.svg'], cwd=folder, env=environment(KVADREL_FONT_DIR=''))
        check(result.returncode == 0 and os.listdir(folder) == ['r.svg'], 'KVADREL_FONT_DIR="": %r' % result.stderr)
    with open(ARGS.tool, 'rb') as f:
        program = f.read()
    for name in sorted(FONT_FILES):
        with open(os.path.join(SYSTEM_FONTS, name), 'rb') as f:
            font = f.read()
        check(font[:4096] not in program, 'kvadrel-tab carries a copy of %s' % name)


def svg_relative_errors(path):
    """The y ticks' labels and, for each curve of the first β (R1, then R2), the values its points
    stand for, read back through the horizontal grid lines at the labelled ticks."""
    root, _ = svg_texts(path)
    svg = '{http://www.w3.org/2000/svg}'
    numbers = [t for t in root.iter(svg + 'text') if t.text and re.fullmatch(r'-?[0-9][0-9.,]*(E-?[0-9]+)?',
                                                                              t.text.strip())]
    x_baseline = numbers[0].get('y')  # the α labels come first, on one baseline
    labels = [t.text.strip() for t in numbers if t.get('y') != x_baseline]
    lines = [[tuple(map(float, p.split(','))) for p in line.get('points').split()]
             for line in root.iter(svg + 'polyline') if line.get('stroke') == '#dddddd']
    grid = [line[0][1] for line in lines if line[0][1] == line[1][1]]
    if not check(len(grid) == len(labels) >= 2, 'y grid %r, labels %r' % (grid, labels)):
        return labels, []
    low, high = (float(labels[i].replace(',', '.')) for i in (0, -1))
    value = lambda y: low + (grid[0] - y) / (grid[0] - grid[-1]) * (high - low)
    curves = [line for line in root.iter(svg + 'polyline') if line.get('stroke') == '#0072b2' and
              float(line.get('stroke-width')) > 2]
    return labels, [[value(float(p.split(',')[1])) for p in c.get('points').split()] for c in curves[:2]]


# --relative-error: each point is the legacy value over the integral, less 1, as the core gives
# them, on a y axis about 0; where both rules agree to about 1e-8, the ticks are written with exponents.
RELATIVE_ERROR_PLOTS = [
    (['-a', '1:100000/200'], ['-0.04', '0', '0.04'], 1e-6),
    (['-a', '1:4000/200'], ['-1E-7', '0', '1E-7'], 1e-11),
    (['-a', '1:100000/200', '-b', '0.7', '--exact', '--decimal-comma'], ['-0,004', '0', '0,004'], 1e-6),
]


def case_plot_relative_error():
    for options, ticks, tolerance in RELATIVE_ERROR_PLOTS:
        with tempfile.TemporaryDirectory() as folder:
            result = run(options + ['--plot', 'e.svg', '--relative-error', '-o', 't.tsv'], cwd=folder)
            if not check(result.returncode == 0 and result.stdout == b'' and
                         sorted(os.listdir(folder)) == ['e.svg', 't.tsv'], '%r: status %d, %r, files %r' % (
                             options, result.returncode, result.stderr, os.listdir(folder))):
                continue
            root, texts = svg_texts(os.path.join(folder, 'e.svg'))
            words = ' '.join(texts)
            title = root.find('{http://www.w3.org/2000/svg}title')
            beta = '0,7' if '0.7' in options else '0'
            check(title is not None and title.text == 'R1/R1_exact − 1 and R2/R2_exact − 1 against α' and
                  'R1, β = %s' % beta in words and 'R2, β = %s' % beta in words and 'R = ½' not in words and
                  'R1_exact, β' not in words and 'R/R_exact − 1' in words, '%r: texts %r' % (options, texts))
            labels, curves = svg_relative_errors(os.path.join(folder, 'e.svg'))
            check(all(t in labels for t in ticks), '%r: y ticks %r' % (options, labels))
            with open(os.path.join(folder, 't.tsv'), newline='') as f:
                rows = list(csv.reader(f, delimiter='\t'))[1:]
            pairs = [(row[0].replace(',', '.'), row[1].replace(',', '.')) for row in rows]
            values = core_values(pairs)
            for r, curve in enumerate(curves):
                expected = [float(values[p][r] / values[p][4 + r] - 1) for p in pairs]
                worst = max((abs(a - b) for a, b in zip(curve, expected)), default=1)
                check(len(curve) == len(expected) and worst < tolerance,
                      '%r: R%d errors, %d points for %d rows, off by %g' % (
                          options, r + 1, len(curve), len(expected), worst))
            check(len(curves) == 2, '%r: %d curves' % (options, len(curves)))
    with tempfile.TemporaryDirectory() as folder:
        run(['-a', '1:100000/200', '--plot', 'e.svg', '--relative-error'], env=environment(LANG='ru_RU.UTF-8'),
            cwd=folder)
        root, _ = svg_texts(os.path.join(folder, 'e.svg'))
        title = root.find('{http://www.w3.org/2000/svg}title')
        check(title is not None and title.text == 'R1/R1_exact − 1 и R2/R2_exact − 1 в зависимости от α',
              'the Russian title of the errors')


# ---- what the program is built of ---------------------------------------------------------------

def case_translations():
    # Every text of the sources is in the .ts file and translated: lupdate finds nothing new.
    source = ARGS.ts
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, 'kvadrel-tab_ru.ts')
        with open(source, 'rb') as f, open(copy, 'wb') as g:
            g.write(f.read())
        subprocess.run([ARGS.lupdate, '-silent', '-no-obsolete', '-locations', 'none'] + ARGS.lupdate_option +
                       ARGS.source_dir + ['-ts', copy], check=True, capture_output=True, timeout=120)
        before = ElementTree.parse(source).getroot()
        after = ElementTree.parse(copy).getroot()
        sources = lambda root: sorted(m.findtext('source') for m in root.iter('message'))
        check(sources(after) == sources(before), 'the .ts file is out of date: run lupdate')
        unfinished = [m.findtext('source') for m in after.iter('message')
                      if m.find('translation').get('type') or not m.findtext('translation')]
        check(unfinished == [], 'untranslated: %r' % unfinished)
        check([c.findtext('name') for c in after.iter('context')] == ['KvadrelTab'], 'one translation context')


# Tables of the exe and of the Linux build, byte for byte: every format, digits, the decimal comma
# and an input file.
SAME_BYTES = [[]] + [['-f', f] for f in sorted(TEXT_FORMATS - {'tsv'})] + [
    ['-d', '5'], ['-d', '18', '-f', 'jsonl'], ['--decimal-comma'], ['-f', 'csv', '--decimal-comma'],
    ['-f', 'gnuplot', '--decimal-comma', '-d', '3']]


def case_same_bytes():
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, 'pairs.txt'), 'wb') as f:
            f.write(b'# pairs\n0 0\n1e-300 3\r\n3.5 0.1\n\n-7 1e4932\n1e4932 1e4932\nx y\n1e20 0\n')
        commands = [GRID + options for options in SAME_BYTES] + [['-i', 'pairs.txt', '-f', f] for f in
                                                                  sorted(TEXT_FORMATS)]
        for arguments in commands:
            exe = run(arguments, cwd=folder)
            linux = subprocess.run([ARGS.native_tool] + arguments, capture_output=True, cwd=folder,
                                   env=environment(), timeout=120)
            check(exe.stdout == linux.stdout and exe.returncode == linux.returncode and exe.stdout.count(b'\n') > 4,
                  '%r: %d bytes, status %d; Linux: %d bytes, status %d' % (
                      arguments, len(exe.stdout), exe.returncode, len(linux.stdout), linux.returncode))
        # The formats that only a file takes: the exe's file is Linux's, whatever its long double.
        for arguments in [GRID + ['-f', f] for f in sorted(FILE_FORMATS)] + [
                GRID + ['-f', f, '--exact'] for f in sorted(FILE_FORMATS) if exact_available()] + [
                ['-i', 'pairs.txt', '-f', f] for f in sorted(FILE_FORMATS)]:
            exe = run(arguments + ['-o', 'exe.out'], cwd=folder)
            linux = subprocess.run([ARGS.native_tool] + arguments + ['-o', 'linux.out'], capture_output=True,
                                   cwd=folder, env=environment(), timeout=120)
            with open(os.path.join(folder, 'exe.out'), 'rb') as f, open(os.path.join(folder, 'linux.out'), 'rb') as g:
                ours, theirs = f.read(), g.read()
            check(ours == theirs and exe.returncode == linux.returncode and len(ours) > 100,
                  '%r: %d bytes, status %d; Linux: %d bytes, status %d' % (
                      arguments, len(ours), exe.returncode, len(theirs), linux.returncode))


def case_links():
    needed = subprocess.run(['readelf', '-d', ARGS.tool], capture_output=True, check=True).stdout.decode()
    libraries = re.findall(r'NEEDED.*\[(.*)\]', needed)
    check('libQt6Core.so.6' in libraries and not any('Widgets' in name for name in libraries),
          'kvadrel-tab links %r' % libraries)


# The cases that kvadrel-tab.exe leaves out under Wine, and why.
ONLY_UNDER_WINE = {'same_bytes', 'console_code_page', 'windows_files'}
NOT_UNDER_WINE = {
    'byte_names': 'Windows names are UTF-16 text, never bytes that are no text',
    'full_disk': "a full disk is made in a mount namespace of Linux's own",
    'narrow_progress': "a terminal here is Wine's, not a Windows console, whose width it would give",
    'progress': "a terminal here is Wine's, not a Windows console",
    'signals': 'SIGTERM and SIGHUP are TerminateProcess under Wine, which no program can answer; Ctrl-C is '
               'tested by interrupt',
    'special_files': 'named pipes, devices and links of Linux',
    'targets': "links, descriptors, owners, ACLs and mount points of Linux",
    'leftovers': "the process numbers in the names are Windows', which a Linux test cannot tell alive",
    'both_or_neither': "a folder made read-only by Linux's mode bits, which Wine does not heed for root",
    'every_signal': "POSIX signals; under Wine only Ctrl-C can be answered (see interrupt)",
    'without_tmpfile': "O_TMPFILE and renameat2 are Linux's",
    'system_out_of_memory': "a preloaded library is Linux's",
    'standard_output_by_name': 'Windows has no /dev/stdout',
    'standard_streams': "Wine's loader takes a descriptor closed at start for a file of its own, so the program "
                        'is handed that file; Windows hands out no handle',
    'links': 'of the Linux build; the exe is checked as shipped by exe_as_shipped',
    'plot_font': 'the Windows programs carry their own copy of the font',
    'translations': 'the same sources and .ts file as the Linux build, which checks them',
    'unexpected_failure': "the memory limit is Linux's, for the process and its threads",
    'locale_charset': "Windows' arguments are UTF-16 and its console's code page is tested by console_code_page",
}


def main():
    global ARGS
    cases = {name[len('case_'):]: f for name, f in globals().items() if name.startswith('case_')}
    if sys.argv[1:2] == ['--list']:  # for CMake: one test per case
        wine = sys.argv[2:] == ['--wine']
        print(';'.join(sorted(name for name in cases if name not in (NOT_UNDER_WINE if wine else ONLY_UNDER_WINE))))
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument('case', choices=sorted(cases))
    parser.add_argument('--tool', required=True)
    parser.add_argument('--core-values')
    parser.add_argument('--version', default='')
    parser.add_argument('--lupdate')
    parser.add_argument('--ts')
    parser.add_argument('--source-dir', action='append', default=[])
    parser.add_argument('--lupdate-option', action='append', default=[])
    parser.add_argument('--without-tmpfile', help='a library to preload: a file system without O_TMPFILE')
    parser.add_argument('--out-of-memory', help='a library to preload: no memory to open files named enomem*')
    parser.add_argument('--holder', help='under Wine: a program that holds a file open with the sharing named')
    parser.add_argument('--native-tool', help='under Wine: the Linux build, whose bytes the exe must give')
    parser.add_argument('--wine', help="the tool is a Windows program: Wine's prefix folder, as for wine_run.sh")
    ARGS = parser.parse_args()
    ARGS.tool = os.path.abspath(ARGS.tool)  # the cases run it in folders of their own
    keeper = start_wine() if ARGS.wine else None
    cases[ARGS.case]()
    if keeper:
        keeper.stdin.close()
        keeper.wait(timeout=120)
    for failure in FAILURES:
        print('FAIL:', failure)
    print('%s: %s' % (ARGS.case, 'failed' if FAILURES else 'passed'))
    return 1 if FAILURES else 0


if __name__ == '__main__':
    sys.exit(main())
