#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The manual page of kvadrel-tab says what its --help says, word for word where they overlap:
each option's description, each format's, the paragraphs on ranges, files and numbers, and the exit statuses.

    man_matches_help.py <kvadrel-tab> <kvadrel-tab.1.gz>
"""
import os
import re
import subprocess
import sys


def words(text):
    return ' '.join(text.split())


def main():
    tool, page = sys.argv[1], sys.argv[2]
    env = dict(os.environ, LANG='C.UTF-8', LC_ALL='', LC_MESSAGES='')
    helptext = subprocess.run([tool, '--help'], env=env, check=True, capture_output=True, text=True).stdout
    rendered = subprocess.run(['man', '--nh', '--nj', '-l', page], check=True, capture_output=True, text=True,
                              env=dict(env, MANWIDTH='200')).stdout
    man = words(rendered)
    pieces = []
    options = re.search(r'^Options:\n(.*?)\n\n', helptext, re.S | re.M).group(1)
    for entry in re.split(r'\n(?=  -)', options):
        description = re.split(r'\s{2,}', entry.strip(), maxsplit=1)[1]
        pieces.append(('option ' + entry.split()[0], description))
    rest = helptext[helptext.index('Options:'):].split('\n\n')[1:]
    for paragraph in rest:
        if paragraph.startswith('Exit status:'):
            for line in re.split(r'\n(?=  \d)', paragraph.split('\n', 1)[1]):
                status, meaning = line.split(None, 1)
                pieces.append(('exit status ' + status, meaning))
        elif paragraph.startswith('Formats:'):
            # Each format's name and line, which the page has from the same table.
            for entry in re.split(r'\n(?=  \S)', paragraph.split('\n', 1)[1]):
                name, description = entry.split(None, 1)
                pieces.append(('format ' + name, name + ' ' + description))
        elif paragraph.strip():
            pieces.append(('paragraph "%s..."' % paragraph.split()[0], paragraph))

    # The help names this machine's number of cores; the page cannot.
    cores = re.compile(r'the default is \d+, the number of cores here')
    missing = [name for name, text in pieces if cores.sub('the default is the number of cores', words(text)) not in man]
    for name in missing:
        print('FAILED: the manual page does not say what --help says for %s' % name)
    print('%d of %d pieces of --help are in the manual page' % (len(pieces) - len(missing), len(pieces)))
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
