#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""debian/ against the project, so that a change to one cannot forget the other: the Debian
version's upstream part is the project's version, the home page and the addresses derived from it
are the one setting's, the build needs only what the set-up installs and nothing of the
developers' other trees, and the copyright file gives LICENSE's licence in LICENSE's words.

    debian_source_test.py <source folder> <project version> <home page>
"""
import os
import re
import subprocess
import sys

FAILURES = []


def check(condition, message):
    print('%s: %s' % ('ok' if condition else 'FAILED', message))
    if not condition:
        FAILURES.append(message)
    return condition


def paragraphs(path):
    """deb822 paragraphs: field name to value, continuation lines joined with newlines."""
    result = []
    with open(path, encoding='utf-8') as f:
        for block in re.split(r'\n\s*\n', f.read()):
            fields = {}
            name = None
            for line in block.split('\n'):
                if line.startswith('#') or not line.strip():
                    continue
                if line[0] in ' \t' and name:
                    fields[name] += '\n' + line[1:]
                else:
                    name, _, value = line.partition(':')
                    fields[name] = value.strip()
            if fields:
                result.append(fields)
    return result


def package_names(relation):
    """The package names of a relation field, without versions, architectures or profiles."""
    names = []
    for alternative in re.split(r'[,|]', relation):
        alternative = re.sub(r'\([^)]*\)|\[[^]]*\]|<[^>]*>', '', alternative).strip()
        if alternative:
            names.append(alternative)
    return names


# The virtual packages of Build-Depends, and the packages that provide them.
PROVIDED_BY = {'debhelper-compat': 'debhelper', 'dh-sequence-python3': 'dh-python', 'dh-sequence-numpy3': 'python3-numpy'}

# What the package build must not need: the Windows trees' and the sanitizer tree's tools.
NOT_FOR_THE_PACKAGE = re.compile(r'wine|mingw|clang|:i386|wixl|msitools|xvfb|openbox|xdotool|lintian|sbuild')


def main():
    source, version, home = sys.argv[1:4]
    debian = os.path.join(source, 'debian')
    changelog = {key: subprocess.run(['dpkg-parsechangelog', '-l', os.path.join(debian, 'changelog'), '-S', key],
                                     capture_output=True, text=True, check=True).stdout.strip()
                 for key in ('Source', 'Version', 'Distribution')}
    debian_version = changelog['Version']
    check(re.fullmatch(re.escape(version) + r'-[1-9][0-9]*', debian_version) is not None,
          "debian/changelog's top entry, %s, is the project's version %s with a Debian revision"
          % (debian_version, version))
    # A new package is uploaded to unstable; make package-check builds it for bookworm all the same.
    check(changelog['Source'] == 'kvadrel' and changelog['Distribution'] == 'unstable',
          'it is of the source package kvadrel, for unstable (%s, %s)' % (changelog['Source'],
                                                                          changelog['Distribution']))
    with open(os.path.join(debian, 'source', 'format')) as f:
        check(f.read().strip() == '3.0 (quilt)', 'the source format is 3.0 (quilt)')

    control = paragraphs(os.path.join(debian, 'control'))
    head = control[0]
    url = 'https://' + home
    check(head.get('Homepage') == url, 'Homepage is %s (%s)' % (url, head.get('Homepage')))
    for field in ('Vcs-Browser', 'Vcs-Git'):
        check(head.get(field, '').startswith(url + '/'), '%s is below the home page (%s)' % (field, head.get(field)))
    check(head.get('Maintainer', '').endswith('@%s>' % home), 'the maintainer is mailed at the home page\'s domain')
    check(head.get('Rules-Requires-Root') == 'no', 'Rules-Requires-Root: no')
    metadata = paragraphs(os.path.join(debian, 'upstream', 'metadata'))[0]
    check(all(value.startswith(url + '/') for value in metadata.values()),
          'debian/upstream/metadata points below the home page: %r' % metadata)
    copyright = paragraphs(os.path.join(debian, 'copyright'))
    check(copyright[0].get('Source') == url, "debian/copyright's Source is the home page")
    check(copyright[0].get('Upstream-Contact') == head.get('Maintainer'), 'and its contact the maintainer')
    check([p.get('Package') for p in control[1:]] == ['kvadrel', 'python3-kvadrel'],
          'two binary packages, kvadrel and python3-kvadrel')

    wanted = package_names(head.get('Build-Depends', ''))
    with open(os.path.join(source, 'tools', 'debian-packages.txt')) as f:
        installed = {line.split('#')[0].strip() for line in f} - {''}
    missing = sorted({PROVIDED_BY.get(name, name) for name in wanted} - installed)
    check(not missing, 'the set-up installs every Build-Depends: missing %r' % missing)
    check(not [name for name in wanted if NOT_FOR_THE_PACKAGE.search(name)],
          'the build needs none of Wine, MinGW, i386, clang or the test X server: %r' % wanted)

    # The copyright file's Expat text is LICENSE's, word for word, and its holder LICENSE's.
    with open(os.path.join(source, 'LICENSE'), encoding='utf-8') as f:
        license_text = f.read()
    grant = license_text[license_text.index('Permission is hereby granted'):].strip()
    holder = re.search(r'^Copyright \(c\) (.*)$', license_text, re.M).group(1)
    expat = [p for p in copyright if p.get('License', '').startswith('Expat\n')]
    given = '\n'.join('' if line == '.' else line for line in expat[0]['License'].split('\n')[1:]) if expat else ''
    check(given == grant, "the copyright file grants LICENSE's licence in LICENSE's words")
    files = [p for p in copyright if 'Files' in p]
    check([(p['Files'], p.get('Copyright'), p.get('License')) for p in files] == [('*', holder, 'Expat')],
          "every file is the Kvadrel developers' own, under Expat: %r" % [p['Files'] for p in files])

    print('%d failed' % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == '__main__':
    sys.exit(main())
